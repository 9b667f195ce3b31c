/*
 * Runs the export on a worker thread while the calling thread keeps handling events and updating
 * the progress dialog. The worker's progress callback copies its state under a mutex, and the loop
 * reads it under the same mutex. Cancel travels the other way through the atomic stop flag. The
 * report is read only after the join, when Outcome turns it into log lines.
 */
#include "app/export_folder.h"

#include <QCoreApplication>
#include <QFile>
#include <QProgressDialog>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <mutex>
#include <thread>

#include "export/export_run.h"

namespace qm::app {
namespace {

QString Native(const std::string& s) { return QFile::decodeName(QByteArray::fromStdString(s)); }

// The outcome in the log's words: what was made, then each file that failed.
QStringList Outcome(const exporter::ExportReport& report, const std::string& target) {
  QStringList lines;
  // An error of the whole run is returned alone, without counts or lines per file.
  if (!report.error.empty()) {
    return {QStringLiteral("Export failed: ") + Native(report.error)};
  }
  const exporter::ExportCounts c = exporter::CountEntries(report.entries);
  if (report.cancelled) {
    lines << QStringLiteral("Export cancelled; the files finished stay in %1.").arg(Native(target));
  } else {
    lines << QStringLiteral(
                 "Exported into %1: %2 pictures, %3 animations, %4 films, %5 sounds, "
                 "%6 archives, %7 skipped, %8 failed.")
                 .arg(Native(target))
                 .arg(c.pictures)
                 .arg(c.animations)
                 .arg(c.films)
                 .arg(c.sounds)
                 .arg(c.archives)
                 .arg(c.skipped)
                 .arg(c.failed);
  }
  for (const exporter::ExportEntry& e : report.entries) {
    // After a cancel, entries that merely say "cancelled" are left out, as the first line covers
    // them; other failures still get their line.
    if (!e.result.error.empty() && !(report.cancelled && e.result.error == "cancelled")) {
      lines << Native(e.source.rel) + QStringLiteral(": ") + Native(e.result.error);
    }
  }
  return lines;
}

}  // namespace

QStringList ExportFolder(QWidget* parent, QTimer* held, const std::string& folder,
                         const std::string& target) {
  std::atomic<bool> stop{false};
  std::mutex lock;
  exporter::ExportProgressState state;
  exporter::ExportRequest request;
  request.paths = {folder};
  request.settings.folder = target;
  request.settings.stop = &stop;
  // hardware_concurrency() may return 0 when the number is unknown; at least one job is asked for.
  request.jobs = std::max(1u, std::thread::hardware_concurrency());
  request.progress = [&](const exporter::ExportProgressState& p) {
    const std::lock_guard<std::mutex> hold(lock);
    state = p;
  };

  // The playback timer waits, and the window below takes no input, while the export runs.
  const bool wasRunning = held && held->isActive();
  if (wasRunning) held->stop();
  // A range of 0 to 0 shows a busy indicator until the first total arrives.
  QProgressDialog progress(QStringLiteral("Exporting the files of this directory..."),
                           QStringLiteral("Cancel"), 0, 0, parent);
  progress.setWindowModality(Qt::WindowModal);
  progress.setMinimumDuration(500);
  // Otherwise the dialog would reset and close on reaching its maximum, though the worker may
  // still be running.
  progress.setAutoReset(false);
  progress.setAutoClose(false);

  // The work runs beside the event loop, which keeps the dialog and its Cancel button alive.
  exporter::ExportReport report;
  std::atomic<bool> finished{false};
  std::thread worker([&] {
    report = exporter::RunExport(request);
    // Set last, so that the loop ends only after the report is complete.
    finished = true;
  });
  while (!finished) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    {
      const std::lock_guard<std::mutex> hold(lock);
      progress.setMaximum(static_cast<int>(state.total));
      progress.setValue(static_cast<int>(state.done));
    }
    // Cancel only raises the flag. The loop goes on until the worker returns, because the worker
    // uses this function's locals by reference.
    if (progress.wasCanceled()) stop = true;
    QThread::msleep(20);
  }
  // Needed even after finished is set: destroying a std::thread that is still joinable terminates
  // the program.
  worker.join();
  progress.hide();
  if (wasRunning) held->start();
  return Outcome(report, target);
}

}  // namespace qm::app
