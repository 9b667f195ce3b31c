// The window, driven as a person drives it: selections in the file list, menu commands, buttons
// and the timer's ticks. Fixture files are made by the byte builders in a fresh directory.

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QMenu>
#include <QMenuBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <fstream>

#include "app/client_area.h"
#include "app/directory_list_box.h"
#include "app/drive_combo_box.h"
#include "app/file_list_box.h"
#include "app/form1.h"
#include "app/guard.h"
#include "app/image_box.h"
#include "app/log_file.h"
#include "app/log_memo.h"
#include "app/long_run.h"
#include "app/volumes.h"
#include "platform/cp1251.h"
#include "stream/stream_state.h"
#include "tools/still/cel_builder.h"
#include "window_fixture.h"

using qm::app::testing::Bytes;
using qm::app::testing::WindowFixture;
namespace t = qm::app::testing;

namespace {

const QString kTitle = QStringLiteral("Quillmoor 0.0.2 ");

uint32_t Le32(const Bytes& b, size_t at) {
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}

}  // namespace

class WindowTest : public QObject {
  Q_OBJECT

 private slots:
  void startState();
  void tabLeavesTheLog();
  void listsPlainFilesSortedWithoutCase();
  void selectionShowsPicture_data();
  void selectionShowsPicture();
  void largePictureShowsTopLeft();
  void reReadEmptiesPictureAreaOnly();
  void archiveEnablesExtractAndExtractWritesMembers();
  void extractFailureIsLogged();
  void saveWritesBmp();
  void saveWithoutPictureWritesNothing();
  void saveFailureIsLogged();
  void convertCurrentDir();
  void longRunHoldsTheWindow();
  void namesNotInLocaleEncoding();
  void helpAboutAndDoubleClick();
  void saveLogWritesWindows1251WithCrLf();
  void cp1251Conversion_data();
  void cp1251Conversion();
  void playbackCountsDurationsAndFrames();
  void stopAndContinue();
  void stepAfterReReadShowsFrame();
  void navigationLeavesPlaybackRunning();
  void platformFailureEndsOnlyTheHandler();
  void everySampleShows();
  void volumeOfPath_data();
  void volumeOfPath();
};

