#pragma once
// The state of the open stream file and of its playback: one per viewer.

#include <chrono>
#include <cstdint>
#include <memory>
#include <vector>

#include "stream/cinepak_decoder.h"
#include "stream/film_index.h"
#include "stream/stream_file.h"

namespace qm::stream {

struct StreamState {
  int32_t StreamOpen = 0;     // 1 while a stream file is open and its decoder context exists
  int32_t StreamPlaying = 0;  // 1 while playback runs (the playback controls set it)
  int32_t FrameTicks = 0;     // timer ticks the current frame stays; from each FRME chunk
  int32_t StreamFrameCount =
      0;  // frames one playback shows; from the film header (100 after reset)
  int32_t StreamFrameIndex = 0;  // frames shown so far in the current playback

  StreamFile StreamHandle;        // open while StreamOpen is 1
  uint32_t StreamFirstChunk = 0;  // the film header's FILM chunk
  uint32_t StreamChunkPos = 0;    // the FILM chunk most recently used
  uint32_t StreamFileSize = 0;
  std::unique_ptr<qm::stream::CinepakContext> CinepakContext;  // null while closed

  // One FILM chunk, read whole, with 256 zeroed spare bytes behind what the file delivered.
  // Made once per open stream at its largest size so stepping allocates nothing.
  std::unique_ptr<uint8_t[]> ChunkBuffer;

  // The film's chunks, indexed when the stream opens; FilmChunkAt is StreamChunkPos's entry.
  std::vector<FilmChunk> FilmChunks;
  size_t FilmChunkAt = 0;

  // Opened with Extended reading: the robust chunk walk, several Cinepak strips, the stream
  // clock. Off, everything above behaves exactly as in plain reading.
  bool Extended = false;
  // Extended reading with usable chunk times: each FilmChunk's ClockTicks times its frame, and
  // the timer's ticks are counted against a real clock so playback keeps true speed.
  bool ClockTimed = false;
  double TickCarry = 0;  // the part of a timer tick the frames shown so far have left over
  std::chrono::steady_clock::time_point LastTimerTick{};
  std::chrono::steady_clock::duration TimerCarry{};
};

}  // namespace qm::stream
