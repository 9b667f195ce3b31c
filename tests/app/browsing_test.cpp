// Browsing many files: where the keys go at start, the status line's whole sentence, the
// clipboard, the remembered window, and the picture window as a viewer of the folder.

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFileInfo>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

#include "app/elided_label.h"
#include "app/file_list_box.h"
#include "app/form1.h"
#include "app/image_box.h"
#include "app/log_memo.h"
#include "app/picture_view.h"
#include "app/picture_window.h"
#include "app/thumbnail_grid.h"
#include "tools/still/cel_builder.h"
#include "window_fixture.h"

using qm::app::PictureWindow;
using qm::app::ThumbnailGrid;
using qm::app::testing::Bytes;
using qm::app::testing::WindowFixture;
namespace t = qm::app::testing;
namespace stillgen = qm::stillgen;

namespace {

Bytes FourFrameStream() {
  return t::SolidStream(8, 8, 3,
                        {{2, 0x10, 0, 0}, {3, 0x20, 0, 0}, {1, 0x30, 0, 0}, {2, 0x40, 0, 0}});
}

// 2 x 1, packed 16-bit uncoded: red, then a pixel the cel leaves transparent.
Bytes CelWithAHole() {
  stillgen::CelPicture cel;
  cel.width = 2;
  cel.height = 1;
  cel.bpp = 16;
  cel.coded = false;
  cel.packed = true;
  cel.values = {0x7C00, stillgen::kTransparent};
  return stillgen::BuildCel(cel);
}

// The window shown, `file` selected and the picture window open on it with the keys.
PictureWindow& OpenedOn(WindowFixture& f, const QString& file) {
  f.Form().show();
  if (!f.Select(file)) qFatal("no such fixture file");
  f.Form().PictureWindow1->trigger();
  if (!QTest::qWaitForWindowActive(f.Form().Picture1)) qFatal("the picture window is not active");
  return *f.Form().Picture1;
}

}  // namespace

class BrowsingTest : public QObject {
  Q_OBJECT

 private slots:
  void startsWithTheKeysOnTheGivenFile();
  void statusLineKeepsItsWholeSentence();
  void copiesThePictureWithItsHoles();
  void remembersSizeAndPlace();
  void pictureWindowGoesThroughTheFolder();
  void pictureWindowZoomsAboutThePointer();
  void pictureWindowPlaysAndGoesFullScreen();
  void thumbnailsOfTheFolder();
};

void BrowsingTest::startsWithTheKeysOnTheGivenFile() {
  WindowFixture f;
  f.Write(QStringLiteral("a.cel"), t::SolidCel16(4, 4, 0x7C00));
  f.Write(QStringLiteral("film.str"), FourFrameStream());
  auto& w = f.Open();
  w.show();
  QVERIFY(QTest::qWaitForWindowActive(&w));
  // Without a file the log has the keys, first in the tab order.
  QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w.Memo1));
  w.OpenPath(f.Path(QStringLiteral("film.str")));
  QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w.FileListBox1));
  // So Space plays at once, and Up moves to the file before.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
  QCOMPARE(w.Unit().Viewer.stream.StreamPlaying, 1);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
  QCOMPARE(w.FileListBox1->FileName(), f.Path(QStringLiteral("a.cel")));
}

void BrowsingTest::statusLineKeepsItsWholeSentence() {
  WindowFixture f;
  auto& w = f.Open();
  w.show();
  QVERIFY(QTest::qWaitForWindowExposed(&w));
  const QString sentence = QStringLiteral("title.imag: not shown: ") +
                           QString(200, QLatin1Char('x')) +
                           QStringLiteral(" to read its VDL colour tables");
  w.OpenPath(sentence);  // a missing path: its sentence is as long as the path
  const QString said = QStringLiteral("No such file or folder: ") + sentence;
  QCOMPARE(w.StatusText(), said);
  QCOMPARE(w.StatusLine->toolTip(), said);
  // The line shows what fits and marks the cut; the tooltip has the rest.
  const QString shown = w.StatusLine->ShownText();
  QVERIFY2(shown.endsWith(QChar(0x2026)), qPrintable(shown));
  QVERIFY(shown.size() < said.size());
  QVERIFY(said.startsWith(shown.chopped(1)));
  // A short one shows whole.
  w.OpenPath(QStringLiteral("x"));
  QCOMPARE(w.StatusLine->ShownText(), QStringLiteral("No such file or folder: x"));
}

