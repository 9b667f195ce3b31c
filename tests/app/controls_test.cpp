// What the window adds around its plain controls: keys, growing, the path argument, drops
// and the Options menu. The plain controls themselves are window_test's.

#include <QAction>
#include <QApplication>
#include <QDropEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <QUrl>

#include "app/client_area.h"
#include "app/command_line.h"
#include "app/directory_list_box.h"
#include "app/drive_combo_box.h"
#include "app/file_list_box.h"
#include "app/form1.h"
#include "app/image_box.h"
#include "app/log_memo.h"
#include "window_fixture.h"

using qm::app::testing::Bytes;
using qm::app::testing::WindowFixture;
namespace t = qm::app::testing;

namespace {

const QString kTitle = QStringLiteral("Quillmoor 0.0.2 ");

Bytes FourFrameStream() {
  return t::SolidStream(8, 8, 3,
                        {{2, 0x10, 0, 0}, {3, 0x20, 0, 0}, {1, 0x30, 0, 0}, {2, 0x40, 0, 0}});
}

uint32_t ShownWord(qm::app::TForm1& w) { return w.Image1->Bitmap().Words.at(0) & 0xFFFFFFu; }

}  // namespace

class ControlsTest : public QObject {
  Q_OBJECT

 private slots:
  void keys();
  void growsButNeverShrinksBelowItsSize();
  void commandLine_data();
  void commandLine();
  void openPath();
  void drops();
  void extendedReadingIsRemembered();
  void statusLineSummaries();
};

void ControlsTest::keys() {
  WindowFixture f;
  f.Write(QStringLiteral("film.str"), FourFrameStream());
  auto& w = f.Open();
  w.show();
  QVERIFY(QTest::qWaitForWindowActive(&w));
  QVERIFY(f.Select(QStringLiteral("film.str")));
  const auto& s = w.Unit().Viewer.stream;
  w.FileListBox1->setFocus();

  // Space plays and stops; Right and "." step.
  QTest::keyClick(w.FileListBox1, Qt::Key_Space);
  QCOMPARE(s.StreamPlaying, 1);
  QTest::keyClick(w.FileListBox1, Qt::Key_Space);
  QCOMPARE(s.StreamPlaying, 0);
  QCOMPARE(ShownWord(w), 0x101010u);
  QTest::keyClick(w.FileListBox1, Qt::Key_Right);
  QCOMPARE(ShownWord(w), 0x202020u);
  QTest::keyClick(w.FileListBox1, Qt::Key_Period);
  QCOMPARE(ShownWord(w), 0x303030u);
  QCOMPARE(w.FileListBox1->FileName(), f.Path(QStringLiteral("film.str")));  // still selected

  // A focused button keeps Space for its own click: ">" steps, nothing plays.
  w.Button1->setFocus();
  QTest::keyClick(w.Button1, Qt::Key_Space);
  QCOMPARE(ShownWord(w), 0x404040u);
  QCOMPARE(s.StreamPlaying, 0);
  // The log types the keys it types with.
  w.Memo1->setFocus();
  w.Memo1->moveCursor(QTextCursor::End);
  QTest::keyClicks(w.Memo1, QStringLiteral(" ."));
  QVERIFY(w.Memo1->Lines().last().endsWith(QStringLiteral(" .")));
  QCOMPARE(s.StreamPlaying, 0);
  QCOMPARE(ShownWord(w), 0x404040u);

  // Ctrl+S saves, F1 is Help, Alt+C opens Command.
  w.FileListBox1->setFocus();
  QTest::keyClick(w.FileListBox1, Qt::Key_S, Qt::ControlModifier);
  QCOMPARE(w.Memo1->Lines().last(), QStringLiteral("Cel saved as BMP."));
  QCOMPARE(f.Read(QStringLiteral("film.str.bmp")).size(), size_t{54 + 8 * 8 * 4});
  QTest::keyClick(w.FileListBox1, Qt::Key_F1);
  QCOMPARE(w.Memo1->Lines().last(), QStringLiteral("...is it all..."));
  QTest::keyClick(w.FileListBox1, Qt::Key_C, Qt::AltModifier);
  QTRY_VERIFY(w.Command1->isVisible());
  w.Command1->hide();
  QVERIFY(f.errors.isEmpty());
}

