/*
 * Times a film from its FRME chunks and works out when each frame starts. TimeFilm goes first: it
 * chooses between chunk times and durations, and writes ClockTicks into the caller's chunks.
 * FrameStartsMs then follows the choice recorded in the timing, so both need the same chunk list.
 */
#include "stream/stream_clock.h"

#include <algorithm>

#include "stream/chunk_list.h"

namespace qm::stream {
namespace {

bool IsFrame(const FilmChunk& c) { return c.Subtype == ChunkTag("FRME"); }

double TicksToMs(double ticks) { return ticks * 1000.0 / kStreamClockHz; }

}  // namespace

FilmTiming TimeFilm(std::vector<FilmChunk>& chunks) {
  FilmTiming t;
  std::vector<FilmChunk*> frames;
  for (FilmChunk& c : chunks) {
    if (IsFrame(c)) frames.push_back(&c);
  }
  t.Frames = static_cast<uint32_t>(frames.size());
  // The count is tested first, so front() and back() are not reached on an empty list.
  bool usable = frames.size() >= 2 && frames.back()->Time > frames.front()->Time;
  for (size_t i = 1; usable && i < frames.size(); ++i) {
    usable = frames[i]->Time >= frames[i - 1]->Time;
  }
  if (!usable) {
    uint64_t ticks = 0;
    for (const FilmChunk* f : frames) ticks += f->Duration;
    t.DurationMs = static_cast<double>(ticks) * 10.0;
    t.Fps = t.DurationMs > 0 ? t.Frames * 1000.0 / t.DurationMs : 0;
    return t;
  }
  std::vector<uint32_t> spacing;
  spacing.reserve(frames.size() - 1);
  for (size_t i = 1; i < frames.size(); ++i) {
    frames[i - 1]->ClockTicks = frames[i]->Time - frames[i - 1]->Time;
    spacing.push_back(frames[i - 1]->ClockTicks);
  }
  // An even count takes the upper middle: 8, 8, 10, 12 gives 10.
  std::nth_element(spacing.begin(), spacing.begin() + spacing.size() / 2, spacing.end());
  t.MedianTicks = spacing[spacing.size() / 2];
  frames.back()->ClockTicks = t.MedianTicks;
  t.Source = FrameTiming::ChunkTimes;
  t.FirstMs = TicksToMs(frames.front()->Time);
  t.DurationMs = TicksToMs(double(frames.back()->Time - frames.front()->Time) + t.MedianTicks);
  // Frames sharing a time can make the median 0: times 0, 0, 0, 8 do.
  t.Fps = t.MedianTicks > 0 ? kStreamClockHz / t.MedianTicks : 0;
  return t;
}

std::vector<double> FrameStartsMs(const std::vector<FilmChunk>& chunks, const FilmTiming& t) {
  std::vector<double> starts;
  double at = 0;
  for (const FilmChunk& c : chunks) {
    if (!IsFrame(c)) continue;
    if (t.Source == FrameTiming::ChunkTimes) {
      starts.push_back(TicksToMs(c.Time));
    } else {
      // Stored before adding: durations 3 and 4 start at 0 and 30 ms.
      starts.push_back(at);
      at += c.Duration * 10.0;
    }
  }
  return starts;
}

}  // namespace qm::stream
