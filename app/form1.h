#pragma once
// The main window: every control at its place and size, the menu, the 10 ms timer, and the
// handlers that selecting, saving, converting, extracting and playing run through.

#include <QMainWindow>
#include <QRect>
#include <QSize>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/elided_label.h"
#include "app/native_name.h"
#include "app/transport_bar.h"
#include "app/unit1.h"
#include "stream/stream_info.h"
#include "viewer/display_file.h"

class QAction;
class QFileDialog;
class QImage;
class QLabel;
class QMenu;
class QPushButton;
class QTimer;

namespace qm::app {

// The client area the controls were laid out in; the window opens at this size and cannot
// become smaller.
inline constexpr QSize kClientSize(700, 564);

class ClientArea;
class SoundPlayer;
class DirectoryListBox;
class DriveComboBox;
class FileListBox;
class ImageBox;
class LogMemo;
class PictureWindow;

class TForm1 : public QMainWindow {
  Q_OBJECT

 public:
  explicit TForm1(Unit1& unit);
  ~TForm1() override;

  // Controls, under the names the handlers use.
  ClientArea* Client = nullptr;
  ImageBox* Image1 = nullptr;
  LogMemo* Memo1 = nullptr;
  FileListBox* FileListBox1 = nullptr;
  DirectoryListBox* DirectoryListBox1 = nullptr;
  DriveComboBox* DriveComboBox1 = nullptr;
  QPushButton* Button1 = nullptr;
  QPushButton* Button2 = nullptr;
  QPushButton* Button3 = nullptr;
  QPushButton* Button4 = nullptr;
  QTimer* Timer1 = nullptr;
  QFileDialog* OpenDialog1 = nullptr;  // nothing uses it
  QFileDialog* SaveDialog1 = nullptr;  // asks Save Log for its file
  QMenu* Command1 = nullptr;
  QAction* ConvertCurrentDir1 = nullptr;
  QAction* Save1 = nullptr;
  QAction* SaveVideo1 = nullptr;
  QAction* ExportCurrentDir1 = nullptr;  // with Extended reading, before Save Video...
  QAction* N1 = nullptr;
  QAction* SaveLog1 = nullptr;
  QAction* About1 = nullptr;  // "Options" on the menu bar: opens its menu
  QMenu* Options1 = nullptr;
  QAction* ExtendedReading1 = nullptr;  // checkable; remembered between runs
  QAction* PictureWindow1 = nullptr;
  QAction* Help1 = nullptr;
  QAction* About2 = nullptr;
  // Under the plain window's controls: what the selected file is, or in one sentence why nothing
  // shows, and the outcome of the last long command. The log keeps only its own lines.
  ElidedLabel* StatusLine = nullptr;
  // Options > Picture Window: the current picture, larger. Made hidden with the window.
  PictureWindow* Picture1 = nullptr;

  // The path Save Log writes to; empty when the user cancels. When unset, SaveDialog1 asks.
  std::function<QString()> ChooseLogPath;
  // The file Save Video writes; empty when the user cancels. When unset, a save dialog asks.
  std::function<QString()> ChooseVideoPath;
  // The folder Export Current Dir writes into; empty when the user cancels. When unset, a
  // folder dialog asks.
  std::function<QString()> ChooseExportFolder;
  // The selected stream's sound during playback (Extended reading).
  std::unique_ptr<SoundPlayer> Sound;
  // Shows a failure that ended a handler. The standard error box by default.
  std::function<void(const QString&)> ShowError;

  // Sets every control's enabled state from the viewer state; runs after each change.
  void UpdateControls();

