/*
 * Covers saving a stream as a video: NoVideoReason tells whether there is anything to save,
 * ProposedVideoName gives a file name to start from, and SaveVideo runs the export. SaveVideo
 * returns only when the export has ended; meanwhile the export calls back with its progress, which
 * moves the dialog and carries a cancel back. The outcome is returned as log lines for the caller
 * to show.
 */
#include "app/save_video.h"

#include <QFile>
#include <QProgressDialog>
#include <QStringList>
#include <QTimer>

#include "export/export_pictures.h"
#include "export/video_writer.h"
#include "viewer/image_folders.h"

namespace qm::app {

// The suffix is added to the whole name: INTRO.FLM gives INTRO.FLM.mkv. When WritableOutputPath
// returns an empty string, that name is kept.
QString ProposedVideoName(const QString& stream) {
  // Nothing is written inside a disc image: the name proposed lies under ext_IMAGENAME.
  const std::string name = QFile::encodeName(stream + QStringLiteral(".mkv")).toStdString();
  const std::string outside = viewer::WritableOutputPath(name);
  return QFile::decodeName(QByteArray::fromStdString(outside.empty() ? name : outside));
}

QString NoVideoReason(const std::string& file) {
  const viewer::FileReading reading(file, true);
  if (exporter::SavesAsVideo(reading.Facts())) return {};
  return QStringLiteral("Nothing to save: %1 holds no film nor cels to put in a video.")
      .arg(QFile::decodeName(file.c_str()));
}

QStringList SaveVideo(QWidget* parent, QTimer* held, const std::string& stream,
                      const QString& target) {
  // The window's terminal hears from FFmpeg only when something fails, as `video`'s does.
  exporter::KeepLibraryLogToErrors();
  exporter::ExportOptions options;
  if (target.endsWith(QStringLiteral(".mp4"), Qt::CaseInsensitive)) {
    options.Format = exporter::VideoFormat::Mp4;
  }
  // The playback timer waits, and the window below takes no input, while the save runs.
  const bool wasRunning = held && held->isActive();
  // Only a timer that ran is restarted below, so a save leaves stopped playback stopped.
  if (wasRunning) held->stop();
  QProgressDialog progress(QStringLiteral("Saving the video..."), QStringLiteral("Cancel"), 0, 0,
                           parent);
  progress.setWindowModality(Qt::WindowModal);
  progress.setMinimumDuration(500);
  // Reaching the maximum would otherwise reset and hide the dialog while the export may still be
  // running.
  progress.setAutoReset(false);
  progress.setAutoClose(false);
  const exporter::ExportResult r = exporter::ExportFileVideo(
      stream, QFile::encodeName(target).toStdString(), options, [&](size_t done, size_t total) {
        progress.setMaximum(static_cast<int>(total));
        // For a modal dialog setValue also handles waiting events, which is how a click on Cancel
        // is noticed by the next line.
        progress.setValue(static_cast<int>(done));
        return !progress.wasCanceled();
      });
  progress.hide();
  if (wasRunning) held->start();

  QStringList lines;
  if (!r.Warning.empty())
    lines << QStringLiteral("Save Video: ") + QString::fromStdString(r.Warning);
  switch (r.Status) {
    case exporter::ExportStatus::Ok:
      lines << QStringLiteral("Video saved as %1 (%2 frames).").arg(target).arg(r.Frames);
      break;
    case exporter::ExportStatus::Cancelled:
      lines << QStringLiteral("Save Video cancelled; no file was written.");
      break;
    default:
      lines << QStringLiteral("Save Video failed: ") + QString::fromStdString(r.Error);
      break;
  }
  return lines;
}

}  // namespace qm::app
