// The picture window: whole-pixel zoom and the checkerboard, following what is current through
// selection, stepping, playing and stopping, its keys, and what it remembers.

#include "app/picture_window.h"

#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "app/client_area.h"
#include "app/file_list_box.h"
#include "app/form1.h"
#include "app/image_box.h"
#include "app/picture_view.h"
#include "tools/still/cel_builder.h"
#include "window_fixture.h"

using qm::app::PictureWindow;
using qm::app::testing::Bytes;
using qm::app::testing::WindowFixture;
namespace t = qm::app::testing;
namespace stillgen = qm::stillgen;

namespace {

// 3 x 2, packed 16-bit uncoded: red, green, a transparent pixel; blue, white, black.
Bytes CelWithAHole() {
  stillgen::CelPicture cel;
  cel.width = 3;
  cel.height = 2;
  cel.bpp = 16;
  cel.coded = false;
  cel.packed = true;
  cel.values = {0x7C00, 0x03E0, stillgen::kTransparent, 0x001F, 0x7FFF, 0x0000};
  return stillgen::BuildCel(cel);
}

// What the cel's pixels come out as on screen; 0 for the hole.
const QRgb kCelPixels[2][3] = {{0xF80000, 0x00F800, 0}, {0x0000F8, 0xF8F8F8, 0x000000}};

Bytes FourFrameStream() {
  return t::SolidStream(8, 8, 3,
                        {{2, 0x10, 0, 0}, {3, 0x20, 0, 0}, {1, 0x30, 0, 0}, {2, 0x40, 0, 0}});
}

// The same film with its frames at these times on the 240 Hz stream clock.
Bytes Timed(Bytes film, const std::vector<uint32_t>& times) {
  const auto word = [&](size_t at) {
    return uint32_t{film.at(at)} << 24 | uint32_t{film.at(at + 1)} << 16 |
           uint32_t{film.at(at + 2)} << 8 | film.at(at + 3);
  };
  size_t frame = 0;
  for (size_t at = word(4); at + 20 <= film.size() && word(at + 4) > 0; at += word(at + 4)) {
    if (word(at + 16) != 0x46524D45u || frame == times.size()) continue;  // "FRME"
    for (int i = 0; i < 4; ++i)
      film[at + 8 + i] = static_cast<uint8_t>(times[frame] >> (24 - 8 * i));
    ++frame;
  }
  return film;
}

QImage Shown(const PictureWindow& p) { return p.View()->grab().toImage(); }

QRgb Rgb(const QImage& image, int x, int y) { return image.pixel(x, y) & 0xFFFFFFu; }

}  // namespace

class PictureWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void wholePixelsOverACheckerboard();
  void followsWhatIsCurrent();
  void opensByKeyAndDoubleClick();
  void zoomKeysAndMemory();
  void framesTimedByTheStreamClock();
};

void PictureWindowTest::framesTimedByTheStreamClock() {
  WindowFixture f;
  f.Write(QStringLiteral("film.str"), Timed(FourFrameStream(), {0, 24, 72, 96}));
  auto& w = f.Open();
  w.ExtendedReading1->trigger();
  QVERIFY(f.Select(QStringLiteral("film.str")));
  w.PictureWindow1Click();
  PictureWindow& p = *w.Picture1;
  QVERIFY2(p.StatusText().endsWith(QStringLiteral("frame 1 of 4 at 0.00 s")),
           qPrintable(p.StatusText()));
  w.Button1->click();
  QVERIFY(p.StatusText().endsWith(QStringLiteral("frame 2 of 4 at 0.10 s")));
  w.Button1->click();
  QVERIFY2(p.StatusText().endsWith(QStringLiteral("frame 3 of 4 at 0.30 s")),
           qPrintable(p.StatusText()));
  // Without the switch the same film is timed by its durations, 10 ms a tick.
  w.ExtendedReading1->trigger();
  w.Button1->click();
  QVERIFY2(p.StatusText().endsWith(QStringLiteral("frame 2 of 4 at 0.02 s")),
           qPrintable(p.StatusText()));
}

void PictureWindowTest::wholePixelsOverACheckerboard() {
  WindowFixture f;
  f.Write(QStringLiteral("hole.cel"), CelWithAHole());
  auto& w = f.Open();
  QVERIFY(f.Select(QStringLiteral("hole.cel")));
  w.PictureWindow1->trigger();
  PictureWindow& p = *w.Picture1;
  QVERIFY(p.isVisible());
  for (int zoom : {1, 3}) {
    p.SetZoom(zoom);
    const QImage shown = Shown(p);
    QCOMPARE(shown.size(), QSize(3 * zoom, 2 * zoom));
    for (int y = 0; y < shown.height(); ++y) {
      for (int x = 0; x < shown.width(); ++x) {
        const QRgb want = kCelPixels[y / zoom][x / zoom];
        if (x / zoom == 2 && y / zoom == 0) {
          // The hole shows the checkerboard's grey, not the cel's black.
          QVERIFY2(Rgb(shown, x, y) == 0xCCCCCCu || Rgb(shown, x, y) == 0x999999u,
                   qPrintable(QStringLiteral("%1,%2").arg(x).arg(y)));
        } else {
          QCOMPARE(Rgb(shown, x, y), want);
        }
      }
    }
  }
  // The checkerboard's squares alternate every 8 screen pixels.
  QImage clear(4, 4, QImage::Format_ARGB32);
  clear.fill(0u);
  const QImage board = qm::app::ZoomedPicture(clear, 8);
  QVERIFY(Rgb(board, 0, 0) != Rgb(board, 8, 0));
  QCOMPARE(Rgb(board, 0, 0), Rgb(board, 8, 8));
  QCOMPARE(Rgb(board, 7, 7), Rgb(board, 0, 0));
  QVERIFY(p.StatusText().startsWith(QStringLiteral("hole.cel, cel, 3 x 2")));
}

