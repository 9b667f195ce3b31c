// Selecting a file: the caption, the archive probe that decides Extract, and the reader cascade.

#include <QFileInfo>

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
  if (name.isEmpty()) {
    ShowStatus({});
    ShowCurrent(false);
    return;
  }
  const std::string native = FileListBox1->NativeFileName();
  viewer::ProbeArchive(unit_.Viewer, native);  // Extract follows it
  viewer::DisplayTrace trace;
  const bool shown = DisplayNative(native, &trace) == viewer::kDisplayShown;
  NoteShown(name, native, trace);
  ShowStatus(SelectionStatus(QFileInfo(name).fileName(), trace, shown));
  ShowCurrent(false);
  UpdateControls();
}

void TForm1::NoteShown(const QString& name, const std::string& native,
                       const viewer::DisplayTrace& trace) {
  shownName_ = name;
  const auto& p = unit_.Viewer.picture;
  shownFacts_ = trace.shown == viewer::ShownKind::None
                    ? QString()
                    : QStringLiteral("%1, %2 x %3")
                          .arg(QString::fromLatin1(viewer::ShownKindName(trace.shown)))
                          .arg(p.PictureWidth)
                          .arg(p.PictureHeight);
  frames_.clear();
  if (trace.shown == viewer::ShownKind::Stream) {
    stream::StreamInfo info;
    stream::DescribeStream(native, info);
    frames_ = std::move(info.Frames);
  }
}

QString TForm1::SelectionStatus(const QString& file, const viewer::DisplayTrace& trace,
                                bool shown) const {
  if (shown) return file + QStringLiteral(": ") + shownFacts_;
  (void)trace;
  return file + QStringLiteral(": not a 3DO picture");
}

int TForm1::DisplayFile(const QString& name) { return DisplayNative(NativeName(name)); }

int TForm1::DisplayNative(const std::string& name, viewer::DisplayTrace* trace) {
  const int r = viewer::DisplayFile(unit_.Viewer, name, Image1->Bitmap(), unit_.FrameBitmap, trace);
  if (r == viewer::kDisplayShown) Image1->Refresh();
  return r;
}

}  // namespace qm::app
