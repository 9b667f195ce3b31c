#pragma once
// The picture window's transport bar, under the picture, for films, cel animations and files of
// several cels, and for a stream of sound only: play or stop, one step, a slider over the
// sequence that seeks, where playback stands in pictures and in time, and the sound's volume.

#include <QWidget>
#include <functional>

class QLabel;
class QSlider;
class QToolButton;

namespace qm::app {

// Where playback stands.
struct PlaybackPosition {
  QString unit;   // what one picture is called ("frame", "cel"); empty for sound alone
  int index = 0;  // the picture shown, from 0
  int count = 0;  // pictures in the sequence; 0 for sound alone
  double seconds = 0;
  double totalSeconds = 0;
  bool playing = false;
  bool sound = false;  // there is sound to play, so its volume can be set
  bool operator==(const PlaybackPosition&) const = default;
};

// "frame 3 of 120  00:01.2 / 00:04.0"; for sound alone only the times.
QString PositionText(const PlaybackPosition& at);

class TransportBar : public QWidget {
 public:
  explicit TransportBar(QWidget* parent);

  // Shows `at`; hidden when there is neither a sequence of pictures nor sound.
  void Show(const PlaybackPosition& at);

  std::function<void()> OnPlayOrStop;
  std::function<void()> OnStep;
  std::function<void(int index)> OnSeek;
  std::function<void(double volume)> OnVolume;  // 0 to 1

  QToolButton* Play = nullptr;
  QToolButton* Step = nullptr;
  QSlider* Seek = nullptr;
  QLabel* Position = nullptr;
  QSlider* Volume = nullptr;

 private:
  PlaybackPosition shown_;  // the timer asks every tick; what did not change is not redrawn
  bool fresh_ = true;
};

}  // namespace qm::app
