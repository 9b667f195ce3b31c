// Opening a path given from outside the lists: the command line's PATH and a file or folder
// dropped on the window. Both go where the lists would go by hand.

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QLabel>
#include <QMimeData>
#include <QUrl>
#include <algorithm>

#include "app/directory_list_box.h"
#include "app/file_list_box.h"
#include "app/form1.h"
#include "app/guard.h"
#include "app/image_folder.h"
#include "app/native_name.h"

namespace qm::app {
namespace {

// The first local file or folder a drag carries; empty when it carries none.
QString DroppedPath(const QMimeData* mime) {
  if (mime == nullptr || !mime->hasUrls()) return {};
  for (const QUrl& url : mime->urls()) {
    if (url.isLocalFile()) return url.toLocalFile();
  }
  return {};
}

int EntryRow(const FileListBox& list, const std::string& native) {
  for (int i = 0; i < list.Count(); ++i) {
    if (list.NativeEntry(i) == native) return i;
  }
  return -1;
}

}  // namespace

void TForm1::OpenPath(const QString& path) {
  const QFileInfo info(path);
  if (!path.isEmpty() && !info.exists() && unit_.Viewer.extended) {
    if (OpenInDiscImage(info.absoluteFilePath())) return;
  }
  if (path.isEmpty() || !info.exists()) {
    ShowStatus(QStringLiteral("No such file or folder: ") + path);
    return;
  }
  RunGuarded(
      [this](const QString& failure) { Report(failure); },
      [&] {
        DirectoryListBox1->SetDirectory(info.isDir() ? info.absoluteFilePath()
                                                     : info.absolutePath());
        if (info.isDir()) return;
        const int row = EntryRow(*FileListBox1, NativeName(info.fileName()));
        if (row < 0) {
          ShowStatus(info.fileName() + QStringLiteral(" is not in the list: hidden files and "
                                                      "folders are not listed"));
          return;
        }
        SelectAndFocus(row);
      });
  UpdateControls();
}

bool TForm1::OpenInDiscImage(const QString& path) {
  // A folder of the image opens; a file opens its folder and is selected there.
  const bool folder = ImageFolderAt(path).has_value();
  const QString dir = folder ? path : QFileInfo(path).absolutePath();
  if (!folder && !ImageFolderAt(dir)) return false;
  RunGuarded([this](const QString& failure) { Report(failure); },
             [&] {
               DirectoryListBox1->SetDirectory(dir);
               if (folder) return;
               const int row = EntryRow(*FileListBox1, NativeName(QFileInfo(path).fileName()));
               if (row < 0) {
                 ShowStatus(QStringLiteral("No such file in the disc image: ") + path);
                 return;
               }
               SelectAndFocus(row);
             });
  UpdateControls();
  return true;
}

// A file given from outside is where the user's keys go next: Space plays it, the arrows move on.
void TForm1::SelectAndFocus(int row) {
  SelectRow(row);
  FileListBox1->setFocus();
}

void TForm1::SelectRow(int row) {
  FileListBox1->setCurrentRow(row);
  FileListBox1->scrollToItem(FileListBox1->item(row));
}

void TForm1::GoToFile(int step) {
  // With nothing selected, forward starts at the first file.
  const int row = std::max(FileListBox1->currentRow(), step > 0 ? -1 : 0) + step;
  if (row >= 0 && row < FileListBox1->Count()) SelectRow(row);
}

void TForm1::dragEnterEvent(QDragEnterEvent* event) {
  if (!DroppedPath(event->mimeData()).isEmpty()) event->acceptProposedAction();
}

void TForm1::dropEvent(QDropEvent* event) {
  const QString path = DroppedPath(event->mimeData());
  if (path.isEmpty()) return;
  event->acceptProposedAction();
  OpenPath(path);
}

}  // namespace qm::app
