#pragma once
// The state of the open stream file and of its playback: one per viewer.

#include <cstdint>
#include <memory>

#include "platform/file_handle.h"
#include "stream/cinepak_decoder.h"

namespace qm::stream {

struct StreamState {
  int32_t StreamOpen = 0;     // 1 while a stream file is open and its decoder context exists
  int32_t StreamPlaying = 0;  // 1 while playback runs (the playback controls set it)
  int32_t FrameTicks = 0;     // timer ticks the current frame stays; from each FRME chunk
  int32_t StreamFrameCount =
      0;  // frames one playback shows; from the film header (100 after reset)
  int32_t StreamFrameIndex = 0;  // frames shown so far in the current playback

  platform::FileHandle StreamHandle;  // open while StreamOpen is 1
  uint32_t StreamFirstChunk = 0;      // the film header's FILM chunk
  uint32_t StreamChunkPos = 0;        // the FILM chunk most recently used
  uint32_t StreamFileSize = 0;
  std::unique_ptr<qm::stream::CinepakContext> CinepakContext;  // null while closed

  // One FILM chunk, read whole, with 256 zeroed spare bytes behind what the file delivered.
  // Made once per open stream at its largest size so stepping allocates nothing.
  std::unique_ptr<uint8_t[]> ChunkBuffer;
};

}  // namespace qm::stream
