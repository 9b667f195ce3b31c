#pragma once
// Walks the chunks of a 3DO chunk file (cels, IMAG, ANIM) in order, as the extended readers need
// them: every chunk with its place, so that later chunks replace the current value of earlier
// ones of their type. An optional "3DO " wrapper is stepped into.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace qm::still {

struct ChunkRef {
  char tag[4];
  size_t offset;  // of the chunk header
  size_t size;    // header included, clamped to the end of the file

  bool Is(std::string_view t) const { return t.size() == 4 && std::string_view(tag, 4) == t; }
  size_t BodyOffset() const { return offset + 8; }
  size_t BodySize() const { return size - 8; }
};

struct ChunkList {
  std::vector<ChunkRef> chunks;
  bool endedEarly = false;  // a size below 8 or past the end stopped the walk
};

// Chunks start at multiples of 4. A chunk whose size runs past the end is kept, cut at the end,
// and ends the walk; a size below 8 ends it before that chunk.
ChunkList WalkChunks(std::span<const uint8_t> file);
// Whether the walk finds a first chunk: the file's first bytes are a chunk header.
bool OpensWithChunk(std::span<const uint8_t> head);

// The body of a chunk as its own span.
inline std::span<const uint8_t> ChunkBody(std::span<const uint8_t> file, const ChunkRef& c) {
  return file.subspan(c.BodyOffset(), c.BodySize());
}

}  // namespace qm::still