void ControlsTest::growsButNeverShrinksBelowItsSize() {
  WindowFixture f;
  auto& w = f.Open();
  w.show();
  QVERIFY(QTest::qWaitForWindowExposed(&w));
  QCOMPARE(w.Client->size(), QSize(700, 564));
  const QList<QWidget*> fixed = {w.Image1, w.Button1, w.Button2, w.Button3, w.Button4};
  QList<QRect> places;
  for (QWidget* c : fixed) places << c->geometry();

  w.resize(w.size() + QSize(200, 150));
  QTRY_COMPARE(w.Client->size(), QSize(900, 714));
  for (int i = 0; i < fixed.size(); ++i) QCOMPARE(fixed[i]->geometry(), places[i]);
  // The log and the lists take the room, side by side and in the client area, overlapping
  // nothing.
  QCOMPARE(w.Memo1->geometry(), QRect(8, 264, 485, 439));
  const QList<QWidget*> grown = {w.Memo1, w.DriveComboBox1, w.DirectoryListBox1, w.FileListBox1};
  for (QWidget* a : grown) {
    QVERIFY(w.Client->rect().contains(a->geometry()));
    QCOMPARE(a->geometry().bottom() == 563 + 150 - 11 || a != w.FileListBox1, true);
    for (QWidget* b : fixed + grown) {
      if (a != b) QVERIFY2(!a->geometry().intersects(b->geometry()), qPrintable(a->objectName()));
    }
  }
  QCOMPARE(w.FileListBox1->geometry().right(), w.DriveComboBox1->geometry().right());
  QCOMPARE(w.DirectoryListBox1->geometry().height(), 201 + 50);

  // Back at the plain size (or asked for less) every control is where it was laid out.
  w.resize(300, 200);
  QTRY_COMPARE(w.Client->size(), QSize(700, 564));
  QCOMPARE(w.Memo1->geometry(), QRect(8, 264, 385, 289));
  QCOMPARE(w.FileListBox1->geometry(), QRect(400, 240, 289, 313));
  QCOMPARE(w.DirectoryListBox1->geometry(), QRect(400, 32, 289, 201));
  QCOMPARE(w.DriveComboBox1->geometry(), QRect(400, 8, 289, 19));
}

void ControlsTest::commandLine_data() {
  QTest::addColumn<QStringList>("arguments");
  QTest::addColumn<QString>("path");
  QTest::addColumn<int>("status");  // -1: the window opens
  QTest::newRow("none") << QStringList{"quillmoor"} << QString() << -1;
  QTest::newRow("a path") << QStringList{"quillmoor", "art/title.cel"} << "art/title.cel" << -1;
  QTest::newRow("after --") << QStringList{"quillmoor", "--", "-odd"} << "-odd" << -1;
  QTest::newRow("help") << QStringList{"quillmoor", "--help"} << QString() << 0;
  QTest::newRow("version") << QStringList{"quillmoor", "--version"} << QString() << 0;
  QTest::newRow("two paths") << QStringList{"quillmoor", "a", "b"} << QString() << 2;
  QTest::newRow("unknown option") << QStringList{"quillmoor", "--bogus"} << QString() << 2;
}

void ControlsTest::commandLine() {
  QFETCH(QStringList, arguments);
  QFETCH(QString, path);
  QFETCH(int, status);
  const qm::app::CommandLine line = qm::app::ReadCommandLine(arguments);
  QCOMPARE(line.path, path);
  QCOMPARE(line.exit ? line.status : -1, status);
  if (line.exit) {
    const QString said = status == 2                    ? QStringLiteral("usage: quillmoor [PATH]")
                         : arguments.last() == "--help" ? QStringLiteral("[PATH]")
                                                        : QStringLiteral("quillmoor 0.0.2");
    QVERIFY2(line.text.contains(said), qPrintable(line.text));
  }
  QCOMPARE(line.toStderr, status == 2);
}

void ControlsTest::openPath() {
  WindowFixture f;
  QDir(f.Path({})).mkpath(QStringLiteral("art"));
  f.Write(QStringLiteral("art/title.cel"), t::SolidCel16(4, 4, 0x7C00));
  f.Write(QStringLiteral("art/.hidden.cel"), t::SolidCel16(4, 4, 0x7C00));
  auto& w = f.Open();
  // A file: its folder in both lists, the file selected and shown.
  w.OpenPath(f.Path(QStringLiteral("art/title.cel")));
  QCOMPARE(w.DirectoryListBox1->Directory(), f.Path(QStringLiteral("art")));
  QCOMPARE(w.FileListBox1->Directory(), f.Path(QStringLiteral("art")));
  QCOMPARE(w.windowTitle(), kTitle + f.Path(QStringLiteral("art/title.cel")));
  QCOMPARE(w.Image1->Bitmap().Width, 4);
  // A folder, given relative to the working directory: opened, nothing selected.
  w.OpenPath(QStringLiteral(".."));
  QCOMPARE(w.FileListBox1->Directory(), f.Path({}));
  QCOMPARE(w.windowTitle(), kTitle);
  QVERIFY(w.FileListBox1->selectedItems().isEmpty());
  // What cannot be shown in the lists is said in the status line; the lists stay.
  w.OpenPath(f.Path(QStringLiteral("missing.cel")));
  QCOMPARE(w.StatusText(), "No such file or folder: " + f.Path(QStringLiteral("missing.cel")));
  w.OpenPath(f.Path(QStringLiteral("art/.hidden.cel")));
  QVERIFY(w.StatusText().startsWith(QStringLiteral(".hidden.cel is not in the list")));
  QCOMPARE(w.FileListBox1->Directory(), f.Path(QStringLiteral("art")));
  QVERIFY(f.errors.isEmpty());
}

