/*
 * Keeps a video's sound in step with its pictures, turning film times into counts of sample frames
 * and feeding the writer up to such a count.
 */
#include "export/video_sound.h"

#include <algorithm>
#include <string>

#include "stream/film_track.h"

namespace qm::exporter {

uint64_t FramesBefore(uint32_t rate, int64_t start, int64_t time) {
  if (time <= start) return 0;
  // At 22050 Hz, 80 units give 22050 * 80 / 1200 = 1470 frames; fractions are dropped.
  return static_cast<uint64_t>((time - start) * rate / stream::kFilmUnitsPerSecond);
}

bool WriteSoundUpTo(const SoundReader& sound, uint64_t frames, uint64_t& done,
                    VideoWriter& writer) {
  constexpr uint64_t kBlockFrames = 64 * 1024;
  std::vector<int16_t> block;
  while (done < frames) {
    block.clear();
    const uint64_t n = sound(std::min(kBlockFrames, frames - done), block);
    // Sound may end before the count asked for; a caller passing UINT64_MAX relies on this to
    // stop.
    if (n == 0) break;
    if (!writer.WriteSound(block)) return false;
    done += n;
  }
  return true;
}

void PlaceFarSound(int64_t filmStart, int64_t filmEnd, int64_t& soundStart, ExportResult& result) {
  constexpr int64_t kFarUnits = 10 * stream::kFilmUnitsPerSecond;
  // With a film ending at 12000, sound starting at up to 24000 stays put.
  if (soundStart <= filmEnd + kFarUnits) return;
  const std::string note = "the sound is timed " +
                           std::to_string((soundStart - filmEnd) / stream::kFilmUnitsPerSecond) +
                           " s after the last picture; it starts with the film instead";
  result.Warning += (result.Warning.empty() ? "" : "; ") + note;
  soundStart = filmStart;
}

}  // namespace qm::exporter