void WindowTest::startState() {
  WindowFixture f;
  f.Write(QStringLiteral("a.cel"), t::SolidCel16(4, 4, 0x7C00));
  auto& w = f.Open();
  QCOMPARE(w.windowTitle(), kTitle);
  QVERIFY(!w.Button4->isEnabled());
  QCOMPARE(w.Memo1->Lines().size(), 2);
  QCOMPARE(w.Memo1->Lines().first(),
           QStringLiteral("If you find some bugs - you can write to the mail:"));
  // As the text box itself reads: two lines, no empty third one.
  QCOMPARE(w.Memo1->toPlainText().split(QLatin1Char('\n')), w.Memo1->Lines());
  QCOMPARE(w.Memo1->document()->blockCount(), 2);
  QVERIFY(w.Image1->Bitmap().Empty());
  QCOMPARE(w.Unit().Viewer.stream.StreamOpen, 0);
  QVERIFY(w.FileListBox1->FileName().isEmpty());
  QCOMPARE(w.FileListBox1->Directory(), QDir::currentPath());
  QCOMPARE(w.DirectoryListBox1->Directory(), QDir::currentPath());
  QCOMPARE(w.Timer1->interval(), 10);

  // Places and sizes in the client area.
  struct Place {
    QWidget* control;
    QRect rect;
  } places[] = {
      {w.Image1, {8, 8, 320, 240}},           {w.Memo1, {8, 264, 385, 289}},
      {w.FileListBox1, {400, 240, 289, 313}}, {w.DirectoryListBox1, {400, 32, 289, 201}},
      {w.DriveComboBox1, {400, 8, 289, 19}},  {w.Button1, {344, 8, 41, 25}},
      {w.Button2, {344, 40, 41, 25}},         {w.Button3, {344, 72, 41, 25}},
      {w.Button4, {336, 104, 57, 25}},
  };
  for (const Place& p : places) QCOMPARE(p.control->geometry(), p.rect);
  w.resize(900, 800);
  QCOMPARE(w.Button4->geometry(), QRect(336, 104, 57, 25));
  QCOMPARE(w.Button1->text(), QStringLiteral(">"));
  QCOMPARE(w.Button2->text(), QStringLiteral("->"));
  QCOMPARE(w.Button3->text(), QStringLiteral("X"));
  QCOMPARE(w.Button4->text(), QStringLiteral("Extract"));

  // Tab order: log, file list, directory list, drive chooser, then the four buttons.
  QWidget* order[] = {w.Memo1,   w.FileListBox1, w.DirectoryListBox1, w.DriveComboBox1,
                      w.Button1, w.Button2,      w.Button3,           w.Button4};
  for (size_t i = 0; i + 1 < std::size(order); ++i) {
    QWidget* next = order[i]->nextInFocusChain();
    while (std::find(std::begin(order), std::end(order), next) == std::end(order)) {
      next = next->nextInFocusChain();
    }
    QCOMPARE(next, order[i + 1]);
  }

  // The menu: Command with its four items, then Options, Help and About on the bar itself.
  const QList<QAction*> bar = w.menuBar()->actions();
  QCOMPARE(bar.size(), 4);
  QCOMPARE(bar[0]->text(), QStringLiteral("Command"));
  QCOMPARE(bar[1]->text(), QStringLiteral("Options"));
  QCOMPARE(bar[2]->text(), QStringLiteral("Help"));
  QCOMPARE(bar[3]->text(), QStringLiteral("About"));
  QVERIFY(bar[2]->menu() == nullptr && bar[3]->menu() == nullptr);
  // Options opens its menu: the reading switch and the picture window.
  QCOMPARE(bar[1]->menu()->actions().size(), 2);
  const QList<QAction*> items = w.Command1->actions();
  QCOMPARE(items.size(), 4);
  QCOMPARE(items[0]->text(), QStringLiteral("Convert Current Dir"));
  QCOMPARE(items[1]->text(), QStringLiteral("Save"));
  QVERIFY(items[2]->isSeparator());
  QCOMPARE(items[3]->text(), QStringLiteral("Save Log"));
  // Options does nothing.
  w.About1->trigger();
  QCOMPARE(w.Memo1->Lines().size(), 2);
  QVERIFY(f.errors.isEmpty());

  // Every control, dialog, menu item and the timer can be found under its name, and the
  // handlers can be reached by theirs.
  QCOMPARE(w.objectName(), QStringLiteral("Form1"));
  QCOMPARE(w.metaObject()->className(), "qm::app::TForm1");
  for (const char* name : {"Image1",
                           "Memo1",
                           "FileListBox1",
                           "DirectoryListBox1",
                           "DriveComboBox1",
                           "Button1",
                           "Button2",
                           "Button3",
                           "Button4",
                           "OpenDialog1",
                           "SaveDialog1",
                           "MainMenu1",
                           "Timer1",
                           "Command1",
                           "ConvertCurrentDir1",
                           "Save1",
                           "N1",
                           "SaveLog1",
                           "About1",
                           "Help1",
                           "About2"}) {
    QVERIFY2(w.findChild<QObject*>(QString::fromLatin1(name)) != nullptr, name);
  }
  QVERIFY(w.findChild<QFileDialog*>(QStringLiteral("SaveDialog1")) != nullptr);
  QVERIFY(w.findChild<QFileDialog*>(QStringLiteral("OpenDialog1")) != nullptr);
  QVERIFY(w.findChild<QAction*>(QStringLiteral("Command1")) == w.Command1->menuAction());
  for (const char* handler :
       {"DriveComboBox1Change", "DirectoryListBox1Change", "FileListBox1Change", "Save1Click",
        "ConvertCurrentDir1Click", "SaveLog1Click", "Memo1DblClick", "Help1Click", "About2Click",
        "Button1Click", "Button2Click", "Button3Click", "Button4Click", "Timer1Timer"}) {
    QVERIFY2(w.metaObject()->indexOfSlot(qPrintable(QString::fromLatin1(handler) + "()")) >= 0,
             handler);
  }
  QVERIFY(QMetaObject::invokeMethod(&w, "Help1Click"));
  QCOMPARE(w.Memo1->Lines().size(), 2 + 6);
}

void WindowTest::tabLeavesTheLog() {
  WindowFixture f;
  auto& w = f.Open();
  w.show();
  QVERIFY(QTest::qWaitForWindowActive(&w));
  w.Memo1->setFocus();
  QTest::keyClick(w.Memo1, Qt::Key_Tab);
  QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w.FileListBox1));
  QCOMPARE(w.Memo1->Lines().size(), 2);
  QVERIFY(!w.Memo1->toPlainText().contains(QLatin1Char('\t')));
}

void WindowTest::listsPlainFilesSortedWithoutCase() {
  WindowFixture f;
  for (const char* name : {"b.cel", "A.txt", "C.imag", "a.txt", ".hidden"}) {
    f.Write(QString::fromLatin1(name), {1, 2, 3});
  }
  QDir(f.Path({})).mkdir(QStringLiteral("sub"));
  auto& w = f.Open();
  QCOMPARE(f.Entries(), (QStringList{"A.txt", "a.txt", "b.cel", "C.imag"}));
  // The tree: the chain down to the open directory, then its subdirectory.
  QCOMPARE(w.DirectoryListBox1->item(w.DirectoryListBox1->count() - 1)->text(),
           QStringLiteral("sub"));
  QCOMPARE(w.DirectoryListBox1->item(0)->text(), QStringLiteral("/"));

  // Opening the subdirectory moves both lists and the working directory there.
  auto* sub = w.DirectoryListBox1->item(w.DirectoryListBox1->count() - 1);
  emit w.DirectoryListBox1->itemActivated(sub);
  QCOMPARE(w.DirectoryListBox1->Directory(), f.Path(QStringLiteral("sub")));
  QCOMPARE(w.FileListBox1->Directory(), f.Path(QStringLiteral("sub")));
  QCOMPARE(QDir::currentPath(), f.Path(QStringLiteral("sub")));
  QVERIFY(f.Entries().isEmpty());
  QCOMPARE(w.windowTitle(), kTitle);
}

