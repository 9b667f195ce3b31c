// The window's stream sound and Save Video: playback without an audio device, and the video file
// Save Video writes.

#include <unistd.h>

#include <QAction>
#include <QFile>
#include <QMenu>
#include <QTest>
#include <cstdio>
#include <memory>

#include "app/file_list_box.h"
#include "app/form1.h"
#include "app/log_memo.h"
#include "app/sound_player.h"
#include "tests/sound/sound_fixtures.h"
#include "window_fixture.h"

using qm::app::testing::Bytes;
using qm::app::testing::WindowFixture;
namespace t = qm::app::testing;

namespace {

// Three 8 x 8 frames followed by a second of 22,050 Hz SDX2 sound.
Bytes StreamWithSound() {
  Bytes b = t::SolidStream(8, 8, 3, {{10, 0x10, 0, 0}, {10, 0x20, 0, 0}, {10, 0x30, 0, 0}});
  qm::sound::testing::TimedStream sound(32768, false);
  sound.SoundHeader(0, 22050, 1, 16, "SDX2", 22050);
  const Bytes data(22050, 0x10);
  sound.Samples(0, 1, data);
  for (const uint8_t byte : sound.Bytes()) b.push_back(byte);
  return b;
}

// What the process writes on its standard error while it lives: FFmpeg's libraries log there.
class StderrCapture {
 public:
  StderrCapture() : file_(std::tmpfile()), saved_(dup(STDERR_FILENO)) {
    std::fflush(stderr);
    dup2(fileno(file_), STDERR_FILENO);
  }
  ~StderrCapture() {
    Restore();
    std::fclose(file_);
  }
  std::string Text() {
    Restore();
    std::string text;
    std::rewind(file_);
    for (int c = std::fgetc(file_); c != EOF; c = std::fgetc(file_)) text += static_cast<char>(c);
    return text;
  }

 private:
  void Restore() {
    if (saved_ < 0) return;
    std::fflush(stderr);
    dup2(saved_, STDERR_FILENO);
    close(saved_);
    saved_ = -1;
  }
  std::FILE* file_;
  int saved_;
};

int Count(const QStringList& lines, const QString& line) {
  return static_cast<int>(std::count(lines.begin(), lines.end(), line));
}

std::string Run(const QString& command) {
  std::string out;
  std::unique_ptr<FILE, int (*)(FILE*)> p(::popen(command.toLocal8Bit().constData(), "r"),
                                          ::pclose);
  char buf[256];
  while (p && std::fgets(buf, sizeof buf, p.get())) out += buf;
  return out;
}

}  // namespace

class SoundWindowTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void PlaysSilentlyWithoutADeviceAndSaysSoOnce() {
    WindowFixture f;
    f.Write(QStringLiteral("film.str"), StreamWithSound());
    qm::app::TForm1& w = f.Open();
    w.Sound->HasDevice = [] { return false; };
    w.Unit().Viewer.extended = true;
    QVERIFY(f.Select(QStringLiteral("film.str")));
    const QString silent = QStringLiteral("No audio device: the sound plays silently.");
    w.Button2Click();
    QVERIFY(w.Sound->Playing());
    w.Button3Click();
    QVERIFY(!w.Sound->Playing());
    w.Button2Click();
    QCOMPARE(Count(w.Memo1->Lines(), silent), 1);
    // Playback ending by itself ends the sound too.
    w.Unit().Viewer.stream.StreamPlaying = 0;
    w.Timer1Timer();
    QVERIFY(!w.Sound->Playing());