void BrowsingTest::copiesThePictureWithItsHoles() {
  WindowFixture f;
  f.Write(QStringLiteral("hole.cel"), CelWithAHole());
  auto& w = f.Open();
  w.show();
  QVERIFY(QTest::qWaitForWindowActive(&w));
  QGuiApplication::clipboard()->clear();
  QVERIFY(f.Select(QStringLiteral("hole.cel")));
  w.FileListBox1->setFocus();
  QTest::keyClick(w.FileListBox1, Qt::Key_C, Qt::ControlModifier);
  const QImage copied = QGuiApplication::clipboard()->image();
  QCOMPARE(copied.size(), QSize(2, 1));
  QCOMPARE(copied.pixel(0, 0), 0xFFF80000u);
  QCOMPARE(qAlpha(copied.pixel(1, 0)), 0);
  // The picture window copies the same.
  QGuiApplication::clipboard()->clear();
  w.PictureWindow1->trigger();
  QVERIFY(QTest::qWaitForWindowActive(w.Picture1));
  QTest::keyClick(w.Picture1, Qt::Key_C, Qt::ControlModifier);
  QCOMPARE(QGuiApplication::clipboard()->image().pixel(0, 0), 0xFFF80000u);
  // The log keeps Ctrl+C for its own text.
  w.activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&w));
  w.Memo1->setFocus();
  w.Memo1->selectAll();
  QTest::keyClick(w.Memo1, Qt::Key_C, Qt::ControlModifier);
  QVERIFY(QGuiApplication::clipboard()->image().isNull());
  QCOMPARE(QGuiApplication::clipboard()->text(), w.Memo1->toPlainText());
}

void BrowsingTest::remembersSizeAndPlace() {
  WindowFixture f;
  f.settingsFile = f.Path(QStringLiteral("settings.conf"));
  auto* w = &f.Open();
  const QSize first = w->size();
  w->resize(first + QSize(120, 80));
  w->move(60, 40);
  w = &f.Open();  // the next run
  QCOMPARE(w->size(), first + QSize(120, 80));
  QCOMPARE(w->pos(), QPoint(60, 40));
}