void WindowTest::selectionShowsPicture_data() {
  QTest::addColumn<QByteArray>("file");
  QTest::addColumn<int>("width");
  QTest::addColumn<int>("height");
  QTest::addColumn<uint>("word");
  auto bytes = [](const Bytes& b) {
    return QByteArray(reinterpret_cast<const char*>(b.data()), b.size());
  };
  // Still pictures come out with red in bits 16-23 on screen.
  QTest::newRow("cel") << bytes(t::SolidCel16(6, 4, 0x7C00)) << 6 << 4 << 0x00F80000u;
  QTest::newRow("imag") << bytes(t::SolidImag(4, 6, 0x03E0)) << 4 << 6 << 0x0000F800u;
  QTest::newRow("banner") << bytes(t::SolidBanner(8, 2, 0x001F)) << 8 << 2 << 0x000000F8u;
  // A stream frame goes over unchanged: R = Y + 2V, G = Y - V, B = Y for U = 0.
  QTest::newRow("stream") << bytes(t::SolidStream(8, 8, 1, {{1, 0x40, 0, 0x10}})) << 8 << 8
                          << 0x00603040u;
}

void WindowTest::selectionShowsPicture() {
  QFETCH(QByteArray, file);
  QFETCH(int, width);
  QFETCH(int, height);
  QFETCH(uint, word);
  WindowFixture f;
  f.Write(QStringLiteral("picture"), Bytes(file.begin(), file.end()));
  auto& w = f.Open();
  QVERIFY(f.Select(QStringLiteral("picture")));
  QCOMPARE(w.windowTitle(), kTitle + f.Path(QStringLiteral("picture")));
  QCOMPARE(w.Image1->Bitmap().Width, width);
  QCOMPARE(w.Image1->Bitmap().Height, height);
  QCOMPARE(w.Unit().FrameBitmap.Width, width);
  for (uint32_t px : f.Image1Words()) QCOMPARE(px & 0x00FFFFFFu, word);
  // On screen: unscaled at the top-left corner.
  const QImage shown = w.Image1->grab().toImage();
  QCOMPARE(shown.pixel(0, 0) & 0x00FFFFFFu, word);
  QCOMPARE(shown.pixel(width - 1, height - 1) & 0x00FFFFFFu, word);
  QVERIFY((shown.pixel(width, height) & 0x00FFFFFFu) != word);
  QVERIFY(!w.Button4->isEnabled());
}

void WindowTest::largePictureShowsTopLeft() {
  WindowFixture f;
  f.Write(QStringLiteral("big.imag"), t::SolidImag(400, 300, 0x7FFF));
  auto& w = f.Open();
  QVERIFY(f.Select(QStringLiteral("big.imag")));
  QCOMPARE(w.Image1->Bitmap().Width, 400);
  const QImage shown = w.Image1->grab().toImage();
  QCOMPARE(shown.size(), QSize(320, 240));
  QCOMPARE(shown.pixel(319, 239) & 0x00FFFFFFu, 0x00F8F8F8u);
}

void WindowTest::reReadEmptiesPictureAreaOnly() {
  WindowFixture f;
  f.Write(QStringLiteral("a.big"), t::BigOf({{1, 2, 3}}));
  f.Write(QStringLiteral("b.cel"), t::SolidCel16(4, 4, 0x7C00));
  f.Write(QStringLiteral("c.txt"), {'h', 'i'});
  auto& w = f.Open();
  // An archive that is no picture: Extract on, picture area empty.
  QVERIFY(f.Select(QStringLiteral("a.big")));
  QVERIFY(w.Button4->isEnabled());
  QVERIFY(w.Image1->Bitmap().Empty());
  QVERIFY(f.Select(QStringLiteral("b.cel")));
  QVERIFY(!w.Button4->isEnabled());
  QVERIFY(!w.Image1->Bitmap().Empty());
  QVERIFY(f.Select(QStringLiteral("c.txt")));
  QVERIFY(w.Image1->Bitmap().Empty());
  QCOMPARE(w.windowTitle(), kTitle + f.Path(QStringLiteral("c.txt")));

  QVERIFY(f.Select(QStringLiteral("b.cel")));
  // A Ctrl-click on the selected entry does not leave the list without a selection.
  w.show();
  QVERIFY(QTest::qWaitForWindowExposed(&w));
  const QRect at = w.FileListBox1->visualItemRect(w.FileListBox1->currentItem());
  QTest::mouseClick(w.FileListBox1->viewport(), Qt::LeftButton, Qt::ControlModifier, at.center());
  QCOMPARE(w.FileListBox1->FileName(), f.Path(QStringLiteral("b.cel")));
  w.DirectoryListBox1->Update();
  QCOMPARE(w.windowTitle(), kTitle);
  QVERIFY(w.Image1->Bitmap().Empty());
  QVERIFY(w.FileListBox1->selectedItems().isEmpty());
  // The picture buffer stays as the last reader left it.
  QCOMPARE(w.Unit().Viewer.picture.PictureWidth, 4);
}

