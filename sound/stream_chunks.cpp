#include "sound/stream_chunks.h"

#include "still/be_data.h"

namespace qm::sound {
namespace {

constexpr uint32_t kDefaultBlock = 32768;

// A FILL whose size field reads as a chunk tag is the bare 4-byte FILL at a block's end.
bool LooksLikeTag(uint32_t v) {
  return v == Tag("CTRL") || v == Tag("FILM") || v == Tag("SNDS") || v == Tag("SANM") ||
         v == Tag("FILL");
}

// Real streams use multiples of 2048. A stream header naming no such size (streams written by
// other tools, whose chunks may have any size) is walked without blocks.
uint64_t BlockSize(std::span<const uint8_t> file) {
  if (file.size() < 4 || uint32_t(still::ReadBE32(file, 0)) != Tag("SHDR")) return kDefaultBlock;
  const auto b = static_cast<uint32_t>(still::ReadBE32(file, 0x18));
  return (b >= 2048 && b % 2048 == 0) ? b : UINT64_MAX / 2;
}

bool IsTagByte(uint8_t c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

// Chunks of odd size are followed directly by the next in some streams and at the next multiple
// of 4 in others: a tag right behind the chunk wins.
uint64_t NextChunkStart(std::span<const uint8_t> file, uint64_t p) {
  if (p % 4 == 0 || p + 4 > file.size()) return (p + 3) & ~uint64_t{3};
  for (size_t i = 0; i < 4; ++i) {
    if (!IsTagByte(file[p + i])) return (p + 3) & ~uint64_t{3};
  }
  return p;
}

}  // namespace

std::vector<StreamChunk> ListStreamChunks(std::span<const uint8_t> file) {
  std::vector<StreamChunk> chunks;
  const uint64_t end = file.size();
  const uint64_t block = BlockSize(file);
  uint64_t p = 0;
  while (p < end) {
    p = NextChunkStart(file, p);
    const uint64_t nextBlock = (p / block + 1) * block;
    if (p >= end || end - p < 8 || nextBlock - p < 8) {
      p = nextBlock;
      continue;
    }
    const auto type = static_cast<uint32_t>(still::ReadBE32(file, p));
    const auto size = static_cast<uint32_t>(still::ReadBE32(file, p + 4));
    const bool fill = type == Tag("FILL");
    if (type == 0 || size < 8 || (fill && (LooksLikeTag(size) || size > nextBlock - p))) {
      p = nextBlock;
      continue;
    }
    const auto clamped = static_cast<uint32_t>(std::min<uint64_t>(size, end - p));
    if (!fill) {
      StreamChunk c;
      c.Type = type;
      c.Size = clamped;
      c.Offset = static_cast<uint32_t>(p);
      const still::Bytes bytes = file.subspan(p, clamped);
      c.Time = static_cast<uint32_t>(still::ReadBE32(bytes, 8));
      c.Channel = static_cast<uint32_t>(still::ReadBE32(bytes, 12)) & 0xFFFFu;
      c.Subtype = clamped >= 20 ? static_cast<uint32_t>(still::ReadBE32(bytes, 16)) : 0;
      chunks.push_back(c);
    }
    p += size;
  }
  return chunks;
}

}  // namespace qm::sound
