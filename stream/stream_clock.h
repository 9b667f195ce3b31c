#pragma once
// When a film's frames are shown. Real streams time each frame by its chunk's time on the
// 240 Hz stream clock; the FRME duration field is in the source movie's own units, not in
// ticks (docs/stream-files.md 2). Where a film gives no usable chunk times, the durations are taken
// as 10 ms timer ticks, as the plain reader always takes them.

#include <cstdint>
#include <vector>

#include "stream/film_index.h"

namespace qm::stream {

inline constexpr double kStreamClockHz = 240.0;

enum class FrameTiming { ChunkTimes, FrameDurations };

struct FilmTiming {
  FrameTiming Source = FrameTiming::FrameDurations;
  uint32_t Frames = 0;       // FRME chunks in the index
  double FirstMs = 0;        // when the first frame shows
  double DurationMs = 0;     // from the first frame's start to the last frame's end
  double Fps = 0;            // frames per second: from the median spacing of chunk times
  uint32_t MedianTicks = 0;  // that spacing, in stream-clock ticks (ChunkTimes only)
};

// Chunk times are usable when the film has two frames or more, their times never go back and
// the last lies after the first. Then each FRME chunk's ClockTicks is set to the ticks until the
// next frame (the last frame: the median spacing); otherwise they are left 0.
FilmTiming TimeFilm(std::vector<FilmChunk>& chunks);

// The start of each FRME chunk's frame in ms, in index order: chunk time / 240 with chunk times,
// else the durations added up (10 ms each) from 0.
std::vector<double> FrameStartsMs(const std::vector<FilmChunk>& chunks, const FilmTiming& t);

}  // namespace qm::stream
