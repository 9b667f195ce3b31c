#include "app/form1.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFontDatabase>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <algorithm>

#include "app/client_area.h"
#include "app/directory_list_box.h"
#include "app/drive_combo_box.h"
#include "app/file_list_box.h"
#include "app/form1_texts.h"
#include "app/guard.h"
#include "app/image_box.h"
#include "app/image_folder.h"
#include "app/log_memo.h"
#include "app/picture_window.h"
#include "app/sound_player.h"
#include "app/thumbnail_grid.h"

namespace qm::app {

namespace {

constexpr QPoint kWindowPlace(247, 110);

}  // namespace

TForm1::TForm1(Unit1& unit) : unit_(unit) {
  setObjectName(QStringLiteral("Form1"));
  // The system's sans font at a character height of 11 pixels, for the window and everything it
  // opens: menus, dialogs and message boxes are windows of their own and take the application's.
  QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
  font.setPixelSize(11);
  QApplication::setFont(font);

  ShowError = [this](const QString& message) {
    QMessageBox::critical(this, QStringLiteral("Quillmoor"), message);
  };

  LoadOptions();
  BuildControls();
  Sound = std::make_unique<SoundPlayer>([this](const QString& line) { Memo1->AddLine(line); });
  BuildMenu();
  ConnectHandlers();
  BuildKeys();
  RestorePlace();

  // The picture area starts white, at the control's size.
  viewer::ResizeBitmap(Image1->Bitmap(), Image1->width(), Image1->height());
  std::fill(Image1->Bitmap().Words.begin(), Image1->Bitmap().Words.end(), 0x00FFFFFFu);
  Image1->Refresh();
  // No picture, no cel data and a stream state just reset: a fresh viewer state is exactly that.
  setWindowTitle(unit_.AppTitle);
  UpdateControls();  // Extract starts disabled: no archive was probed

  Memo1->setFocus();  // first in the tab order
  Timer1->start();
  // The file list fills itself once the window exists; its change notification leaves the
  // caption at the title and the picture area empty.
  RunGuarded(ShowError, [this] { FileListBox1->Update(); });
}

TForm1::~TForm1() { RememberPlace(); }

void TForm1::UpdateControls() {
  const viewer::ViewerState& v = unit_.Viewer;
  Button4->setEnabled(v.BigArchive.ready != 0);
  UpdateTransport();
  ExtendedReading1->setChecked(v.extended);
  // Export Current Dir... and Save Video... come with Extended reading; without it the menu
  // keeps its plain items.
  if (v.extended != Command1->actions().contains(SaveVideo1)) {
    if (v.extended) {
      Command1->addAction(ExportCurrentDir1);
      Command1->addAction(SaveVideo1);
    } else {
      Command1->removeAction(ExportCurrentDir1);
      Command1->removeAction(SaveVideo1);
    }
  }
  // Offered only for a file whose pictures a video takes: a film, cels, a cel animation.
  SaveVideo1->setEnabled(savesVideo_);
}

void TForm1::Handle(Handler handler) {
  RunGuarded([this](const QString& failure) { Report(failure); }, [&] { (this->*handler)(); });
  UpdateControls();
}

QPushButton* TForm1::AddButton(const char* name, const QString& caption, QRect place,
                               Handler handler) {
  auto* button = new QPushButton(caption, Client);
  button->setObjectName(QString::fromLatin1(name));
  button->setGeometry(place);
  connect(button, &QPushButton::clicked, this, [this, handler] { Handle(handler); });
  return button;
}

QAction* TForm1::AddCommand(QWidget* menu, const char* name, const QString& caption,
                            Handler handler) {
  auto* action = new QAction(caption, this);
  action->setObjectName(QString::fromLatin1(name));
  menu->addAction(action);
  if (handler) connect(action, &QAction::triggered, this, [this, handler] { Handle(handler); });
  return action;
}

void TForm1::BuildControls() {
  Client = new ClientArea(this, kClientSize);
  setCentralWidget(Client);
  Image1 = new ImageBox(Client);
  Image1->setGeometry(8, 8, 320, 240);
  Memo1 = new LogMemo(Client);
  FileListBox1 = new FileListBox(Client);
  DirectoryListBox1 = new DirectoryListBox(Client);
  DriveComboBox1 = new DriveComboBox(Client);
  LayOutControls();
  Button1 = AddButton("Button1", QStringLiteral(">"), {344, 8, 41, 25}, &TForm1::Button1Click);
  Button2 = AddButton("Button2", QStringLiteral("->"), {344, 40, 41, 25}, &TForm1::Button2Click);
  Button3 = AddButton("Button3", QStringLiteral("X"), {344, 72, 41, 25}, &TForm1::Button3Click);
  Button4 =
      AddButton("Button4", QStringLiteral("Extract"), {336, 104, 57, 25}, &TForm1::Button4Click);
  Memo1->AddLines(InitialLogLines());

  StatusLine = new ElidedLabel(this);
  StatusLine->setObjectName(QStringLiteral("StatusLine"));
  statusBar()->addWidget(StatusLine, 1);

  Image1->setObjectName(QStringLiteral("Image1"));
  Memo1->setObjectName(QStringLiteral("Memo1"));
  FileListBox1->setObjectName(QStringLiteral("FileListBox1"));
  DirectoryListBox1->setObjectName(QStringLiteral("DirectoryListBox1"));
  DriveComboBox1->setObjectName(QStringLiteral("DriveComboBox1"));

  QWidget::setTabOrder(Memo1, FileListBox1);
  QWidget::setTabOrder(FileListBox1, DirectoryListBox1);
  QWidget::setTabOrder(DirectoryListBox1, DriveComboBox1);
  QWidget::setTabOrder(DriveComboBox1, Button1);
  QWidget::setTabOrder(Button1, Button2);
  QWidget::setTabOrder(Button2, Button3);
  QWidget::setTabOrder(Button3, Button4);

  Timer1 = new QTimer(this);
  Timer1->setObjectName(QStringLiteral("Timer1"));
  Timer1->setInterval(10);
  Timer1->setTimerType(Qt::PreciseTimer);

  // The save dialog: no file-type filter, no default extension, no question before replacing.
  SaveDialog1 = new QFileDialog(this, QStringLiteral("Save Log"));
  SaveDialog1->setObjectName(QStringLiteral("SaveDialog1"));
  SaveDialog1->setAcceptMode(QFileDialog::AcceptSave);
  SaveDialog1->setFileMode(QFileDialog::AnyFile);
  SaveDialog1->setOption(QFileDialog::DontConfirmOverwrite);
  OpenDialog1 = new QFileDialog(this);
  OpenDialog1->setObjectName(QStringLiteral("OpenDialog1"));

  Picture1 = new PictureWindow(this, unit_.Settings.get());
  Picture1->OnGoToFile = [this](int step) { GoToFile(step); };
  Picture1->OnPlayOrStop = [this] { Handle(&TForm1::PlayOrStop); };
  Picture1->OnStep = [this] { Handle(&TForm1::Button1Click); };
  Picture1->OnCopy = [this] { CopyPicture(); };
  Picture1->OnThumbnails = [this] { FillThumbnails(); };
  Picture1->Thumbnails->OnOpen = [this](int row) { OpenThumbnail(row); };
  TransportBar* bar = Picture1->Transport;
  bar->OnPlayOrStop = Picture1->OnPlayOrStop;
  bar->OnStep = Picture1->OnStep;
  bar->OnSeek = [this](int index) {
    RunGuarded([this](const QString& failure) { Report(failure); }, [&] { SeekTo(index); });
    UpdateControls();
  };
  bar->OnVolume = [this](double volume) { Sound->SetVolume(volume); };
  Image1->OnDblClick = [this] { Handle(&TForm1::PictureWindow1Click); };
  Client->OnFrameDblClick = [this] { Handle(&TForm1::PictureWindow1Click); };

  // A file or folder dropped anywhere on the window opens; the log takes no drops, so a
  // dropped file is not pasted into it as text.
  setAcceptDrops(true);
  Memo1->setAcceptDrops(false);
  Memo1->viewport()->setAcceptDrops(false);

  move(kWindowPlace);
}

QString TForm1::AskLogPath() {
  if (ChooseLogPath) return ChooseLogPath();
  // It opens where the lists are, as the working directory is at the time.
  SaveDialog1->setDirectory(QDir::currentPath());
  if (SaveDialog1->exec() != QDialog::Accepted) return {};
  const QStringList chosen = SaveDialog1->selectedFiles();
  return chosen.isEmpty() ? QString() : chosen.first();
}

void TForm1::BuildMenu() {
  QMenuBar* MainMenu1 = menuBar();
  MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
  MainMenu1->setNativeMenuBar(false);
  Command1 = MainMenu1->addMenu(QStringLiteral("Command"));
  Command1->setObjectName(QStringLiteral("Command1"));
  Command1->menuAction()->setObjectName(QStringLiteral("Command1"));
  ConvertCurrentDir1 =
      AddCommand(Command1, "ConvertCurrentDir1", QStringLiteral("Convert Current Dir"),
                 &TForm1::ConvertCurrentDir1Click);
  Save1 = AddCommand(Command1, "Save1", QStringLiteral("Save"), &TForm1::Save1Click);
  N1 = Command1->addSeparator();
  N1->setObjectName(QStringLiteral("N1"));
  SaveLog1 = AddCommand(Command1, "SaveLog1", QStringLiteral("Save Log"), &TForm1::SaveLog1Click);
  ExportCurrentDir1 =
      AddCommand(Command1, "ExportCurrentDir1", QStringLiteral("Export Current Dir..."),
                 &TForm1::ExportCurrentDir1Click);
  SaveVideo1 =
      AddCommand(Command1, "SaveVideo1", QStringLiteral("Save Video..."), &TForm1::SaveVideo1Click);
  Options1 = MainMenu1->addMenu(QStringLiteral("Options"));
  Options1->setObjectName(QStringLiteral("Options1"));
  About1 = Options1->menuAction();
  About1->setObjectName(QStringLiteral("About1"));
  ExtendedReading1 = AddCommand(Options1, "ExtendedReading1", QStringLiteral("Extended reading"),
                                &TForm1::ExtendedReading1Click);
  ExtendedReading1->setCheckable(true);
  PictureWindow1 = AddCommand(Options1, "PictureWindow1", QStringLiteral("Picture Window"),
                              &TForm1::PictureWindow1Click);
  Help1 = AddCommand(MainMenu1, "Help1", QStringLiteral("Help"), &TForm1::Help1Click);
  About2 = AddCommand(MainMenu1, "About2", QStringLiteral("About"), &TForm1::About2Click);
  resize(sizeHint());
}

void TForm1::ConnectHandlers() {
  const std::function<void(const QString&)> report = [this](const QString& failure) {
    Report(failure);
  };
  // The lists guard their own notifications.
  Client->OnResize = [this] { LayOutControls(); };
  DriveComboBox1->OnChange = [this] { DriveComboBox1Change(); };
  DirectoryListBox1->OnChange = [this] { DirectoryListBox1Change(); };
  FileListBox1->OnChange = [this] { FileListBox1Change(); };
  connect(FileListBox1, &QListWidget::itemActivated, this,
          [this] { Handle(&TForm1::FileListBox1Open); });
  DriveComboBox1->ReportFailure = report;
  DirectoryListBox1->ReportFailure = report;
  FileListBox1->ReportFailure = report;
  Memo1->OnDblClick = [this] { Handle(&TForm1::Memo1DblClick); };
  // A tick that fails stops playback: otherwise every following tick would fail the same way,
  // each with its own error box.
  connect(Timer1, &QTimer::timeout, this, [this, report] {
    RunGuarded(report, [this] {
      try {
        Timer1Timer();
        UpdateTransport();
      } catch (...) {
        unit_.Viewer.stream.StreamPlaying = 0;
        throw;
      }
    });
  });
}

void TForm1::Report(const QString& failure) {
  // The error box runs its own event loop; a failure meanwhile is not stacked on top of it.
  if (reporting_ || !ShowError) return;
  reporting_ = true;
  ShowError(failure);
  reporting_ = false;
}

void TForm1::DriveComboBox1Change() {
  const QString drive = DriveComboBox1->Drive();
  DirectoryListBox1->SetDrive(drive);
  DirectoryListBox1->Update();
  FileListBox1->SetDrive(drive);
  FileListBox1->SetDirectory(DirectoryListBox1->Directory());
  FileListBox1->Update();
  FollowFolder();
}

void TForm1::DirectoryListBox1Change() {
  // Opening a directory can cross onto another volume; the chooser follows it so that the file
  // list is not sent back to the old one.
  DriveComboBox1->ShowDriveOf(DirectoryListBox1->Directory());
  FileListBox1->SetDrive(DriveComboBox1->Drive());
  FileListBox1->SetDirectory(DirectoryListBox1->Directory());
  FileListBox1->Update();
  // A folder of a damaged disc image lists what could be read; the status line says what not.
  const QString damage = ImageFolderProblems(DirectoryListBox1->Directory());
  if (!damage.isEmpty()) ShowStatus(damage);
  FollowFolder();
}

}  // namespace qm::app
