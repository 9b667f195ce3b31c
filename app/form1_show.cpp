// Selecting a file: the caption, the archive probe that decides Extract, and the reader cascade.

#include "app/file_list_box.h"
#include "app/form1.h"
#include "app/image_box.h"
#include "viewer/display_file.h"

namespace qm::app {

void TForm1::FileListBox1Change() {
  const QString name = FileListBox1->FileName();
  setWindowTitle(unit_.AppTitle + name);
  viewer::ClearBitmap(Image1->Bitmap());
  Image1->Refresh();
  // A re-read list selects nothing: the picture, the stream and the archive stay as they are.
  if (name.isEmpty()) return;
  const std::string native = FileListBox1->NativeFileName();
  viewer::ProbeArchive(unit_.Viewer, native);  // Extract follows it
  DisplayNative(native);
  UpdateControls();
}

int TForm1::DisplayFile(const QString& name) { return DisplayNative(NativeName(name)); }

int TForm1::DisplayNative(const std::string& name) {
  const int r = viewer::DisplayFile(unit_.Viewer, name, Image1->Bitmap(), unit_.FrameBitmap);
  if (r == viewer::kDisplayShown) Image1->Refresh();
  return r;
}

}  // namespace qm::app
