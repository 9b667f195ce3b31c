#pragma once
// Command > Save Video...: the selected stream as a video file, as `quillmoor-cli video` writes
// it, with a progress dialog that can cancel; a cancelled or failed save leaves no file.

#include <QString>
#include <QStringList>
#include <string>

class QTimer;
class QWidget;

namespace qm::app {

// Empty when the file holds pictures a video can take (a film, cels, a cel animation); else the
// line that says there is nothing to save, given before any file dialog.
QString NoVideoReason(const std::string& file);

// Exports `stream` to `target` (Matroska, or MP4 when the name ends in .mp4) and returns the
// log lines saying how it went. `held` is the playback timer, stopped while the save runs.
QStringList SaveVideo(QWidget* parent, QTimer* held, const std::string& stream,
                      const QString& target);

// STREAM.mkv beside the stream: the name the dialog proposes.
QString ProposedVideoName(const QString& stream);

}  // namespace qm::app