void WindowTest::archiveEnablesExtractAndExtractWritesMembers() {
  WindowFixture f;
  f.Write(QStringLiteral("pack.big"), t::BigOf({{'o', 'n', 'e'}, {'t', 'w', 'o', '!'}}));
  auto& w = f.Open();
  QVERIFY(f.Select(QStringLiteral("pack.big")));
  QVERIFY(w.Button4->isEnabled());
  QTest::mouseClick(w.Button4, Qt::LeftButton);
  QCOMPARE(f.Read(QStringLiteral("ext_pack.big/pack.big.big0")), (Bytes{'o', 'n', 'e'}));
  QCOMPARE(f.Read(QStringLiteral("ext_pack.big/pack.big.big1")), (Bytes{'t', 'w', 'o', '!'}));
  // The lists were read again: the new directory is in the tree, nothing is selected.
  QVERIFY(
      !w.DirectoryListBox1->findItems(QStringLiteral("ext_pack.big"), Qt::MatchExactly).isEmpty());
  QCOMPARE(w.windowTitle(), kTitle);
  QVERIFY(w.Button4->isEnabled());
  QCOMPARE(w.Memo1->Lines().size(), 2);  // success says nothing
  QVERIFY(f.errors.isEmpty());

  // Extract again with nothing selected writes nothing and says so.
  QTest::mouseClick(w.Button4, Qt::LeftButton);
  QCOMPARE(w.Memo1->Lines().last(), QStringLiteral("Nothing to extract: no file is selected."));
}

void WindowTest::extractFailureIsLogged() {
  WindowFixture f;
  f.Write(QStringLiteral("pack.big"), t::BigOf({{'o', 'n', 'e'}}));
  f.Write(QStringLiteral("ext_pack.big"), {'x'});  // a file where the directory must go
  auto& w = f.Open();
  QVERIFY(f.Select(QStringLiteral("pack.big")));
  w.Button4Click();
  QCOMPARE(w.Memo1->Lines().size(), 3);
  QVERIFY(w.Memo1->Lines().last().startsWith(QStringLiteral("Extract failed: ")));
  QCOMPARE(f.Read(QStringLiteral("ext_pack.big")), (Bytes{'x'}));
}

void WindowTest::saveWritesBmp() {
  WindowFixture f;
  // Rows of different colours show the BMP's bottom-up order.
  std::vector<uint16_t> colours = {0x7C00, 0x7C00, 0x001F, 0x001F};
  f.Write(QStringLiteral("TITLE.IMAG"), qm::stillgen::BuildImag(2, 2, colours));
  auto& w = f.Open();
  QVERIFY(f.Select(QStringLiteral("TITLE.IMAG")));
  w.Save1->trigger();
  QCOMPARE(w.Memo1->Lines().last(), QStringLiteral("Cel saved as BMP."));
  const Bytes bmp = f.Read(QStringLiteral("TITLE.IMAG.bmp"));
  QCOMPARE(bmp.size(), size_t{54 + 2 * 2 * 4});
  QCOMPARE(bmp[0], uint8_t{'B'});
  QCOMPARE(bmp[1], uint8_t{'M'});
  QCOMPARE(Le32(bmp, 18), 2u);
  QCOMPARE(Le32(bmp, 22), 2u);
  QCOMPARE(Le32(bmp, 54) & 0xFFFFFFu, 0x0000F8u);  // bottom row first: blue
  QCOMPARE(Le32(bmp, 62) & 0xFFFFFFu, 0xF80000u);  // then the top row: red
}

void WindowTest::saveWithoutPictureWritesNothing() {
  WindowFixture f;
  f.Write(QStringLiteral("a.cel"), t::SolidCel16(4, 4, 0x7C00));
  f.Write(QStringLiteral("b.txt"), {'n', 'o'});
  auto& w = f.Open();
  const QString nothing = QStringLiteral("Nothing to save: no picture is shown.");
  w.Save1Click();  // nothing decoded yet
  QCOMPARE(w.Memo1->Lines().last(), nothing);
  QVERIFY(f.Select(QStringLiteral("b.txt")));  // no reader accepts it
  w.Save1Click();
  QCOMPARE(w.Memo1->Lines().last(), nothing);
  QVERIFY(f.Select(QStringLiteral("a.cel")));
  w.FileListBox1->Update();  // re-read: nothing shown any more
  w.Save1Click();
  QCOMPARE(w.Memo1->Lines().last(), nothing);
  QVERIFY(!QFile::exists(f.Path(QStringLiteral(".bmp"))));
  QVERIFY(!QFile::exists(f.Path(QStringLiteral("b.txt.bmp"))));
  QVERIFY(!QFile::exists(f.Path(QStringLiteral("a.cel.bmp"))));
}

void WindowTest::saveFailureIsLogged() {
  WindowFixture f;
  f.Write(QStringLiteral("a.cel"), t::SolidCel16(4, 4, 0x7C00));
  QDir(f.Path({})).mkdir(QStringLiteral("a.cel.bmp"));  // a directory cannot be replaced
  auto& w = f.Open();
  QVERIFY(f.Select(QStringLiteral("a.cel")));
  w.Save1Click();
  QVERIFY(w.Memo1->Lines().last().startsWith(QStringLiteral("Save failed: ")));
  QVERIFY(QFileInfo(f.Path(QStringLiteral("a.cel.bmp"))).isDir());
  QVERIFY(f.errors.isEmpty());
}

