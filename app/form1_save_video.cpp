// Command > Save Video...: the selected stream as a video file.

#include <QFileDialog>
#include <QTimer>

#include "app/file_list_box.h"
#include "app/form1.h"
#include "app/log_memo.h"
#include "app/save_video.h"

namespace qm::app {

// A refusal goes to the log and ends the handler before a target is asked for.
void TForm1::SaveVideo1Click() {
  const std::string stream = FileListBox1->NativeFileName();
  if (stream.empty()) {
    Memo1->AddLine(QStringLiteral("Nothing to save: no file is selected."));
    return;
  }
  if (const QString why = NoVideoReason(stream); !why.isEmpty()) {
    Memo1->AddLine(why);
    return;
  }
  const QString proposed = ProposedVideoName(QFile::decodeName(stream.c_str()));
  // ChooseVideoPath, when set, answers in place of the dialog and does not receive the proposed
  // name.
  const QString target =
      ChooseVideoPath ? ChooseVideoPath()
                      : QFileDialog::getSaveFileName(
                            this, QStringLiteral("Save Video"), proposed,
                            QStringLiteral("Matroska video, lossless (*.mkv);;MP4 video (*.mp4)"));
  // getSaveFileName returns an empty string when the user cancels, so a cancelled save leaves no
  // line in the log.
  if (target.isEmpty()) return;
  Memo1->AddLines(SaveVideo(this, Timer1, stream, target));
}

}  // namespace qm::app
