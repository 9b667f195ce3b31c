#include "app/status_text.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>

namespace qm::app {
namespace {

QString Count(size_t n, const char* one, const char* many) {
  return QStringLiteral("%1 %2").arg(n).arg(QLatin1String(n == 1 ? one : many));
}

}  // namespace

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
  return text;
}

QString ExtractSummaryText(const archive::ExtractResult& result) {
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
