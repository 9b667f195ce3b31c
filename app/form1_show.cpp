// Selecting a file: the caption, the archive probe that decides Extract, and the reader cascade.

#include <QFileInfo>

#include "app/file_list_box.h"
#include "app/form1.h"
#include "app/image_box.h"
#include "app/status_text.h"
#include "export/export_pictures.h"
#include "viewer/display_file.h"
#include "viewer/file_reading.h"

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
  // One open of the file for the archive probe, the picture and its description.
  viewer::ViewerState& v = unit_.Viewer;
  const auto input =
      std::make_shared<viewer::FileInput>(native, v.extended, nullptr, v.images.get(), v.reads);
  viewer::ProbeArchive(v, *input);  // Extract follows it
  viewer::DisplayTrace trace;
  if (viewer::DisplayFile(v, *input, Image1->Bitmap(), unit_.FrameBitmap, &trace) ==
      viewer::kDisplayShown) {
    Image1->Refresh();
  }
  NoteShown(name, input, trace);
  const auto& big = unit_.Viewer.BigArchive;
  const int entries = big.ready != 0 ? static_cast<int>(archive::ListBigEntries(big).size()) : 0;
  const QString image = trace.shown == viewer::ShownKind::None ? DiscImageStatus(name) : QString();
  ShowStatus(!image.isEmpty()
                 ? image
                 : SelectionStatusText(QFileInfo(name).fileName(), trace, shownFacts_, entries));
  ShowCurrent(false);
  UpdateControls();
}

void TForm1::NoteShown(const QString& name, const std::shared_ptr<viewer::FileInput>& input,
                       const viewer::DisplayTrace& trace) {
  shownName_ = name;
  shownNative_ = input->Path();
  shownKind_ = trace.shown;
  shownFacts_.clear();
  savesVideo_ = false;
  if (trace.shown != viewer::ShownKind::None) {
    // The file's one description (its sound named too), read apart so that the shown picture
    // and the open stream stay as they are.
    const viewer::FileReading reading(input, unit_.Viewer.extended);
    savesVideo_ = exporter::SavesAsVideo(reading.Facts());
    const std::string& d = reading.Facts().description;
    // The picture's line; an archive's own line has the status line's member count.
    shownFacts_ = QString::fromStdString(d.substr(0, d.find('\n')));
    if (shownFacts_.isEmpty()) {
      shownFacts_ = QStringLiteral("%1, %2 x %3")
                        .arg(QString::fromLatin1(viewer::ShownKindName(trace.shown)))
                        .arg(unit_.Viewer.picture.PictureWidth)
                        .arg(unit_.Viewer.picture.PictureHeight);
    }
  }
  frames_.clear();
  if (trace.shown == viewer::ShownKind::Stream) {
    stream::StreamInfo info;
    if (const auto walked = input->Stream()) stream::DescribeStream(*walked, info);
    frames_ = std::move(info.Frames);
  }
}

int TForm1::DisplayFile(const QString& name) { return DisplayNative(NativeName(name)); }

int TForm1::DisplayNative(const std::string& name, viewer::DisplayTrace* trace) {
  const int r = viewer::DisplayFile(unit_.Viewer, name, Image1->Bitmap(), unit_.FrameBitmap, trace);
  if (r == viewer::kDisplayShown) Image1->Refresh();
  return r;
}

}  // namespace qm::app
