#include "stream/chunk_list.h"

#include <algorithm>

#include "still/be_data.h"

namespace qm::stream {
namespace {

using platform::Be32;

// The stream header's block size when it is one a writer could have used; else the default.
uint32_t BlockSizeOf(still::Bytes shdr) {
  const uint32_t b = Be32(shdr, 0x18);
  return b >= 256 && b % 4 == 0 ? b : kDefaultBlockSize;
}

// A FILL chunk whose "size" reads as a chunk tag, is under 8 or runs past the block is the
// bare 4-byte tag a writer leaves when fewer than 8 bytes of a block remain
// (docs/stream-files.md 1).
bool PlausibleFillSize(uint32_t size, uint64_t blockLeft) {
  return size >= 8 && size <= blockLeft && !IsKnownChunkType(size);
}

}  // namespace

bool IsKnownChunkType(uint32_t type) {
  static constexpr uint32_t kKnown[] = {ChunkTag("SHDR"), ChunkTag("FILM"), ChunkTag("SNDS"),
                                        ChunkTag("SANM"), ChunkTag("CTRL"), ChunkTag("JOIN"),
                                        ChunkTag("DACQ"), ChunkTag("FILL"), ChunkTag("STRM"),
                                        ChunkTag("EZQF"), ChunkTag("MPVD"), ChunkTag("MPAU")};
  return std::find(std::begin(kKnown), std::end(kKnown), type) != std::end(kKnown);
}

ChunkWalk::ChunkWalk(StreamFile& file) : file_(&file), size_(file.Size()) {
  const still::Bytes head = file.Peek(0, 0x1C);
  found_.StreamHeader = Be32(head, 0) == ChunkTag("SHDR");
  if (found_.StreamHeader) found_.BlockSize = BlockSizeOf(head);
}

bool ChunkWalk::Next(StreamChunk& c) {
  for (;;) {
    switch (Step(c)) {
      case WalkStep::Chunk: return true;
      case WalkStep::End: return false;
      case WalkStep::Passed: break;
    }
  }
}

ChunkWalk::WalkStep ChunkWalk::Step(StreamChunk& c) {
  const uint64_t block = found_.BlockSize;
  uint64_t& p = at_;
  p = (p + 3) & ~uint64_t{3};
  if (found_.Truncated || p >= size_ || size_ - p < 8) return WalkStep::End;
  const uint64_t blockLeft = block - p % block;
  if (blockLeft < 8) {
    p += blockLeft;
    return WalkStep::Passed;
  }
  const still::Bytes h = file_->Peek(p, kChunkHeaderSize + 4);
  if (h.size() < 8) return WalkStep::End;  // the file shrank under us
  const uint32_t type = Be32(h, 0);
  const uint32_t stated = Be32(h, 4);
  if (type == 0 || (type == ChunkTag("FILL") && !PlausibleFillSize(stated, blockLeft))) {
    p += blockLeft;
    return WalkStep::Passed;
  }
  if (type == ChunkTag("FILL")) {
    p += stated;
    return WalkStep::Passed;
  }
  if (stated < 8) {
    ++found_.DamagedChunks;
    p += blockLeft;
    return WalkStep::Passed;
  }
  c.Type = type;
  c.Subtype = stated >= kChunkHeaderSize ? Be32(h, 16) : 0;
  c.Time = Be32(h, 8);
  c.Channel = static_cast<uint16_t>(Be32(h, 12));
  c.Offset = static_cast<uint32_t>(p);
  c.Size = static_cast<uint32_t>(std::min<uint64_t>(stated, size_ - p));
  c.Word5 = Be32(h, kChunkHeaderSize);
  if (!IsKnownChunkType(type)) ++found_.UnknownChunks;
  // A chunk running past the end of the file is the last one.
  if (stated > size_ - p) found_.Truncated = true;
  p += stated;
  return WalkStep::Chunk;
}

StreamChunkList ChunksBefore(const StreamChunkList& list, uint64_t limit) {
  StreamChunkList before;
  before.StreamHeader = list.StreamHeader;
  before.BlockSize = list.BlockSize;
  for (const StreamChunk& c : list.Chunks) {
    if (uint64_t{c.Offset} + 8 > limit) break;
    before.Chunks.push_back(c);
  }
  return before;
}

}  // namespace qm::stream
