/*
 * Decodes a stream's sound into one block of 16-bit samples and plays it from a given film frame.
 * Load fills the samples, their format and the frame times, and keeps them until another path
 * comes; Play cuts the block at the right sample and hands the rest to the audio sink. Position
 * and end are reckoned from the clock started in Play, so they also advance when no device takes
 * the sound.
 */
#include "app/sound_player.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QBuffer>
#include <QMediaDevices>
#include <algorithm>
#include <cstring>

#include "stream/chunk_list.h"
#include "stream/film_track.h"
#include "viewer/file_reading.h"
#include "viewer/image_folders.h"

namespace qm::app {

SoundPlayer::SoundPlayer(std::function<void(const QString&)> log) : log_(std::move(log)) {
  HasDevice = [] { return !QMediaDevices::defaultAudioOutput().isNull(); };
}

SoundPlayer::~SoundPlayer() { Stop(); }

void SoundPlayer::Load(const std::string& path) {
  if (path == loaded_) return;
  // Remembered before decoding, so a stream without sound is not read again on the next call; its
  // samples stay empty and Play returns early.
  loaded_ = path;
  pcm_.clear();
  frameTimes_.clear();
  std::string error;
  // The player runs with Extended reading, where a file may lie inside a disc image.
  viewer::FileReading reading(path, true);
  viewer::SoundTrackFacts soundTrack;
  std::vector<int16_t> samples;
  if (reading.ChannelSamples(std::nullopt, soundTrack, samples, error) !=
      viewer::FileReading::SoundResult::Ok) {
    return;
  }
  stream::FilmTrack track;
  const auto walked = reading.Stream();
  if (walked && stream::FindFilmTrack(*walked, track, error)) {
    // Pairs the n-th FRME chunk with the n-th entry of track.Frames, so the two must match in
    // order and number. Without a film the list stays empty and Play starts from time 0.
    size_t k = 0;
    for (const stream::FilmChunk& c : track.Chunks) {
      if (c.Subtype == stream::ChunkTag("FRME"))
        frameTimes_.emplace_back(c.Offset, track.Frames[k++].Start);
    }
  }
  rate_ = static_cast<int>(soundTrack.rate);
  channels_ = static_cast<int>(soundTrack.channels);
  startUnits_ = static_cast<int64_t>(soundTrack.startMs * stream::kFilmUnitsPerSecond / 1000 + 0.5);
  pcm_.resize(static_cast<qsizetype>(samples.size() * sizeof(int16_t)));
  std::memcpy(pcm_.data(), samples.data(), static_cast<size_t>(pcm_.size()));
}

void SoundPlayer::Play(const std::string& path, uint32_t chunkOffset) {
  Stop();
  Load(path);
  if (pcm_.isEmpty()) return;
  playing_ = true;
  started_ = std::chrono::steady_clock::now();
  playedFrames_ = pcm_.size() / (2 * channels_);
  skippedFrames_ = 0;
  if (!HasDevice()) {
    if (!toldSilent_ && log_) log_(QStringLiteral("No audio device: the sound plays silently."));
    toldSilent_ = true;
    return;
  }
  const auto frame = std::find_if(frameTimes_.begin(), frameTimes_.end(),
                                  [&](const auto& f) { return f.first == chunkOffset; });
  const int64_t from = frame != frameTimes_.end() ? frame->second : 0;
  // Sample frames already past at that time; the sound may also start a little after it.
  const int64_t skip =
      std::max<int64_t>(0, (from - startUnits_) * rate_ / stream::kFilmUnitsPerSecond);
  // A frame past the end of the sound leaves nothing to play, and Finished is then true at once.
  const qsizetype at =
      std::min<qsizetype>(pcm_.size(), static_cast<qsizetype>(skip * channels_ * 2));
  playedFrames_ = (pcm_.size() - at) / (2 * channels_);
  skippedFrames_ = at / (2 * channels_);
  QAudioFormat format;
  format.setSampleRate(rate_);
  format.setChannelCount(channels_);
  format.setSampleFormat(QAudioFormat::Int16);
  buffer_ = std::make_unique<QBuffer>();
  buffer_->setData(pcm_.mid(at));
  buffer_->open(QIODevice::ReadOnly);
  sink_ = std::make_unique<QAudioSink>(QMediaDevices::defaultAudioOutput(), format);
  sink_->setVolume(volume_);
  sink_->start(buffer_.get());
}

double SoundPlayer::TotalSeconds() const {
  if (rate_ <= 0 || channels_ <= 0) return 0;
  return static_cast<double>(pcm_.size() / (2 * channels_)) / rate_;
}

double SoundPlayer::PlayedSeconds() const {
  if (!playing_ || rate_ <= 0) return 0;
  const std::chrono::duration<double> since = std::chrono::steady_clock::now() - started_;
  return std::min(TotalSeconds(), static_cast<double>(skippedFrames_) / rate_ + since.count());
}

void SoundPlayer::SetVolume(double volume) {
  volume_ = std::clamp(volume, 0.0, 1.0);
  if (sink_) sink_->setVolume(volume_);
}

bool SoundPlayer::Finished() const {
  if (!playing_ || rate_ <= 0) return false;
  // Timed by the clock, not by the sink: without an audio device the sound plays silently for as
  // long as it would have sounded.
  const auto lasts = std::chrono::milliseconds(playedFrames_ * 1000 / rate_);
  return std::chrono::steady_clock::now() - started_ >= lasts;
}

void SoundPlayer::Stop() {
  playing_ = false;
  // The sink reads from the buffer, so it has to go first.
  if (sink_) sink_->stop();
  sink_.reset();
  buffer_.reset();
}

}  // namespace qm::app
