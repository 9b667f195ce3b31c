// Command > Export Current Dir...: the listed folder, or the open disc image, into a chosen
// folder as PNG, animated PNG, video and WAV.

#include <QFile>
#include <QFileDialog>
#include <QTimer>

#include "app/export_folder.h"
#include "app/file_list_box.h"
#include "app/form1.h"
#include "app/log_memo.h"
#include "app/native_name.h"

namespace qm::app {

void TForm1::ExportCurrentDir1Click() {
  const QString folder = FileListBox1->Directory();
  const QString target = ChooseExportFolder ? ChooseExportFolder()
                                            : QFileDialog::getExistingDirectory(
                                                  this, QStringLiteral("Export Current Dir"),
                                                  folder + QStringLiteral(".export"));
  if (target.isEmpty()) return;
  Memo1->AddLines(ExportFolder(this, Timer1, NativeName(folder), NativeName(target)));
}

}  // namespace qm::app
