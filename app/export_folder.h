#pragma once
// Command > Export Current Dir...: the listed folder (or the open disc image) exported as
// `quillmoor-cli export` does it, with a progress dialog that can cancel. Cancelling stops after
// the files being written: finished files stay, a video cut short leaves nothing.

#include <QStringList>
#include <string>

class QTimer;
class QWidget;

namespace qm::app {

// Exports `folder` into `target` and returns the log lines saying how it went. `held` is the
// playback timer, stopped while the export runs.
QStringList ExportFolder(QWidget* parent, QTimer* held, const std::string& folder,
                         const std::string& target);

}  // namespace qm::app
