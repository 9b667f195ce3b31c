// The picture window's transport bar: position in pictures and time, seeking, play and step
// from its buttons, and a stream of sound only shown playing.

#include <QLabel>
#include <QSlider>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "app/form1.h"
#include "app/image_box.h"
#include "app/picture_view.h"
#include "app/picture_window.h"
#include "app/sound_player.h"
#include "app/transport_bar.h"
#include "tests/sound/sound_fixtures.h"
#include "window_fixture.h"

using qm::app::PictureWindow;
using qm::app::TransportBar;
using qm::app::testing::Bytes;
using qm::app::testing::WindowFixture;
namespace t = qm::app::testing;

namespace {

// Four frames of 0.5, 0.3, 1.0 and 0.2 s (timer ticks of 10 ms): 2 s in all.
Bytes TwoSecondFilm() {
  return t::SolidStream(8, 8, 4,
                        {{50, 0x10, 0, 0}, {30, 0x20, 0, 0}, {100, 0x30, 0, 0}, {20, 0x40, 0, 0}});
}

// One tick of the playback timer, as the running window takes it.
void Tick(qm::app::TForm1& w) {
  QMetaObject::invokeMethod(w.Timer1, "timeout", Qt::DirectConnection);
}

QRgb Shown(const PictureWindow& p) { return p.View()->Picture().pixel(0, 0) & 0xFFFFFFu; }

}  // namespace

class TransportTest : public QObject {
  Q_OBJECT

 private slots:
  void seeksAndStepsThroughAFilm();
  void showsASoundOnlyStreamPlaying();
};

void TransportTest::seeksAndStepsThroughAFilm() {
  WindowFixture f;
  f.Write(QStringLiteral("film.str"), TwoSecondFilm());
  f.Write(QStringLiteral("a.cel"), t::SolidCel16(4, 4, 0x7C00));
  auto& w = f.Open();
  w.show();
  QVERIFY(f.Select(QStringLiteral("film.str")));
  w.PictureWindow1->trigger();
  PictureWindow& p = *w.Picture1;
  TransportBar& bar = *p.Transport;
  QVERIFY(bar.isVisible());
  QCOMPARE(bar.Position->text(), QStringLiteral("frame 1 of 4  00:00.0 / 00:02.0"));
  QCOMPARE(bar.Seek->maximum(), 3);
  QVERIFY(!bar.Volume->isVisible());  // no sound
  // Seeking forward and back lands on the frame stepping would show, in both windows.
  const struct {
    int to;
    QRgb colour;
    QString text;
  } seeks[] = {{2, 0x303030u, QStringLiteral("frame 3 of 4  00:00.8 / 00:02.0")},
               {1, 0x202020u, QStringLiteral("frame 2 of 4  00:00.5 / 00:02.0")},
               {3, 0x404040u, QStringLiteral("frame 4 of 4  00:01.8 / 00:02.0")},
               {0, 0x101010u, QStringLiteral("frame 1 of 4  00:00.0 / 00:02.0")}};
  for (const auto& seek : seeks) {
    bar.Seek->setValue(seek.to);
    QCOMPARE(Shown(p), seek.colour);
    QCOMPARE(w.Image1->Bitmap().Words.at(0) & 0xFFFFFFu, seek.colour);
    QCOMPARE(bar.Position->text(), seek.text);
  }
  // The buttons step and play as "." and Space do; the slider follows.
  bar.Step->click();
  QCOMPARE(Shown(p), 0x202020u);
  QCOMPARE(bar.Seek->value(), 1);
  bar.Play->click();
  QCOMPARE(w.Unit().Viewer.stream.StreamPlaying, 1);
  for (int tick = 0; tick < 31; ++tick) Tick(w);
  QCOMPARE(bar.Position->text(), QStringLiteral("frame 3 of 4  00:00.8 / 00:02.0"));
  QCOMPARE(bar.Seek->value(), 2);
  bar.Play->click();
  QCOMPARE(w.Unit().Viewer.stream.StreamPlaying, 0);
  // A single picture has nothing to play.
  QVERIFY(f.Select(QStringLiteral("a.cel")));
  QVERIFY(!bar.isVisible());
  QVERIFY(f.errors.isEmpty());
}

void TransportTest::showsASoundOnlyStreamPlaying() {
  WindowFixture f;
  qm::sound::testing::TimedStream music;
  music.SoundHeader(0, 22050, 1, 16, "SDX2", 22050);
  music.Samples(0, 1, Bytes(22050, 0x10));
  f.Write(QStringLiteral("song.str"), music.Bytes());
  auto& w = f.Open();
  w.Sound->HasDevice = [] { return false; };
  w.ExtendedReading1->trigger();
  QVERIFY(f.Select(QStringLiteral("song.str")));
  w.PictureWindow1->trigger();
  TransportBar& bar = *w.Picture1->Transport;
  QVERIFY(bar.isVisible());
  QCOMPARE(bar.Position->text(), QStringLiteral("00:00.0 / 00:01.0"));
  QVERIFY(!bar.Seek->isEnabled());
  QVERIFY(bar.Volume->isVisible());
  bar.Play->click();
  QTest::qWait(250);
  Tick(w);
  QVERIFY2(bar.Position->text() >= QStringLiteral("00:00.2 / 00:01.0"),
           qPrintable(bar.Position->text()));
  QVERIFY(bar.Seek->value() >= 200);
  bar.Play->click();
  QVERIFY(!w.Sound->Playing());
  QCOMPARE(bar.Position->text(), QStringLiteral("00:00.0 / 00:01.0"));
}

QTEST_MAIN(TransportTest)
#include "transport_test.moc"
