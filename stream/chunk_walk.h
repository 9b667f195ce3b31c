#pragma once
// Reading chunk headers of an open stream file and searching forward for the next FILM chunk.
// A header counts only when all 8 bytes lie within the file; positions only move forward.

#include <array>
#include <cstdint>

#include "platform/file_handle.h"

namespace qm::stream {

struct ChunkHeader {
  std::array<uint8_t, 4> Tag{};
  uint32_t Size = 0;
  bool Is(const char (&tag)[5]) const {
    return Tag[0] == tag[0] && Tag[1] == tag[1] && Tag[2] == tag[2] && Tag[3] == tag[3];
  }
};

// False when the header at `pos` does not lie wholly within a file of `fileSize` bytes or
// cannot be read.
bool ReadChunkHeader(platform::FileHandle& file, uint64_t fileSize, uint64_t pos, ChunkHeader& out);

// From `pos` on, steps over chunks by their sizes until one tagged FILM. True with `pos` on it
// and its header in `film`; false when the end of the file, a size of 0 or an unreadable header
// stops the search, with `pos` where it stopped.
bool FindFilmChunk(platform::FileHandle& file, uint64_t fileSize, uint64_t& pos, ChunkHeader& film);

}  // namespace qm::stream