  // Handlers, also reachable by name through the meta-object.
 public Q_SLOTS:
  void DriveComboBox1Change();
  void DirectoryListBox1Change();
  void FileListBox1Change();
  // Enter or a double-click on a file: a disc image opens as a folder (Extended reading).
  void FileListBox1Open();
  void Save1Click();
  void SaveVideo1Click();
  void ExportCurrentDir1Click();
  void ConvertCurrentDir1Click();
  void SaveLog1Click();
  void Memo1DblClick();
  void Help1Click();
  void About2Click();
  void Button1Click();
  void Button2Click();
  void Button3Click();
  void Button4Click();
  void Timer1Timer();
  void ExtendedReading1Click();
  void PictureWindow1Click();
  void PlayOrStop();

 public:
  // Runs the reader cascade on `name` and shows the picture: 0 when shown, 1 otherwise.
  int DisplayFile(const QString& name);

  Unit1& Unit() { return unit_; }

  // Goes to `path` as the lists would: a folder is opened, a file's folder is opened and the
  // file selected. What cannot be opened is said in the status line.
  void OpenPath(const QString& path);
  QString StatusText() const;

 protected:
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  using Handler = void (TForm1::*)();
  void BuildControls();
  void BuildMenu();
  void ConnectHandlers();
  void LayOutControls();
  void BuildKeys();
  void LoadOptions();
  // The window's size and place of the last run, where one was remembered.
  void RestorePlace();
  void RememberPlace();
  void ShowStatus(const QString& text);
  // Leaves a disc image for the folder holding it (Extended reading was turned off inside it).
  void LeaveDiscImage();
  // OpenPath for a path through a disc image; false when it passes through none.
  bool OpenInDiscImage(const QString& path);
  void SelectAndFocus(int row);
  // The status sentence for a selected disc image; empty when `name` is none.
  QString DiscImageStatus(const QString& name) const;
  // The picture window follows what is current: the picture area's picture, or the frame
  // playback drew last (`frame`).
  void ShowCurrent(bool frame);
  QString CurrentFacts(bool frame) const;
  // What the picture window shows, with transparency where a still left pixels unpainted.
  QImage CurrentPicture() const;
  void CopyPicture();  // Ctrl+C, in either window
  // Selects the file `step` entries on in the list (-1: back), as the arrow keys would.
  void GoToFile(int step);
  void SelectRow(int row);
  void FillThumbnails();
  void FollowFolder();          // thumbnails on show follow the lists to another folder
  void OpenThumbnail(int row);  // Enter or a double-click on a tile
  // The transport bar: where playback stands, kept up while the picture window is open, and a
  // seek to picture `index` of the film or the cels.
  PlaybackPosition CurrentPosition() const;
  void UpdateTransport();
  void SeekTo(int index);
  // Runs a handler as a click or a pick does: a failure goes to the error box, and the
  // controls follow whatever the handler changed, even when it failed half way.
  void Handle(Handler handler);
  QPushButton* AddButton(const char* name, const QString& caption, QRect place, Handler handler);
  QAction* AddCommand(QWidget* menu, const char* name, const QString& caption, Handler handler);
  int DisplayNative(const std::string& name, viewer::DisplayTrace* trace = nullptr);
  // Keeps what the selection showed, for the status lines and the picture window.
  void NoteShown(const QString& name, const std::shared_ptr<viewer::FileInput>& input,
                 const viewer::DisplayTrace& trace);
  void SetImage1Visible(bool visible);
  bool SoundOnlyShown() const;  // a stream of sound only is selected (Extended reading)
  QString AskLogPath();
  void Report(const QString& failure);

  Unit1& unit_;
  bool reporting_ = false;
  bool frameIsCurrent_ = false;  // playback drew the frame the picture window shows
  QString shownName_;            // the file the picture area's picture came from
  std::string shownNative_;      // the same, as the file system spells it
  QString shownFacts_;           // what that picture is, in words
  viewer::ShownKind shownKind_ = viewer::ShownKind::None;  // which reader showed it
  bool savesVideo_ = false;  // the selected file holds pictures Save Video takes
  std::vector<stream::StreamFrameInfo> frames_;  // the shown stream's frame chunks
};

}  // namespace qm::app
