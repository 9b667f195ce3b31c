// The picture window's thumbnails show the file list's folder; opening a tile selects its file,
// as a click in the list would, and the picture window shows it.

#include <QAction>

#include "app/file_list_box.h"
#include "app/form1.h"
#include "app/picture_window.h"
#include "app/thumbnail_grid.h"

namespace qm::app {

void TForm1::FillThumbnails() {
  std::vector<std::string> natives;
  QStringList names;
  for (int i = 0; i < FileListBox1->Count(); ++i) {
    natives.push_back(FileListBox1->NativePath(i));
    names << FileListBox1->Entry(i);
  }
  Picture1->Thumbnails->ShowFolder(natives, names, unit_.Viewer.extended,
                                   FileListBox1->currentRow());
}

void TForm1::FollowFolder() {
  if (Picture1->ShowThumbnails->isChecked()) FillThumbnails();
}

void TForm1::OpenThumbnail(int row) {
  Picture1->SetThumbnailsShown(false);
  SelectRow(row);
}

}  // namespace qm::app
