#pragma once
// The pictures of a stream as a video track: the FILM channel's frames in file order with the
// times they are shown at on the stream clock (240 ticks a second; FORMATS.md 6.5). Times are
// kept in 1/1200 s, which holds both a stream-clock tick (5) and the 10 ms of a frame duration
// (12) exactly.

#include <cstdint>
#include <string>
#include <vector>

#include "sound/stream_file.h"

namespace qm::exporter {

inline constexpr int64_t kTimeUnitsPerSecond = 1200;
inline constexpr int64_t kUnitsPerTick = 5;       // stream clock: 240 ticks a second
inline constexpr int64_t kUnitsPerDuration = 12;  // FRME duration: 10 ms

struct FilmFrame {
  uint32_t Offset = 0;  // of the FRME chunk
  uint32_t Size = 0;
  int64_t Time = 0;      // 1/1200 s
  int64_t Duration = 0;  // until the next frame (the last: the median spacing)
};

enum class FrameTiming { StreamClock, FrameDurations, FilmHeaderScale, Fixed15 };

struct FilmTrack {
  uint32_t Channel = 0;
  int32_t Width = 0, Height = 0;
  std::vector<FilmFrame> Frames;
  FrameTiming Timing = FrameTiming::StreamClock;
  int64_t MedianSpacing = 80;  // 1/1200 s
};

// The first FILM channel with a Cinepak film header and its frames, up to the first GOTO (a
// loop is not followed). False with `error` when the stream has no such film or no frame.
bool FindFilmTrack(const sound::StreamFile& file, FilmTrack& track, std::string& error);

}  // namespace qm::exporter
