// The menu commands, the Extract button and the log. Every message of the window is a line in
// the log; a write that fails says so there instead of leaving a file that looks complete.

#include <QFile>
#include <QPushButton>
#include <QTimer>

#include "app/directory_list_box.h"
#include "app/file_list_box.h"
#include "app/form1.h"
#include "app/form1_texts.h"
#include "app/image_box.h"
#include "app/log_file.h"
#include "app/log_memo.h"
#include "app/long_run.h"
#include "app/status_text.h"
#include "archive/big_archive.h"
#include "viewer/archive_extract.h"
#include "viewer/convert_directory.h"
#include "viewer/display_file.h"
#include "viewer/image_folders.h"
#include "viewer/picture_writer.h"

namespace qm::app {
namespace {

QString Text(const std::string& s) { return QString::fromStdString(s); }
// Paths as the file system holds them.
QString Native(const std::string& s) { return QFile::decodeName(QByteArray::fromStdString(s)); }

}  // namespace

void TForm1::Save1Click() {
  // What the picture area shows is what is saved; an emptied area has nothing to save.
  if (Image1->Bitmap().Empty()) {
    Memo1->AddLine(QStringLiteral("Nothing to save: no picture is shown."));
    return;
  }
  // A file inside a disc image is saved under ext_IMAGENAME beside the image; the log says where.
  std::string where;
  const std::string name =
      viewer::WritableOutputPath(FileListBox1->NativeFileName() + ".bmp", &where);
  if (name.empty()) {
    Memo1->AddLine(QStringLiteral("Save failed: ") + Native(where));
    return;
  }
  const viewer::WriteResult written = viewer::WriteBmp(Image1->Bitmap(), name);
  Memo1->AddLine(written ? QStringLiteral("Cel saved as BMP.")
                         : QStringLiteral("Save failed: ") + Text(written.error));
  if (written && !where.empty()) Memo1->AddLine(Native(where));
}

void TForm1::ConvertCurrentDir1Click() {
  std::vector<std::string> entries;
  for (int i = 0; i < FileListBox1->Count(); ++i) entries.push_back(FileListBox1->NativeEntry(i));
  LongRun run(this, Timer1, QStringLiteral("Converting the files of this directory..."),
              static_cast<int>(entries.size()));
  viewer::ConvertOptions options;
  const std::string directory = NativeName(FileListBox1->Directory());
  if (viewer::IsImageFolder(directory, true)) {
    Memo1->AddLine(
        QStringLiteral("This folder lies inside a disc image: the pictures are written to ") +
        Native(viewer::ImageOutputFolder(directory)));
  }
  options.progress = [&run](size_t done, size_t total) {
    run.Step(static_cast<int>(done), static_cast<int>(total));
  };
  options.log = [this](const std::string& line) {
    Memo1->AddLine(QFile::decodeName(line.c_str()));
  };
  // The list's own entries, in its order; a file no reader accepts is passed over in silence.
  // A write that fails is reported in its line and ends the run there; what was written stays.
  const viewer::ConvertSummary summary = viewer::ConvertDirectory(
      unit_.Viewer, directory, entries, options, Image1->Bitmap(), unit_.FrameBitmap);
  Image1->Refresh();
  // The picture area keeps the last picture converted, which no selection describes.
  shownName_.clear();
  shownFacts_.clear();
  frames_.clear();
  ShowCurrent(false);
  ShowStatus(ConvertSummaryText(summary));
}

void TForm1::SaveLog1Click() {
  const QString path = AskLogPath();
  if (path.isEmpty()) return;
  const viewer::WriteResult written = WriteLogFile(Memo1->Lines(), NativeName(path));
  if (!written) Memo1->AddLine(QStringLiteral("Save Log failed: ") + Text(written.error));
}

void TForm1::Memo1DblClick() { Memo1->ClearLines(); }

void TForm1::Help1Click() { Memo1->AddLines(HelpLines()); }

void TForm1::About2Click() { Memo1->AddLines(AboutLines(unit_.AppTitle)); }

void TForm1::Button4Click() {
  const QString name = FileListBox1->FileName();
  const std::string native = FileListBox1->NativeFileName();
  QString summary;
  if (native.empty()) {
    Memo1->AddLine(QStringLiteral("Nothing to extract: no file is selected."));
  } else {
    LongRun run(this, Timer1, QStringLiteral("Extracting ") + name, 0);
    archive::ExtractOptions options;
    options.progress = [&run](int32_t index, int32_t count) { run.Step(index, count); };
    // An archive inside a disc image is extracted under ext_IMAGENAME beside the image.
    std::string where;
    const archive::ExtractResult result =
        viewer::ExtractArchiveAt(unit_.Viewer.BigArchive, native, {}, options, &where);
    if (!where.empty()) Memo1->AddLine(Native(where));
    if (result.status == archive::ExtractStatus::Done ||
        (result.status == archive::ExtractStatus::Incomplete && result.reason.empty())) {
      summary = ExtractSummaryText(result);
    }
    switch (result.status) {
      case archive::ExtractStatus::Done: break;
      case archive::ExtractStatus::NotReady:
        Memo1->AddLine(QStringLiteral("Nothing to extract: the file is not a BIG archive."));
        break;
      case archive::ExtractStatus::CannotOpenArchive:
        Memo1->AddLine(QStringLiteral("Extract failed: ") + Text(result.reason));
        break;
      case archive::ExtractStatus::Incomplete:
        if (!result.reason.empty()) {  // the directory itself failed: every entry with it
          Memo1->AddLine(QStringLiteral("Extract failed: ") + Text(result.reason));
          break;
        }
        Memo1->AddLine(QStringLiteral("Extract failed for %1 of the archive's files:")
                           .arg(result.failures.size()));
        for (const archive::EntryFailure& failure : result.failures) {
          Memo1->AddLine(QStringLiteral("    ") + Text(failure.name) + QStringLiteral(": ") +
                         Text(failure.reason));
        }
        break;
    }
  }
  // The new directory appears in the tree; the re-read lists select nothing.
  DirectoryListBox1->Update();
  ShowStatus(summary);
}

}  // namespace qm::app
