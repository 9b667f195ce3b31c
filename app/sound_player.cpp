#include "app/sound_player.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QBuffer>
#include <QMediaDevices>
#include <algorithm>
#include <cstring>

#include "export/film_track.h"
#include "sound/stream_file.h"
#include "sound/stream_sound.h"
#include "viewer/image_folders.h"

namespace qm::app {

SoundPlayer::SoundPlayer(std::function<void(const QString&)> log) : log_(std::move(log)) {
  HasDevice = [] { return !QMediaDevices::defaultAudioOutput().isNull(); };
}

SoundPlayer::~SoundPlayer() { Stop(); }

void SoundPlayer::Load(const std::string& path) {
  if (path == loaded_) return;
  loaded_ = path;
  pcm_.clear();
  frameTimes_.clear();
  sound::StreamFile file;
  std::string error;
  // The player runs with Extended reading, where a stream may lie inside a disc image.
  if (!sound::LoadStreamFile(
          path, [path] { return viewer::OpenFileOrInImage(path, true); }, file, error))
    return;
  exporter::FilmTrack track;
  if (exporter::FindFilmTrack(file, track, error)) {
    for (const auto& f : track.Frames) frameTimes_.emplace_back(f.Offset, f.Time);
  }
  sound::StreamSound s;
  if (!sound::DecodeStreamSound(file.Bytes, file.Chunks, std::nullopt, s, error)) return;
  rate_ = static_cast<int>(s.Source.Header.Rate);
  channels_ = static_cast<int>(s.Source.Header.Channels);
  startUnits_ = int64_t{s.Source.FirstTime.value_or(0)} * exporter::kUnitsPerTick;
  pcm_.resize(static_cast<qsizetype>(s.Samples.size() * sizeof(int16_t)));
  std::memcpy(pcm_.data(), s.Samples.data(), static_cast<size_t>(pcm_.size()));
}

void SoundPlayer::Play(const std::string& path, uint32_t chunkOffset) {
  Stop();
  Load(path);
  if (pcm_.isEmpty()) return;
  playing_ = true;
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
      std::max<int64_t>(0, (from - startUnits_) * rate_ / exporter::kTimeUnitsPerSecond);
  const qsizetype at =
      std::min<qsizetype>(pcm_.size(), static_cast<qsizetype>(skip * channels_ * 2));
  QAudioFormat format;
  format.setSampleRate(rate_);
  format.setChannelCount(channels_);
  format.setSampleFormat(QAudioFormat::Int16);
  buffer_ = std::make_unique<QBuffer>();
  buffer_->setData(pcm_.mid(at));
  buffer_->open(QIODevice::ReadOnly);
  sink_ = std::make_unique<QAudioSink>(QMediaDevices::defaultAudioOutput(), format);
  sink_->start(buffer_.get());
}

void SoundPlayer::Stop() {
  playing_ = false;
  if (sink_) sink_->stop();
  sink_.reset();
  buffer_.reset();
}

}  // namespace qm::app