void WindowTest::convertCurrentDir() {
  WindowFixture f;
  f.Write(QStringLiteral("b.imag"), t::SolidImag(2, 2, 0x03E0));
  f.Write(QStringLiteral("A.cel"), t::SolidCel16(4, 4, 0x7C00));
  f.Write(QStringLiteral("notes.txt"), {'n', 'o', 't', 'e'});
  auto& w = f.Open();
  w.ConvertCurrentDir1->trigger();
  const QStringList lines = w.Memo1->Lines();
  QCOMPARE(lines.mid(2), (QStringList{"A.cel - Cel saved as BMP.", "b.imag - Cel saved as BMP."}));
  QCOMPARE(f.Read(QStringLiteral("A.cel.bmp")).size(), size_t{54 + 4 * 4 * 4});
  QCOMPARE(f.Read(QStringLiteral("b.imag.bmp")).size(), size_t{54 + 2 * 2 * 4});
  QVERIFY(!QFile::exists(f.Path(QStringLiteral("notes.txt.bmp"))));
  // The new files are not listed until the list is read again; the picture area keeps the last.
  QCOMPARE(f.Entries().size(), 3);
  QCOMPARE(w.Image1->Bitmap().Width, 2);
  QCOMPARE(w.windowTitle(), kTitle);
  // Save then writes the picture shown, though the last entry showed nothing; with nothing
  // selected its name is just ".bmp" in the working directory.
  w.Save1Click();
  QCOMPARE(w.Memo1->Lines().last(), QStringLiteral("Cel saved as BMP."));
  QCOMPARE(f.Read(QStringLiteral(".bmp")), f.Read(QStringLiteral("b.imag.bmp")));
}

void WindowTest::namesNotInLocaleEncoding() {
  // A name in Windows-1251 bytes (as old archives unpack) is not UTF-8; it is still opened,
  // saved beside itself and converted under its own bytes.
  WindowFixture f;
  const std::string dir = QFile::encodeName(f.Path({})).toStdString();
  const std::string name = "\xC0\xE1.cel";
  {
    const Bytes cel = t::SolidCel16(4, 4, 0x7C00);
    std::ofstream(dir + "/" + name, std::ios::binary)
        .write(reinterpret_cast<const char*>(cel.data()), static_cast<std::streamsize>(cel.size()));
  }
  auto& w = f.Open();
  QCOMPARE(w.FileListBox1->Count(), 1);
  w.FileListBox1->setCurrentRow(0);
  QCOMPARE(w.Image1->Bitmap().Width, 4);
  w.Save1Click();
  QCOMPARE(w.Memo1->Lines().last(), QStringLiteral("Cel saved as BMP."));
  QVERIFY(std::filesystem::exists(dir + "/" + name + ".bmp"));
  std::filesystem::remove(dir + "/" + name + ".bmp");
  w.ConvertCurrentDir1Click();
  QVERIFY(w.Memo1->Lines().last().endsWith(QStringLiteral(" - Cel saved as BMP.")));
  QVERIFY(std::filesystem::exists(dir + "/" + name + ".bmp"));
  // The temporary folder's own clean-up goes through Qt's names and cannot remove these.
  std::filesystem::remove(dir + "/" + name + ".bmp");
  std::filesystem::remove(dir + "/" + name);
}

void WindowTest::longRunHoldsTheWindow() {
  // While a long command runs, its progress dialog cannot be sent away (it has no cancel
  // button), so the window below takes no input and the playback timer stays held.
  WindowFixture f;
  auto& w = f.Open();
  w.show();
  w.Timer1->start();
  {
    qm::app::LongRun run(&w, w.Timer1, QStringLiteral("working"), 10);
    QVERIFY(!w.Timer1->isActive());
    QTest::qWait(700);  // long enough for the dialog to appear
    auto* dialog = w.findChild<QProgressDialog*>();
    QVERIFY(dialog && dialog->isVisible());
    QTest::keyClick(dialog, Qt::Key_Escape);
    dialog->close();
    run.Step(5, 10);
    QVERIFY(dialog->isVisible());
    QCOMPARE(QApplication::activeModalWidget(), static_cast<QWidget*>(dialog));
  }
  QVERIFY(w.Timer1->isActive());
  QVERIFY(w.findChild<QProgressDialog*>() == nullptr);
}

