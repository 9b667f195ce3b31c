#include "export/cel_video.h"

#include <algorithm>

#include "stream/film_track.h"

namespace qm::exporter {
namespace {

// The stream clock runs at 240 Hz, the video's time base at 1200 Hz.
constexpr int64_t kVideoUnitsPerClockTick = stream::kFilmUnitsPerSecond / 240;

// Every cel on the first cel's canvas (a cel of another size is cut or padded with black),
// without the mark of unwritten pixels.
void OnCanvas(const viewer::ScreenBitmap& cel, int32_t width, int32_t height,
              std::vector<uint32_t>& pixels) {
  pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
  for (int32_t y = 0; y < std::min(cel.Height, height); ++y) {
    const uint32_t* row = cel.Row(y);
    for (int32_t x = 0; x < std::min(cel.Width, width); ++x) {
      pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] =
          row[x] & 0x00FFFFFFu;
    }
  }
}

}  // namespace

std::string ExportCelVideo(viewer::PictureSequence& cels, const std::vector<uint32_t>& clockTicks,
                           const std::optional<CelVideoSound>& sound, const std::string& target,
                           VideoFormat format, const std::atomic<bool>* stop) {
  VideoSpec layout;
  layout.Format = format;
  layout.Width = cels.Picture().Width;
  layout.Height = cels.Picture().Height;
  if (sound) {
    layout.HasSound = true;
    layout.Rate = sound->rate;
    layout.Channels = sound->channels;
    layout.SoundStart = sound->startMs * stream::kFilmUnitsPerSecond / 1000;
  }
  VideoWriter writer;
  if (!writer.Open(target, layout)) return writer.Error();
  std::vector<uint32_t> pixels;
  int64_t time = 0;
  for (size_t i = 0; i < clockTicks.size(); ++i) {
    if (stop && *stop) return "cancelled";
    // A cel that does not decode leaves the last one shown, as stepping does.
    if (i > 0) cels.Next();
    OnCanvas(cels.Picture(), layout.Width, layout.Height, pixels);
    const int64_t length = std::max<int64_t>(1, int64_t{clockTicks[i]}) * kVideoUnitsPerClockTick;
    if (!writer.WriteFrame(pixels, time, length)) return writer.Error();
    time += length;
  }
  if (sound && !writer.WriteSound(sound->samples)) return writer.Error();
  if (!writer.Finish()) return writer.Error();
  return {};
}

}  // namespace qm::exporter
