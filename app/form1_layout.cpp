// Growing the window: at the plain client size every control is exactly where the layout
// puts it; what a larger window adds goes to the log and the two lists, so the picture area and
// the buttons never move. The window cannot become smaller than that size.

#include "app/client_area.h"
#include "app/directory_list_box.h"
#include "app/drive_combo_box.h"
#include "app/file_list_box.h"
#include "app/form1.h"
#include "app/log_memo.h"

namespace qm::app {

void TForm1::LayOutControls() {
  const QSize extra = Client->size() - kClientSize;
  const int dx = std::max(0, extra.width());
  const int dy = std::max(0, extra.height());
  // The log and the right-hand column share the extra width; below the drive chooser the
  // directory tree takes a third of the extra height and the file list the rest.
  const int logWider = dx / 2;
  const int columnWider = dx - logWider;
  const int treeTaller = dy / 3;
  Memo1->setGeometry(8, 264, 385 + logWider, 289 + dy);
  DriveComboBox1->setGeometry(400 + logWider, 8, 289 + columnWider, 19);
  DirectoryListBox1->setGeometry(400 + logWider, 32, 289 + columnWider, 201 + treeTaller);
  FileListBox1->setGeometry(400 + logWider, 240 + treeTaller, 289 + columnWider,
                            313 + dy - treeTaller);
}

}  // namespace qm::app
