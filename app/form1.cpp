#include "app/form1.h"

#include <QDir>
#include <QFileDialog>
#include <QFontDatabase>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <algorithm>

#include "app/client_area.h"
#include "app/directory_list_box.h"
#include "app/drive_combo_box.h"
#include "app/file_list_box.h"
#include "app/form1_texts.h"
#include "app/guard.h"
#include "app/image_box.h"
#include "app/log_memo.h"

namespace qm::app {

namespace {

// Client area the controls were laid out in; the window is opened at this size.
constexpr QSize kClientSize(700, 564);
constexpr QPoint kWindowPlace(247, 110);

template <typename Control>
Control* Place(Control* control, int left, int top, int width, int height) {
  control->setGeometry(left, top, width, height);
  return control;
}

}  // namespace

TForm1::TForm1(Unit1& unit) : unit_(unit) {
  setObjectName(QStringLiteral("Form1"));
  // The system's sans font at a character height of 11 pixels, for every control and menu.
  QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
  font.setPixelSize(11);
  setFont(font);
  setAttribute(Qt::WA_WindowPropagation);

  ShowError = [this](const QString& message) {
    QMessageBox::critical(this, QStringLiteral("Quillmoor"), message);
  };

  BuildControls();
  BuildMenu();
  ConnectHandlers();

  // The picture area starts white, at the control's size.
  viewer::ResizeBitmap(Image1->Bitmap(), Image1->width(), Image1->height());
  std::fill(Image1->Bitmap().Words.begin(), Image1->Bitmap().Words.end(), 0x00FFFFFFu);
  Image1->Refresh();
  // No picture, no cel data and a stream state just reset: a fresh viewer state is exactly that.
  setWindowTitle(unit_.AppTitle);
  Button4->setEnabled(false);

  Memo1->setFocus();  // first in the tab order
  Timer1->start();
  // The file list fills itself once the window exists; its change notification leaves the
  // caption at the title and the picture area empty.
  RunGuarded(ShowError, [this] { FileListBox1->Update(); });
}

TForm1::~TForm1() = default;

void TForm1::BuildControls() {
  Client = new ClientArea(this);
  setCentralWidget(Client);
  Image1 = Place(new ImageBox(Client), 8, 8, 320, 240);
  Memo1 = Place(new LogMemo(Client), 8, 264, 385, 289);
  FileListBox1 = Place(new FileListBox(Client), 400, 240, 289, 313);
  DirectoryListBox1 = Place(new DirectoryListBox(Client), 400, 32, 289, 201);
  DriveComboBox1 = Place(new DriveComboBox(Client), 400, 8, 289, 19);
  Button1 = Place(new QPushButton(QStringLiteral(">"), Client), 344, 8, 41, 25);
  Button2 = Place(new QPushButton(QStringLiteral("->"), Client), 344, 40, 41, 25);
  Button3 = Place(new QPushButton(QStringLiteral("X"), Client), 344, 72, 41, 25);
  Button4 = Place(new QPushButton(QStringLiteral("Extract"), Client), 336, 104, 57, 25);
  Memo1->AddLines(InitialLogLines());

  Image1->setObjectName(QStringLiteral("Image1"));
  Memo1->setObjectName(QStringLiteral("Memo1"));
  FileListBox1->setObjectName(QStringLiteral("FileListBox1"));
  DirectoryListBox1->setObjectName(QStringLiteral("DirectoryListBox1"));
  DriveComboBox1->setObjectName(QStringLiteral("DriveComboBox1"));
  Button1->setObjectName(QStringLiteral("Button1"));
  Button2->setObjectName(QStringLiteral("Button2"));
  Button3->setObjectName(QStringLiteral("Button3"));
  Button4->setObjectName(QStringLiteral("Button4"));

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
  ConvertCurrentDir1 = Command1->addAction(QStringLiteral("Convert Current Dir"));
  Save1 = Command1->addAction(QStringLiteral("Save"));
  N1 = Command1->addSeparator();
  SaveLog1 = Command1->addAction(QStringLiteral("Save Log"));
  About1 = MainMenu1->addAction(QStringLiteral("Options"));
  Help1 = MainMenu1->addAction(QStringLiteral("Help"));
  About2 = MainMenu1->addAction(QStringLiteral("About"));
  ConvertCurrentDir1->setObjectName(QStringLiteral("ConvertCurrentDir1"));
  Save1->setObjectName(QStringLiteral("Save1"));
  N1->setObjectName(QStringLiteral("N1"));
  SaveLog1->setObjectName(QStringLiteral("SaveLog1"));
  About1->setObjectName(QStringLiteral("About1"));
  Help1->setObjectName(QStringLiteral("Help1"));
  About2->setObjectName(QStringLiteral("About2"));
  resize(kClientSize.width(), kClientSize.height() + MainMenu1->sizeHint().height());
}

void TForm1::ConnectHandlers() {
  const std::function<void(const QString&)> report = [this](const QString& failure) {
    Report(failure);
  };
  auto guarded = [this, report](void (TForm1::*handler)()) {
    return [this, handler, report] { RunGuarded(report, [&] { (this->*handler)(); }); };
  };
  DriveComboBox1->OnChange = [this] { DriveComboBox1Change(); };
  DirectoryListBox1->OnChange = [this] { DirectoryListBox1Change(); };
  FileListBox1->OnChange = [this] { FileListBox1Change(); };
  DriveComboBox1->ReportFailure = report;
  DirectoryListBox1->ReportFailure = report;
  FileListBox1->ReportFailure = report;
  Memo1->OnDblClick = guarded(&TForm1::Memo1DblClick);

  connect(ConvertCurrentDir1, &QAction::triggered, this, guarded(&TForm1::ConvertCurrentDir1Click));
  connect(Save1, &QAction::triggered, this, guarded(&TForm1::Save1Click));
  connect(SaveLog1, &QAction::triggered, this, guarded(&TForm1::SaveLog1Click));
  connect(Help1, &QAction::triggered, this, guarded(&TForm1::Help1Click));
  connect(About2, &QAction::triggered, this, guarded(&TForm1::About2Click));
  connect(Button1, &QPushButton::clicked, this, guarded(&TForm1::Button1Click));
  connect(Button2, &QPushButton::clicked, this, guarded(&TForm1::Button2Click));
  connect(Button3, &QPushButton::clicked, this, guarded(&TForm1::Button3Click));
  connect(Button4, &QPushButton::clicked, this, guarded(&TForm1::Button4Click));
  // A tick that fails stops playback: otherwise every following tick would fail the same way,
  // each with its own error box.
  connect(Timer1, &QTimer::timeout, this, [this, report] {
    RunGuarded(report, [this] {
      try {
        Timer1Timer();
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
}

void TForm1::DirectoryListBox1Change() {
  // Opening a directory can cross onto another volume; the chooser follows it so that the file
  // list is not sent back to the old one.
  DriveComboBox1->ShowDriveOf(DirectoryListBox1->Directory());
  FileListBox1->SetDrive(DriveComboBox1->Drive());
  FileListBox1->SetDirectory(DirectoryListBox1->Directory());
  FileListBox1->Update();
}

}  // namespace qm::app
