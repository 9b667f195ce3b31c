#pragma once
// The chunks of a stream file held in memory, walked as real streams need (FORMATS.md 6.4):
// stream blocks, FILL padding (also a bare 4-byte tag or zeros at a block's end), sizes
// rounded up to 4, a size past the end clamped. Nothing is decoded.

#include <cstdint>
#include <span>
#include <vector>

namespace qm::sound {

struct StreamChunk {
  uint32_t Type = 0;     // the four tag bytes as a big-endian word
  uint32_t Subtype = 0;  // the word at 16, or 0 in a chunk shorter than 20 bytes
  uint32_t Time = 0;     // stream clock ticks (240 a second)
  uint32_t Channel = 0;  // the low 16 bits of the channel word
  uint32_t Offset = 0;
  uint32_t Size = 0;  // as stated, clamped to the file's end
};

constexpr uint32_t Tag(const char (&t)[5]) {
  return uint32_t(uint8_t(t[0])) << 24 | uint32_t(uint8_t(t[1])) << 16 |
         uint32_t(uint8_t(t[2])) << 8 | uint32_t(uint8_t(t[3]));
}

// Every chunk in file order, FILL chunks left out.
std::vector<StreamChunk> ListStreamChunks(std::span<const uint8_t> file);

}  // namespace qm::sound