void WindowTest::helpAboutAndDoubleClick() {
  WindowFixture f;
  auto& w = f.Open();
  const QStringList help = {
      "->>>>>>Help.....",
      QString::fromUtf8("See menu - all easy! (я знаю вы во всем сами с усами, зачем вы вообще "
                        "нажали эту кнопочку? :)"),
      "...and if you want clear log memo - do double click...",
      "...and before using this programm, unpak data from 3DO cd-rom (search DISCPEEL from "
      "Harkel or Cubewarden from Velloran)...",
      "...and for STREAMS clic to (>) for frame change, (->) for play, (X) for stop...",
      "...is it all...",
  };
  w.Help1->trigger();
  w.Help1->trigger();
  QStringList lines = w.Memo1->Lines();
  QCOMPARE(lines.size(), 2 + 12);
  QCOMPARE(lines.mid(2, 6), help);
  QCOMPARE(lines.mid(8, 6), help);

  QTest::mouseDClick(w.Memo1->viewport(), Qt::LeftButton);
  QVERIFY(w.Memo1->Lines().isEmpty());

  // About: twenty lines, blanks at either end kept; lines 3, 5 and 6 are ours.
  w.About2->trigger();
  lines = w.Memo1->Lines();
  QCOMPARE(lines.size(), 20);
  QCOMPARE(w.Memo1->toPlainText().split(QLatin1Char('\n')), lines);
  const QStringList fixed = {
      "",
      "->>>>>>About..... Quillmoor 0.0.2 ",
      "Great thanks for help:",
      "means:",
      " + CEL partial support",
      " + IMAG 16-bit support",
      " + BANNERs support",
      " + STREAM CPAK video support",
      " + accessible - Save to BMP",
      "far & near planes:",
      " - full support CEL format",
      " - full support STREAM format",
      " - support archeves of anim and others data",
      " - to AVI converter",
      " - include direct cd-rom & iso explorer",
      " *** up to v.0.0.2: ",
      " +BIG file extraction added ",
  };
  QCOMPARE(lines.mid(0, 2) + lines.mid(3, 1) + lines.mid(6), fixed);
  QVERIFY(lines[4].startsWith(QStringLiteral("    ")) &&
          lines[5].startsWith(QStringLiteral("    ")));
  QVERIFY(lines[2].contains(QStringLiteral("Quillmoor")));

  // A double-click on the box itself, not only on its text area, clears it too.
  QTest::mouseDClick(w.Memo1, Qt::LeftButton);
  QVERIFY(w.Memo1->Lines().isEmpty());
}

void WindowTest::saveLogWritesWindows1251WithCrLf() {
  WindowFixture f;
  auto& w = f.Open();
  w.Memo1DblClick();
  w.Memo1->AddLine(QString::fromUtf8("Я ё ★"));
  w.Memo1->AddLine(QString());
  w.Memo1->AddLine(QString::fromUtf8("end\u00A0"));  // a no-break space has its own byte
  w.SaveLog1->trigger();
  const Bytes expected = {0xDF, ' ', 0xB8, ' ', '?',  '\r', '\n', '\r',
                          '\n', 'e', 'n',  'd', 0xA0, '\r', '\n'};
  QCOMPARE(f.Read(QStringLiteral("log.txt")), expected);

  // Text the user typed goes with the rest, and a line added next starts a line of its own; a
  // break typed last is not a line of its own. A cancelled dialog writes nothing.
  w.Memo1->moveCursor(QTextCursor::End);
  w.Memo1->insertPlainText(QStringLiteral("\ntyped"));
  w.Memo1->AddLine(QStringLiteral("after"));
  w.Memo1->moveCursor(QTextCursor::End);
  w.Memo1->insertPlainText(QStringLiteral("\n"));
  QCOMPARE(w.Memo1->Lines().mid(3), (QStringList{"typed", "after"}));
  w.Memo1->AddLine(QStringLiteral("last"));
  QCOMPARE(w.Memo1->Lines().mid(3), (QStringList{"typed", "after", "last"}));
  f.logPathToChoose.clear();
  w.SaveLog1Click();
  QCOMPARE(f.Read(QStringLiteral("log.txt")), expected);

  // Without a stand-in, SaveDialog1 asks; its answer is the file.
  w.ChooseLogPath = nullptr;
  QTimer::singleShot(0, w.SaveDialog1, [&] {
    w.SaveDialog1->selectFile(f.Path(QStringLiteral("chosen.log")));
    static_cast<QDialog*>(w.SaveDialog1)->accept();
  });
  w.SaveLog1Click();
  QCOMPARE(f.Read(QStringLiteral("chosen.log")).size(), expected.size() + 7 + 7 + 6);
  w.ChooseLogPath = [&f] { return f.logPathToChoose; };

  // A log that cannot be written says so in the log.
  f.logPathToChoose = f.Path(QStringLiteral("no/such/dir/log.txt"));
  w.SaveLog1Click();
  QVERIFY(w.Memo1->Lines().last().startsWith(QStringLiteral("Save Log failed: ")));
}

void WindowTest::cp1251Conversion_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<QByteArray>("bytes");
  QTest::newRow("ascii") << QStringLiteral("Save Log") << QByteArray("Save Log");
  QTest::newRow("cyrillic") << QString::fromUtf8("АяЁё№") << QByteArray("\xC0\xFF\xA8\xB8\xB9");
  QTest::newRow("euro and dashes") << QString::fromUtf8("€–—") << QByteArray("\x88\x96\x97");
  QTest::newRow("missing") << QString::fromUtf8("a中b😀c") << QByteArray("a?b?c");
}

void WindowTest::cp1251Conversion() {
  QFETCH(QString, text);
  QFETCH(QByteArray, bytes);
  QCOMPARE(QByteArray::fromStdString(qm::platform::Utf8ToCp1251(text.toStdString())), bytes);
  // Bytes that are not UTF-8 at all become one "?" each.
  QCOMPARE(qm::platform::Utf8ToCp1251("x\xFF\xC3y"), std::string("x??y"));
}