    // Without Extended reading the window plays pictures only, as in plain reading.
    w.Unit().Viewer.extended = false;
    w.Button2Click();
    QVERIFY(!w.Sound->Playing());
  }

  void ASoundOnlyStreamSaysWhatItIsAndPlaysToItsEnd() {
    WindowFixture f;
    qm::sound::testing::TimedStream music;
    music.SoundHeader(0, 22050, 1, 16, "SDX2", 2205);
    music.Samples(0, 1, Bytes(2205, 0x10));
    f.Write(QStringLiteral("song.str"), music.Bytes());
    f.Write(QStringLiteral("other.str"), StreamWithSound());
    qm::app::TForm1& w = f.Open();
    w.Sound->HasDevice = [] { return false; };
    QVERIFY(f.Select(QStringLiteral("song.str")));
    QVERIFY(w.StatusText().endsWith(
        QStringLiteral("turn on Extended reading (Options) to read its sound")));
    w.Button2Click();
    QVERIFY(!w.Sound->Playing());

    w.Unit().Viewer.extended = true;
    f.Select(QStringLiteral("other.str"));
    f.Select(QStringLiteral("song.str"));
    QCOMPARE(w.StatusText(),
             QStringLiteral("song.str: stream of sound only: SDX2, 22050 Hz, mono, 2205 samples "
                            "(0.10 s) on channel 0; \"->\" plays it"));
    w.Button2Click();
    QVERIFY(w.Sound->Playing());
    w.Timer1Timer();  // no film: the timer leaves the sound alone
    QVERIFY(w.Sound->Playing());
    w.Button3Click();
    QVERIFY(!w.Sound->Playing());
    // Played again, it ends by itself after its 0.1 s.
    w.Button2Click();
    QTest::qWait(150);
    w.Timer1Timer();
    QVERIFY(!w.Sound->Playing());
    // Another selection stops it.
    w.Button2Click();
    f.Select(QStringLiteral("other.str"));
    w.Timer1Timer();
    QVERIFY(!w.Sound->Playing());
  }

  void SaveVideoWritesTheSelectedStream() {
    WindowFixture f;
    f.Write(QStringLiteral("film.str"), StreamWithSound());
    f.Write(QStringLiteral("notes.txt"), Bytes(100, 'x'));
    qm::app::TForm1& w = f.Open();
    // The command is on the menu with Extended reading only.
    QVERIFY(!w.Command1->actions().contains(w.SaveVideo1));
    w.ExtendedReading1->trigger();
    QCOMPARE(w.Command1->actions().last(), w.SaveVideo1);
    w.ExtendedReading1->trigger();
    QVERIFY(!w.Command1->actions().contains(w.SaveVideo1));
    const QString target = f.Path(QStringLiteral("film.mkv"));
    w.ChooseVideoPath = [&] { return target; };
    QVERIFY(f.Select(QStringLiteral("film.str")));
    QVERIFY(w.SaveVideo1->isEnabled());
    w.SaveVideo1Click();
    QCOMPARE(w.Memo1->Lines().last(), QStringLiteral("Video saved as %1 (3 frames).").arg(target));
    const QString probe = QStringLiteral("ffprobe -v error -count_frames -show_entries ");
    QCOMPARE(Run(probe + QStringLiteral("stream=codec_name -of csv=p=0 '%1'").arg(target)),
             std::string("ffv1\nflac\n"));
    QCOMPARE(
        Run(probe +
            QStringLiteral("stream=nb_read_frames -select_streams v -of csv=p=0 '%1'").arg(target)),
        std::string("3\n"));

    // An MP4 saved says nothing on the window's terminal (no encoder statistics).
    const QString mp4 = f.Path(QStringLiteral("film.mp4"));
    w.ChooseVideoPath = [&] { return mp4; };
    StderrCapture terminal;
    w.SaveVideo1Click();
    QCOMPARE(terminal.Text(), std::string());
    QCOMPARE(w.Memo1->Lines().last(), QStringLiteral("Video saved as %1 (3 frames).").arg(mp4));

    // No pictures: the log says why before any file dialog, and nothing is written.
    const QString other = f.Path(QStringLiteral("notes.mkv"));
    bool asked = false;
    w.ChooseVideoPath = [&] {
      asked = true;
      return other;
    };
    QVERIFY(f.Select(QStringLiteral("notes.txt")));
    QVERIFY(!w.SaveVideo1->isEnabled());
    w.SaveVideo1Click();
    QVERIFY(w.Memo1->Lines().last().startsWith(QStringLiteral("Nothing to save: ")));
    QVERIFY(!asked);
    QVERIFY(!QFile::exists(other));

    // A cancelled dialog writes nothing and says nothing.
    QVERIFY(f.Select(QStringLiteral("film.str")));
    w.ChooseVideoPath = [] { return QString(); };
    const auto lines = w.Memo1->Lines().size();
    w.SaveVideo1Click();
    QCOMPARE(w.Memo1->Lines().size(), lines);
  }
};

QTEST_MAIN(SoundWindowTest)
#include "sound_window_test.moc"