void PictureWindowTest::followsWhatIsCurrent() {
  WindowFixture f;
  f.Write(QStringLiteral("film.str"), FourFrameStream());
  f.Write(QStringLiteral("a.cel"), t::SolidCel16(4, 4, 0x7C00));
  auto& w = f.Open();
  QVERIFY(f.Select(QStringLiteral("film.str")));
  w.PictureWindow1Click();
  PictureWindow& p = *w.Picture1;
  p.SetZoom(1);
  QCOMPARE(Rgb(Shown(p), 0, 0), 0x101010u);
  QVERIFY(p.StatusText().endsWith(QStringLiteral("frame 1 of 4 at 0.00 s")));
  // A step shows in both.
  w.Button1->click();
  QCOMPARE(Rgb(Shown(p), 7, 7), 0x202020u);
  QVERIFY(p.StatusText().endsWith(QStringLiteral("frame 2 of 4 at 0.02 s")));
  // Each frame as it plays: the third after the second's 3 ticks.
  w.Button2->click();
  for (int i = 0; i < 3; ++i) w.Timer1Timer();
  QCOMPARE(Rgb(Shown(p), 0, 0), 0x303030u);
  QVERIFY(p.StatusText().endsWith(QStringLiteral("frame 3 of 4 at 0.05 s")));
  // "X": the picture area shows the frame it last received, the picture window the frame where
  // playback stopped.
  w.Button3->click();
  w.Timer1Timer();
  QVERIFY(w.Image1->isVisibleTo(w.Client));
  QCOMPARE(w.Image1->Bitmap().Words[0] & 0xFFFFFFu, 0x202020u);
  QCOMPARE(Rgb(Shown(p), 0, 0), 0x303030u);
  QVERIFY(p.StatusText().endsWith(QStringLiteral("frame 3 of 4 at 0.05 s")));
  // Another selection replaces it.
  QVERIFY(f.Select(QStringLiteral("a.cel")));
  QCOMPARE(Shown(p).size(), QSize(4, 4));
  QCOMPARE(Rgb(Shown(p), 3, 3), 0xF80000u);
  QCOMPARE(p.StatusText(),
           QStringLiteral("a.cel, cel, 4 x 4, 16 bits per pixel, unpacked, uncoded, no palette"));
  // A re-read empties the picture area, and the picture window with it.
  w.FileListBox1->Update();
  QCOMPARE(p.StatusText(), QStringLiteral("No picture shown"));
}

void PictureWindowTest::opensByKeyAndDoubleClick() {
  WindowFixture f;
  f.Write(QStringLiteral("a.cel"), t::SolidCel16(4, 4, 0x7C00));
  auto& w = f.Open();
  w.show();
  QVERIFY(QTest::qWaitForWindowActive(&w));
  QVERIFY(f.Select(QStringLiteral("a.cel")));
  QTest::keyClick(w.FileListBox1, Qt::Key_F11);
  QVERIFY(w.Picture1->isVisible());
  QCOMPARE(Shown(*w.Picture1).isNull(), false);
  w.Picture1->close();
  QVERIFY(!w.Picture1->isVisible());
  QTest::mouseDClick(w.Image1, Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));
  QVERIFY(w.Picture1->isVisible());
  QVERIFY(f.errors.isEmpty());
}

void PictureWindowTest::zoomKeysAndMemory() {
  WindowFixture f;
  f.settingsFile = f.Path(QStringLiteral("settings.conf"));
  f.Write(QStringLiteral("a.cel"), t::SolidCel16(4, 4, 0x7C00));
  auto* w = &f.Open();
  PictureWindow* p = w->Picture1;
  QCOMPARE(p->Zoom(), qm::app::kFitZoom);  // the first time: fitted to the window
  QVERIFY(f.Select(QStringLiteral("a.cel")));
  w->PictureWindow1Click();
  QVERIFY(QTest::qWaitForWindowActive(p));
  QVERIFY(p->FitToWindow->isChecked());
  p->resize(500, 400);
  // From "fit" a step in goes above the fitted scale, which for 4 x 4 is past 8x.
  QTest::keyClick(p, Qt::Key_Plus, Qt::ControlModifier);
  QCOMPARE(p->Zoom(), 8);
  QVERIFY(!p->ZoomIn->isEnabled());
  QTest::keyClick(p, Qt::Key_Minus, Qt::ControlModifier);
  QCOMPARE(p->Zoom(), 7);
  QTest::keyClick(p, Qt::Key_0, Qt::ControlModifier);
  QCOMPARE(p->Zoom(), 1);
  QVERIFY(!p->ZoomOut->isEnabled());
  QTest::keyClick(p, Qt::Key_Equal, Qt::ControlModifier);
  QTest::keyClick(p, Qt::Key_Plus, Qt::ControlModifier);
  QCOMPARE(p->Zoom(), 3);
  QCOMPARE(Shown(*p).size(), QSize(12, 12));
  QCOMPARE(p->windowTitle(), QStringLiteral("Picture Window (3x)"));
  p->close();

  // The next run opens it at the same size and zoom.
  w = &f.Open();
  QCOMPARE(w->Picture1->Zoom(), 3);
  QCOMPARE(w->Picture1->size(), QSize(500, 400));
  w->Picture1->FitToWindow->trigger();
  QCOMPARE(w->Picture1->Zoom(), qm::app::kFitZoom);
  w = &f.Open();
  QCOMPARE(w->Picture1->Zoom(), qm::app::kFitZoom);
}

QTEST_MAIN(PictureWindowTest)
#include "picture_window_test.moc"