void BrowsingTest::pictureWindowGoesThroughTheFolder() {
  WindowFixture f;
  f.Write(QStringLiteral("a.cel"), t::SolidCel16(4, 4, 0x7C00));
  f.Write(QStringLiteral("b.txt"), {1, 2, 3});
  f.Write(QStringLiteral("c.cel"), t::SolidCel16(2, 2, 0x001F));
  auto& w = f.Open();
  w.show();
  w.PictureWindow1->trigger();
  PictureWindow& p = *w.Picture1;
  QVERIFY(QTest::qWaitForWindowActive(&p));
  auto* viewport = p.findChild<QScrollArea*>()->viewport();
  const auto wheel = [&](int notch) {
    QWheelEvent turn(QPointF(5, 5), viewport->mapToGlobal(QPointF(5, 5)), {}, QPoint(0, notch),
                     Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(viewport, &turn);
  };
  const auto current = [&] { return QFileInfo(w.FileListBox1->FileName()).fileName(); };
  // Nothing selected: forward starts at the first file; back goes nowhere.
  QTest::keyClick(&p, Qt::Key_PageUp);
  QCOMPARE(current(), QString());
  QTest::keyClick(&p, Qt::Key_PageDown);
  QCOMPARE(current(), QStringLiteral("a.cel"));
  QCOMPARE(p.View()->Picture().size(), QSize(4, 4));
  // A file that is no picture is passed through like the others; the main list follows.
  QTest::keyClick(&p, Qt::Key_PageDown);
  QCOMPARE(current(), QStringLiteral("b.txt"));
  QCOMPARE(p.StatusText(), QStringLiteral("No picture shown"));
  // The wheel towards oneself goes on, half a notch does nothing, away goes back.
  wheel(-120);
  QCOMPARE(current(), QStringLiteral("c.cel"));
  QCOMPARE(p.View()->Picture().pixel(1, 1), 0xFF0000F8u);
  QTest::keyClick(&p, Qt::Key_PageDown);  // the last stays
  QCOMPARE(current(), QStringLiteral("c.cel"));
  wheel(60);
  QCOMPARE(current(), QStringLiteral("c.cel"));
  wheel(60);
  QCOMPARE(current(), QStringLiteral("b.txt"));
  QVERIFY(p.isActiveWindow());  // the keys stay with the picture window
  QVERIFY(f.errors.isEmpty());
}

void BrowsingTest::pictureWindowZoomsAboutThePointer() {
  // 120 x 120, every pixel its own colour.
  QImage picture(120, 120, QImage::Format_ARGB32);
  for (int y = 0; y < 120; ++y) {
    for (int x = 0; x < 120; ++x) picture.setPixel(x, y, qRgb(x * 2, y * 2, 128));
  }
  PictureWindow p(nullptr, nullptr);
  p.resize(200, 200);
  p.Show(picture, QStringLiteral("test"));
  p.SetZoom(1);
  p.show();
  QVERIFY(QTest::qWaitForWindowExposed(&p));
  auto* viewport = p.findChild<QScrollArea*>()->viewport();
  const auto colourAt = [&](QPoint at) { return viewport->grab().toImage().pixel(at); };
  for (const QPoint at : {QPoint(viewport->width() / 2 + 13, viewport->height() / 2 + 7),
                          QPoint(viewport->width() / 2 - 9, viewport->height() / 2 - 15)}) {
    // Larger than the window from the start, so that no zoom centres it.
    p.SetZoom(2);
    p.findChild<QScrollArea*>()->horizontalScrollBar()->setValue(30);
    p.findChild<QScrollArea*>()->verticalScrollBar()->setValue(50);
    const QRgb before = colourAt(at);
    for (int notch = 0; notch < 3; ++notch) {
      QWheelEvent turn(at, viewport->mapToGlobal(at), {}, QPoint(0, 120), Qt::NoButton,
                       Qt::ControlModifier, Qt::NoScrollPhase, false);
      QApplication::sendEvent(viewport, &turn);
    }
    QCOMPARE(p.Zoom(), 5);
    QCOMPARE(colourAt(at), before);
  }
}

void BrowsingTest::pictureWindowPlaysAndGoesFullScreen() {
  WindowFixture f;
  f.Write(QStringLiteral("film.str"), FourFrameStream());
  auto& w = f.Open();
  PictureWindow& p = OpenedOn(f, QStringLiteral("film.str"));
  QTest::keyClick(&p, Qt::Key_Period);
  QVERIFY(p.StatusText().endsWith(QStringLiteral("frame 2 of 4 at 0.02 s")));
  QTest::keyClick(&p, Qt::Key_Space);
  QCOMPARE(w.Unit().Viewer.stream.StreamPlaying, 1);
  QTest::keyClick(&p, Qt::Key_Space);
  QCOMPARE(w.Unit().Viewer.stream.StreamPlaying, 0);
  // F and F11 toggle full screen; Escape leaves it, then closes.
  QTest::keyClick(&p, Qt::Key_F);
  QVERIFY(p.windowState().testFlag(Qt::WindowFullScreen));
  QTest::keyClick(&p, Qt::Key_F11);
  QVERIFY(!p.windowState().testFlag(Qt::WindowFullScreen));
  QTest::keyClick(&p, Qt::Key_F11);
  QTest::keyClick(&p, Qt::Key_Escape);
  QVERIFY(!p.windowState().testFlag(Qt::WindowFullScreen));
  QVERIFY(p.isVisible());
  QTest::keyClick(&p, Qt::Key_Escape);
  QVERIFY(!p.isVisible());
}

void BrowsingTest::thumbnailsOfTheFolder() {
  WindowFixture f;
  f.Write(QStringLiteral("a.cel"), t::SolidCel16(4, 4, 0x7C00));
  f.Write(QStringLiteral("big.imag"), t::SolidImag(320, 240, 0x03E0));
  f.Write(QStringLiteral("film.str"), FourFrameStream());
  f.Write(QStringLiteral("notes.txt"), {1, 2, 3});
  QDir(f.Path({})).mkdir(QStringLiteral("more"));
  f.Write(QStringLiteral("more/b.cel"), t::SolidCel16(2, 2, 0x001F));
  auto& w = f.Open();
  PictureWindow& p = OpenedOn(f, QStringLiteral("film.str"));
  QTest::keyClick(&p, Qt::Key_G, Qt::ControlModifier);
  ThumbnailGrid& grid = *p.Thumbnails;
  QVERIFY(grid.isVisible());
  QCOMPARE(grid.Count(), 4);
  QCOMPARE(grid.Name(grid.CurrentRow()), QStringLiteral("film.str"));
  QTRY_COMPARE(grid.Pending(), 0);
  // A picture that fits its tile stays at 1x, a larger one is scaled down to the tile, a film
  // shows its first frame.
  QCOMPARE(grid.Tile(0).size(), QSize(4, 4));
  QCOMPARE(grid.Tile(0).pixel(3, 3), 0xFFF80000u);
  QCOMPARE(grid.Tile(1).size(), QSize(160, 120));
  QCOMPARE(grid.Tile(2).size(), QSize(8, 8));
  QCOMPARE(grid.Tile(2).pixel(0, 0), 0xFF101010u);
  QVERIFY(!grid.Tile(3).isNull());  // says what the file is instead
  // On the screen the cel's tile is its 16 pixels, as a 4 x 4 block.
  const QImage screen = grid.viewport()->grab().toImage();
  const QRect tile = grid.visualRect(grid.model()->index(0, 0));
  QRect red;
  for (int y = tile.top(); y <= tile.bottom(); ++y) {
    for (int x = tile.left(); x <= tile.right(); ++x) {
      if ((screen.pixel(x, y) & 0xFFFFFFu) == 0xF80000u) red |= QRect(x, y, 1, 1);
    }
  }
  QCOMPARE(red.size(), QSize(4, 4));
  // Enter opens a tile: the main list selects it and the picture comes back.
  grid.SetCurrentRow(0);
  QTest::keyClick(&grid, Qt::Key_Return);
  QVERIFY(!grid.isVisible());
  QCOMPARE(w.FileListBox1->FileName(), f.Path(QStringLiteral("a.cel")));
  QCOMPARE(p.View()->Picture().size(), QSize(4, 4));
  // The tiles are kept: shown again, none is made anew.
  QTest::keyClick(&p, Qt::Key_G, Qt::ControlModifier);
  QCOMPARE(grid.Pending(), 0);
  QCOMPARE(grid.CurrentRow(), 0);
  // They follow the lists to another folder.
  w.OpenPath(f.Path(QStringLiteral("more")));
  QCOMPARE(grid.Count(), 1);
  QTRY_COMPARE(grid.Pending(), 0);
  QCOMPARE(grid.Tile(0).size(), QSize(2, 2));
  QTest::keyClick(&grid, Qt::Key_Escape);
  QVERIFY(!grid.isVisible());
  QVERIFY(p.isVisible());
  QVERIFY(f.errors.isEmpty());
}

QTEST_MAIN(BrowsingTest)
#include "browsing_test.moc"
