/*
 * Turns finished results into one-line sentences and keeps nothing between calls.
 * SelectionStatusText tests its cases in a fixed order and returns at the first that fits, so
 * moving a test changes which explanation wins. The two summaries start with a count that is
 * present even at zero, then append further clauses only where there is something to report.
 */
#include "app/status_text.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>

namespace qm::app {
namespace {

// Only exactly 1 takes the singular, so zero reads "0 pictures saved".
QString Count(size_t n, const char* one, const char* many) {
  return QStringLiteral("%1 %2").arg(n).arg(QLatin1String(n == 1 ? one : many));
}

}  // namespace

QString SelectionStatusText(const QString& file, const viewer::DisplayTrace& trace,
                            const QString& facts, int archiveEntries) {
  const QString said = file + QStringLiteral(": ");
  const QString hint =
      trace.extendedHint == nullptr
          ? QString()
          : QString::fromStdString(viewer::ExtendedHintLine(trace.extendedHint, "(Options)"));
  if (trace.shown != viewer::ShownKind::None) {
    return said + facts + (hint.isEmpty() ? QString() : QStringLiteral("; ") + hint);
  }
  // Comes before the archive and stopped cases, so a file with a hint gets neither of those
  // sentences.
  if (!hint.isEmpty()) return said + QStringLiteral("not shown: ") + hint;
  if (archiveEntries > 0) {
    return said + QStringLiteral("a BIG archive of %1 entries, no picture: Extract writes them")
                      .arg(archiveEntries);
  }
  if (!trace.stopped.empty()) {
    return said + QStringLiteral("not a 3DO picture: ") + QString::fromStdString(trace.stopped);
  }
  QStringList reasons;
  // Starts false when no reader answered, since an empty list would otherwise pass as "every
  // reader failed to open it".
  bool cannotOpen = !trace.answers.empty();
  for (const viewer::ReaderAnswer& a : trace.answers) {
    // One answer with any other code clears this for good, and the separate reasons are listed
    // instead.
    cannotOpen = cannotOpen && a.stage->cannotOpen == a.code;
    reasons << QStringLiteral("%1: %2 (%3)")
                   .arg(QString::fromUtf8(a.stage->label), QString::fromUtf8(a.stage->text(a.code)))
                   .arg(a.code);
  }
  if (cannotOpen) return said + QStringLiteral("cannot be opened");
  return said + QStringLiteral("not a 3DO picture: ") + reasons.join(QStringLiteral("; "));
}

QString ConvertSummaryText(const viewer::ConvertSummary& summary) {
  const auto notShown = static_cast<size_t>(std::count(
      summary.outcomes.begin(), summary.outcomes.end(), viewer::ConvertOutcome::NotShown));
  QString text = Count(summary.saved, "picture saved", "pictures saved");
  if (notShown > 0) {
    text +=
        QStringLiteral(", ") + Count(notShown, "file was not a picture", "files were not pictures");
  }
  if (summary.empty > 0) {
    text += QStringLiteral(", ") + Count(summary.empty, "picture was empty", "pictures were empty");
  }
  if (summary.failed > 0) text += QStringLiteral("; stopped at a file that could not be written");
  if (summary.hinted > 0) {
    text += QStringLiteral("; ") + QString::fromStdString(viewer::BatchHintLine(
                                       summary.hinted, "Extended reading (Options)"));
  }
  return text;
}

QString ExtractSummaryText(const archive::ExtractResult& result) {
  // Keeps the last path component only: "/home/a/ext_x.big" is shown as "ext_x.big".
  const QString into =
      QFileInfo(QFile::decodeName(QByteArray::fromStdString(result.directory))).fileName();
  QString text =
      Count(static_cast<size_t>(result.written), "member extracted", "members extracted") +
      QStringLiteral(" into ") + into;
  if (!result.failures.empty()) {
    text += QStringLiteral(", ") + Count(result.failures.size(), "failed", "failed");
  }
  return text;
}

}  // namespace qm::app
