// Disc images in the lists: a 3DO disc image opens as a folder on Enter or a double-click, as
// part of Extended reading; without the switch the status line says how to open it.

#include <QFileInfo>

#include "app/directory_list_box.h"
#include "app/file_list_box.h"
#include "app/form1.h"
#include "app/image_folder.h"

namespace qm::app {

void TForm1::FileListBox1Open() {
  const QString name = FileListBox1->FileName();
  if (name.isEmpty() || !unit_.Viewer.extended || !IsDiscImageFile(name)) return;
  DirectoryListBox1->SetDirectory(name);
}

void TForm1::LeaveDiscImage() {
  const auto image = ImageFolderAt(DirectoryListBox1->Directory());
  if (image) OpenPath(image->image);  // its folder, the image selected
}

QString TForm1::DiscImageStatus(const QString& name) const {
  const auto image = IsDiscImageFile(name) ? ImageFolderAt(name) : std::nullopt;
  if (!image) return {};
  const QString said = QFileInfo(name).fileName() + QStringLiteral(": a 3DO disc image (") +
                       image->label + QStringLiteral("): ");
  return said + (unit_.Viewer.extended
                     ? QStringLiteral("Enter or a double-click opens it as a folder")
                     : QStringLiteral("turn on Extended reading (Options) to open it as a folder"));
}

}  // namespace qm::app
