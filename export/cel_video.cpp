#include "export/cel_video.h"

#include <algorithm>
#include <optional>

#include "sound/stream_file.h"
#include "sound/stream_sound.h"
#include "stream/film_track.h"
#include "viewer/cel_playback.h"
#include "viewer/picture_copy.h"

namespace qm::exporter {
namespace {

// The stream clock runs at 240 Hz, the video's time base at 1200 Hz.
constexpr int64_t kVideoUnitsPerClockTick = stream::kFilmUnitsPerSecond / 240;

std::optional<sound::StreamSound> StreamSoundOf(const std::string& stream,
                                                const std::function<platform::FileHandle()>& open,
                                                std::string& warning) {
  sound::StreamFile file;
  sound::StreamSound s;
  std::string error;
  if (!sound::LoadStreamFile(stream, open, file, error)) return std::nullopt;
  if (sound::ListSoundChannels(file.Bytes, file.Chunks).empty()) return std::nullopt;
  if (!sound::DecodeStreamSound(file.Bytes, file.Chunks, std::nullopt, s, error) ||
      s.Samples.empty()) {
    warning = error.empty() ? "" : error + "; the video has no sound";
    return std::nullopt;
  }
  return s;
}

}  // namespace

CelVideoResult ExportCelVideo(viewer::ViewerState& v, const std::string& stream,
                              const std::function<platform::FileHandle()>& open,
                              const std::string& target, VideoFormat format,
                              const std::atomic<bool>* stop) {
  CelVideoResult result;
  const std::optional<sound::StreamSound> sound = StreamSoundOf(stream, open, result.warning);
  viewer::ScreenBitmap cel;
  viewer::CopyShownPicture(v.picture, cel);
  VideoSpec layout;
  layout.Format = format;
  layout.Width = cel.Width;
  layout.Height = cel.Height;
  if (sound) {
    layout.HasSound = true;
    layout.Rate = sound->Source.Header.Rate;
    layout.Channels = sound->Source.Header.Channels;
    layout.SoundStart = int64_t{sound->Source.FirstTime.value_or(0)} * stream::kFilmUnitsPerTick;
  }
  VideoWriter writer;
  if (!writer.Open(target, layout)) return {writer.Error(), result.warning};
  const std::vector<uint32_t>& ticks = v.cels.clockTicks;
  int64_t time = 0;
  for (size_t i = 0; i < ticks.size(); ++i) {
    if (stop && *stop) return {"cancelled", result.warning};
    if (i > 0) {
      viewer::StepCelFrame(v);
      viewer::CopyShownPicture(v.picture, cel);
    }
    // Every cel on the first cel's canvas: a cel of another size is cut or padded with black.
    std::vector<uint32_t> pixels(static_cast<size_t>(layout.Width) * layout.Height, 0);
    for (int32_t y = 0; y < std::min(cel.Height, layout.Height); ++y) {
      const uint32_t* row = cel.Row(y);
      for (int32_t x = 0; x < std::min(cel.Width, layout.Width); ++x) {
        pixels[static_cast<size_t>(y) * layout.Width + x] = row[x] & 0x00FFFFFFu;
      }
    }
    const int64_t length = std::max<int64_t>(1, int64_t{ticks[i]}) * kVideoUnitsPerClockTick;
    if (!writer.WriteFrame(pixels, time, length)) return {writer.Error(), result.warning};
    time += length;
  }
  if (sound && !writer.WriteSound(sound->Samples)) return {writer.Error(), result.warning};
  if (!writer.Finish()) return {writer.Error(), result.warning};
  return result;
}

}  // namespace qm::exporter
