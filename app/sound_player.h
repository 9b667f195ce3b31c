#pragma once
// The sound of the selected stream during playback (Extended reading): decoded once per file,
// played through Qt Multimedia from the time of the frame playback starts at. Without an audio
// device it plays silently and says so once.

#include <QByteArray>
#include <QString>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class QAudioSink;
class QBuffer;

namespace qm::app {

class SoundPlayer {
 public:
  // `log` receives the one line about a missing audio device.
  explicit SoundPlayer(std::function<void(const QString&)> log);
  ~SoundPlayer();
  SoundPlayer(const SoundPlayer&) = delete;
  SoundPlayer& operator=(const SoundPlayer&) = delete;

  // Plays the sound of the stream at `path` from `chunkOffset`'s frame on (the FILM chunk shown
  // now; the start when it is no frame of the film). Nothing happens for a stream without sound.
  void Play(const std::string& path, uint32_t chunkOffset);
  void Stop();
  bool Playing() const { return playing_; }
  // The stream whose sound plays (or played last).
  const std::string& Path() const { return loaded_; }
  // Playing, and all of the sound has had its time: a stream of sound only ends there.
  bool Finished() const;
  // Decodes the stream's sound ahead of playing, so its length is known.
  void Prepare(const std::string& path) { Load(path); }
  bool HasSound() const { return !pcm_.isEmpty(); }
  // The length of the loaded sound, and how far it has played (0 when it does not play).
  double TotalSeconds() const;
  double PlayedSeconds() const;
  void SetVolume(double volume);  // 0 to 1; kept for the sound played next
  // Whether an audio device is there; tests say none.
  std::function<bool()> HasDevice;

 private:
  void Load(const std::string& path);
  std::function<void(const QString&)> log_;
  std::string loaded_;  // the stream whose sound pcm_ holds
  QByteArray pcm_;      // 16-bit samples in the machine's order
  int rate_ = 0, channels_ = 0;
  int64_t startUnits_ = 0;  // where the first sample plays, in 1/1200 s
  std::vector<std::pair<uint32_t, int64_t>> frameTimes_;  // FRME offset -> its time
  std::unique_ptr<QBuffer> buffer_;
  std::unique_ptr<QAudioSink> sink_;
  std::chrono::steady_clock::time_point started_{};
  int64_t playedFrames_ = 0;   // sample frames from where playing started to the end
  int64_t skippedFrames_ = 0;  // sample frames before where playing started
  double volume_ = 1.0;
  bool toldSilent_ = false;
  bool playing_ = false;
};

}  // namespace qm::app