namespace {

// Gives n ticks; returns the ticks (1-based) at which a frame was drawn, with the frame's colour.
QList<QPair<int, uint>> Ticks(qm::app::TForm1& w, int n) {
  QList<QPair<int, uint>> drawn;
  for (int i = 1; i <= n; ++i) {
    const qint64 before = w.Client->DrawnFrame().cacheKey();
    w.Timer1Timer();
    const QImage& frame = w.Client->DrawnFrame();
    if (!frame.isNull() && frame.cacheKey() != before)
      drawn.append({i, frame.pixel(0, 0) & 0xFFFFFFu});
  }
  return drawn;
}

Bytes FourFrameStream(int32_t frameCount) {
  return t::SolidStream(8, 8, frameCount,
                        {{2, 0x10, 0, 0}, {3, 0x20, 0, 0}, {1, 0x30, 0, 0}, {2, 0x40, 0, 0}});
}

}  // namespace

void WindowTest::playbackCountsDurationsAndFrames() {
  WindowFixture f;
  f.Write(QStringLiteral("film.str"), FourFrameStream(3));
  auto& w = f.Open();
  QVERIFY(f.Select(QStringLiteral("film.str")));
  const auto& s = w.Unit().Viewer.stream;
  QCOMPARE(s.StreamOpen, 1);
  QCOMPARE(s.StreamFrameCount, 3);
  QCOMPARE(w.Image1->Bitmap().Words[0] & 0xFFFFFFu, 0x101010u);

  Ticks(w, 3);  // idle: nothing drawn
  QVERIFY(w.Client->DrawnFrame().isNull());
  w.Button2->click();
  // The first frame stays its 2 ticks, the second 3, the third 1: three frames, then the end.
  const auto drawn = Ticks(w, 8);
  QCOMPARE(drawn, (QList<QPair<int, uint>>{{2, 0x202020u}, {5, 0x303030u}, {6, 0x404040u}}));
  QVERIFY(!w.Image1->isVisibleTo(w.Client));  // hidden until the next tick
  QCOMPARE(s.StreamPlaying, 0);
  QCOMPARE(s.StreamFrameIndex, 0);
  QCOMPARE(w.Client->DrawnFrame().size(), QSize(8, 8));
  // On the window's surface the frame covers (8, 8) to (15, 15) and nothing more.
  const QImage surface = w.Client->grab().toImage();
  QCOMPARE(surface.pixel(8, 8) & 0xFFFFFFu, 0x404040u);
  QCOMPARE(surface.pixel(15, 15) & 0xFFFFFFu, 0x404040u);
  QVERIFY((surface.pixel(16, 8) & 0xFFFFFFu) != 0x404040u);
  QVERIFY((surface.pixel(7, 7) & 0xFFFFFFu) != 0x404040u);
  Ticks(w, 1);
  QVERIFY(w.Image1->isVisibleTo(w.Client));
  QVERIFY(w.Client->DrawnFrame().isNull());  // the picture area covers what was drawn
  QCOMPARE(w.Unit().FrameBitmap.Words[0] >> 24, 0u);
}

void WindowTest::stopAndContinue() {
  WindowFixture f;
  f.Write(QStringLiteral("film.str"), FourFrameStream(3));
  auto& w = f.Open();
  QVERIFY(f.Select(QStringLiteral("film.str")));
  const auto& s = w.Unit().Viewer.stream;
  w.Button2Click();
  QCOMPARE(Ticks(w, 2).size(), 1);
  w.Button3Click();
  QCOMPARE(s.StreamFrameIndex, 1);
  QVERIFY(Ticks(w, 5).isEmpty());
  QVERIFY(w.Image1->isVisibleTo(w.Client));
  // "->" again goes on with the next frame and counts on from 1.
  w.Button2Click();
  const auto drawn = Ticks(w, 10);
  QCOMPARE(drawn, (QList<QPair<int, uint>>{{3, 0x303030u}, {4, 0x404040u}}));
  QCOMPARE(s.StreamPlaying, 0);

  // "->" with no stream open changes nothing on screen, and opening one does not start it.
  w.FileListBox1->Update();
  w.Button2Click();
  f.Write(QStringLiteral("other.str"), FourFrameStream(3));
  w.FileListBox1->Update();
  QVERIFY(f.Select(QStringLiteral("other.str")));
  QCOMPARE(s.StreamPlaying, 0);

  // A film of 0 frames: the first frame's 2 ticks run out, then playback ends with nothing drawn.
  f.Write(QStringLiteral("none.str"), FourFrameStream(0));
  w.FileListBox1->Update();
  QVERIFY(f.Select(QStringLiteral("none.str")));
  w.Button2Click();
  QVERIFY(Ticks(w, 2).isEmpty());
  QCOMPARE(s.StreamPlaying, 0);
  QCOMPARE(s.StreamFrameIndex, 0);
}

void WindowTest::stepAfterReReadShowsFrame() {
  WindowFixture f;
  f.Write(QStringLiteral("film.str"), FourFrameStream(3));
  auto& w = f.Open();
  QVERIFY(f.Select(QStringLiteral("film.str")));
  QTest::mouseClick(w.Button1, Qt::LeftButton);
  QCOMPARE(w.Image1->Bitmap().Words[0] & 0xFFFFFFu, 0x202020u);
  w.DirectoryListBox1->Update();
  QVERIFY(w.Image1->Bitmap().Empty());
  QTest::mouseClick(w.Button1, Qt::LeftButton);
  QVERIFY(f.errors.isEmpty());
  QCOMPARE(w.Image1->Bitmap().Width, 8);
  QCOMPARE(w.Image1->Bitmap().Words[0] & 0xFFFFFFu, 0x303030u);
  QCOMPARE(w.Unit().Viewer.stream.StreamFrameIndex, 0);  // a step is not counted
}