void ControlsTest::drops() {
  WindowFixture f;
  QDir(f.Path({})).mkpath(QStringLiteral("art"));
  f.Write(QStringLiteral("art/title.cel"), t::SolidCel16(4, 4, 0x7C00));
  auto& w = f.Open();
  auto drop = [&](const QMimeData& mime) {
    QDragEnterEvent enter(QPoint(50, 50), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&w, &enter);
    if (!enter.isAccepted()) return false;
    QDropEvent dropped(QPointF(50, 50), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&w, &dropped);
    return dropped.isAccepted();
  };
  QMimeData file;
  file.setUrls({QUrl::fromLocalFile(f.Path(QStringLiteral("art/title.cel")))});
  QVERIFY(drop(file));
  QCOMPARE(w.windowTitle(), kTitle + f.Path(QStringLiteral("art/title.cel")));
  QCOMPARE(w.Image1->Bitmap().Width, 4);
  QMimeData folder;
  folder.setUrls({QUrl::fromLocalFile(f.Path({}))});
  QVERIFY(drop(folder));
  QCOMPARE(w.FileListBox1->Directory(), f.Path({}));
  // Text and remote addresses are not taken, and the log takes no drops at all: a dropped
  // file is not pasted into it.
  QMimeData text;
  text.setText(QStringLiteral("title.cel"));
  QVERIFY(!drop(text));
  QMimeData remote;
  remote.setUrls({QUrl(QStringLiteral("https://example.org/title.cel"))});
  QVERIFY(!drop(remote));
  QVERIFY(!w.Memo1->acceptDrops() && !w.Memo1->viewport()->acceptDrops());
  QCOMPARE(w.Memo1->Lines().size(), 2);
}

void ControlsTest::extendedReadingIsRemembered() {
  WindowFixture f;
  f.settingsFile = f.Path(QStringLiteral("settings/quillmoor.conf"));
  f.Write(QStringLiteral("a.cel"), t::SolidCel16(4, 4, 0x7C00));
  auto* w = &f.Open();
  QCOMPARE(w->Options1->actions(), (QList<QAction*>{w->ExtendedReading1, w->PictureWindow1}));
  QVERIFY(w->ExtendedReading1->isCheckable());
  QVERIFY(!w->ExtendedReading1->isChecked());
  QVERIFY(!w->Unit().Viewer.extended);
  QVERIFY(f.Select(QStringLiteral("a.cel")));
  w->ExtendedReading1->trigger();
  QVERIFY(w->Unit().Viewer.extended);
  QVERIFY(w->ExtendedReading1->isChecked());
  // The selected file is read again under the switch: still selected and shown.
  QCOMPARE(w->windowTitle(), kTitle + f.Path(QStringLiteral("a.cel")));
  QCOMPARE(w->Image1->Bitmap().Width, 4);
  QCOMPARE(w->Memo1->Lines().size(), 2);

  // The next run starts with it on, then off again once it is turned off.
  w = &f.Open();
  QVERIFY(w->Unit().Viewer.extended);
  QVERIFY(w->ExtendedReading1->isChecked());
  w->ExtendedReading1->trigger();
  w = &f.Open();
  QVERIFY(!w->Unit().Viewer.extended);
  QVERIFY(!w->ExtendedReading1->isChecked());
  QVERIFY(QFile::exists(f.settingsFile));
}

void ControlsTest::statusLineSummaries() {
  WindowFixture f;
  f.Write(QStringLiteral("b.imag"), t::SolidImag(2, 2, 0x03E0));
  f.Write(QStringLiteral("A.cel"), t::SolidCel16(4, 4, 0x7C00));
  f.Write(QStringLiteral("notes.txt"), {'n', 'o', 't', 'e'});
  f.Write(QStringLiteral("pack.big"), t::BigOf({{'o', 'n', 'e'}, {'t', 'w', 'o'}}));
  auto& w = f.Open();
  QCOMPARE(w.StatusText(), QString());
  w.ConvertCurrentDir1->trigger();
  QCOMPARE(w.StatusText(), QStringLiteral("2 pictures saved, 2 files were not pictures"));
  // The log keeps exactly its lines.
  QCOMPARE(w.Memo1->Lines().mid(2),
           (QStringList{"A.cel - Cel saved as BMP.", "b.imag - Cel saved as BMP."}));
  QVERIFY(f.Select(QStringLiteral("pack.big")));
  w.Button4->click();
  // Every entry is written, the index block too (as "list" numbers them).
  QCOMPARE(w.StatusText(), QStringLiteral("3 members extracted into ext_pack.big"));
  QCOMPARE(w.Memo1->Lines().size(), 4);
  // A selection says what the file is; a re-read, which selects nothing, clears it.
  QVERIFY(f.Select(QStringLiteral("A.cel")));
  QVERIFY(w.StatusText().startsWith(QStringLiteral("A.cel: cel, 4 x 4")));
  w.FileListBox1->Update();
  QCOMPARE(w.StatusText(), QString());
}

QTEST_MAIN(ControlsTest)
#include "controls_test.moc"
