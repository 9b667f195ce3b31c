#pragma once
// A stream's film as `video`, Save Video and `info --json` take it: found as the extended reader
// finds it (the robust chunk walk, the film's channel up to the first GOTO), or by the plain
// walk where that finds more frames (streams written for the plain reader, whose chunks may
// follow each other at odd sizes), and each frame timed as playback times it
// (docs/stream-files.md 2). Nothing is decoded here: the frames are read by opening the stream the
// same way.

#include <cstdint>
#include <string>
#include <vector>

#include "stream/film_index.h"
#include "stream/stream_clock.h"
#include "stream/stream_index.h"

namespace qm::stream {

// Frame times in 1/1200 s: a unit that holds both a stream-clock tick (5) and the 10 ms of a
// frame duration (12) exactly.
inline constexpr int64_t kFilmUnitsPerSecond = 1200;
inline constexpr int64_t kFilmUnitsPerTick = 5;

// The largest film picture that probe decodes and that becomes a video: 1024 x 1024, far beyond
// the 3DO's 640 x 480. A film header of a few hundred bytes may declare any size the picture
// buffer takes (still::kMaxPicturePixels), and decoding or encoding such a film would cost
// gigabytes (the lossless video encoder sets aside over 60 bytes a pixel); the window still
// shows it.
inline constexpr int64_t kMaxConvertedFilmPixels = int64_t{1} << 20;

struct FilmFrameTime {
  int64_t Start = 0;   // 1/1200 s
  int64_t Length = 0;  // until the next frame; the last: the usual spacing
};

struct FilmTrack {
  bool Extended = true;  // found by the robust walk (open it with Extended reading)
  int32_t Width = 0, Height = 0;
  std::vector<FilmChunk> Chunks;      // the film's FILM chunks, the film header first
  FilmTiming Timing;                  // as the stream clock gives it
  std::vector<FilmFrameTime> Frames;  // one per FRME chunk, in order
  int64_t MedianLength = 80;          // the usual spacing, 1/1200 s
};

// False with `error` when the stream has no Cinepak film of a size a reader takes, or no frame.
bool FindFilmTrack(const StreamIndex& stream, FilmTrack& out, std::string& error);

}  // namespace qm::stream