void WindowTest::navigationLeavesPlaybackRunning() {
  WindowFixture f;
  f.Write(QStringLiteral("film.str"), FourFrameStream(-1));  // never ends by itself
  QDir(f.Path({})).mkdir(QStringLiteral("sub"));
  auto& w = f.Open();
  QVERIFY(f.Select(QStringLiteral("film.str")));
  w.Button2Click();
  QCOMPARE(Ticks(w, 2).size(), 1);
  emit w.DirectoryListBox1->itemActivated(
      w.DirectoryListBox1->findItems(QStringLiteral("sub"), Qt::MatchExactly).first());
  QCOMPARE(w.windowTitle(), kTitle);
  const auto& s = w.Unit().Viewer.stream;
  QCOMPARE(s.StreamOpen, 1);
  QCOMPARE(s.StreamPlaying, 1);
  QVERIFY(Ticks(w, 10).size() >= 3);
  QCOMPARE(s.StreamPlaying, 1);
  // A drive pick re-reads both lists the same way.
  w.DriveComboBox1Change();
  QCOMPARE(w.FileListBox1->Directory(), w.DirectoryListBox1->Directory());
  QCOMPARE(w.windowTitle(), kTitle);
  QCOMPARE(s.StreamPlaying, 1);
  QVERIFY(Ticks(w, 10).size() >= 3);
  QVERIFY(f.errors.isEmpty());
}

void WindowTest::platformFailureEndsOnlyTheHandler() {
  WindowFixture f;
  QDir(f.Path({})).mkdir(QStringLiteral("gone"));
  auto& w = f.Open();
  emit w.DirectoryListBox1->itemActivated(
      w.DirectoryListBox1->findItems(QStringLiteral("gone"), Qt::MatchExactly).first());
  QDir(f.Path({})).rmdir(QStringLiteral("gone"));
  // Extract re-reads the lists; the directory has gone, which ends the handler in an error box.
  w.Button4->setEnabled(true);
  QTest::mouseClick(w.Button4, Qt::LeftButton);
  QCOMPARE(f.errors.size(), 1);
  QVERIFY(f.errors.first().contains(QStringLiteral("gone")));
  // The window goes on.
  w.Help1->trigger();
  QCOMPARE(w.Memo1->Lines().size(), 2 + 1 + 6);

  // Memory running out is said in words, not in the name of a C++ type.
  QString said;
  qm::app::RunGuarded([&](const QString& m) { said = m; }, [] { throw std::bad_alloc(); });
  QCOMPARE(said, QStringLiteral("Not enough memory to finish this."));
}

void WindowTest::everySampleShows() {
  // The bundled samples: every picture and stream shows at its size, the archive enables Extract.
  const QString samples = QStringLiteral(QM_SAMPLES_DIR);
  const QStringList files = QDir(samples).entryList(QDir::Files);
  if (files.isEmpty()) QSKIP("no samples yet");
  const QString start = QDir::currentPath();
  QDir::setCurrent(samples);
  {
    qm::app::Unit1 unit;
    qm::app::TForm1 w(unit);
    w.Timer1->stop();
    QStringList errors;
    w.ShowError = [&](const QString& m) { errors << m; };
    for (const QString& file : files) {
      if (file.endsWith(QStringLiteral(".bmp")) || file.endsWith(QStringLiteral(".png"))) continue;
      w.FileListBox1->setCurrentItem(w.FileListBox1->findItems(file, Qt::MatchExactly).first());
      if (file.endsWith(QStringLiteral(".big"))) {
        QVERIFY2(w.Button4->isEnabled(), qPrintable(file));
        continue;
      }
      QVERIFY2(!w.Image1->Bitmap().Empty(), qPrintable(file));
      QCOMPARE(w.Image1->Bitmap().Width, w.Unit().Viewer.picture.PictureWidth);
      QCOMPARE(w.Image1->Bitmap().Height, w.Unit().Viewer.picture.PictureHeight);
    }
    QVERIFY(errors.isEmpty());
  }
  QDir::setCurrent(start);
}

void WindowTest::volumeOfPath_data() {
  QTest::addColumn<QString>("path");
  QTest::addColumn<QString>("volume");
  QTest::newRow("root") << "/"
                        << "/";
  QTest::newRow("on root") << "/home/me"
                           << "/";
  QTest::newRow("mount point") << "/mnt/usb"
                               << "/mnt/usb";
  QTest::newRow("below it") << "/mnt/usb/photos"
                            << "/mnt/usb";
  QTest::newRow("same prefix, other name") << "/mnt/usb2/x"
                                           << "/";
  QTest::newRow("nested mount") << "/mnt/usb/inner/a"
                                << "/mnt/usb/inner";
}

void WindowTest::volumeOfPath() {
  QFETCH(QString, path);
  QFETCH(QString, volume);
  const QStringList volumes{"/", "/mnt/usb", "/mnt/usb/inner"};
  QCOMPARE(qm::app::VolumeOf(path, volumes), volume);
  QCOMPARE(qm::app::MountedVolumes().first(), QStringLiteral("/"));
}

QTEST_MAIN(WindowTest)
#include "window_test.moc"
