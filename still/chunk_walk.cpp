#include "still/chunk_walk.h"

#include <cstring>

#include "platform/be_bytes.h"

namespace qm::still {
namespace {

constexpr size_t kHeaderBytes = 8;

// Walks [begin, end) and appends what it finds; true when the walk reached the end cleanly.
bool WalkRange(std::span<const uint8_t> file, size_t begin, size_t end, ChunkList& list,
               int depth) {
  size_t at = begin;
  while (end - at >= kHeaderBytes) {
    const auto size = platform::Be32(file, at + 4);
    if (size < kHeaderBytes) return false;
    ChunkRef c{};
    std::memcpy(c.tag, file.data() + at, 4);
    c.offset = at;
    const bool cut = size > end - at;
    c.size = cut ? end - at : size;
    // A wrapper holds the other chunks of the file; only the outermost one is looked into.
    if (c.Is("3DO ") && depth == 0) {
      if (!WalkRange(file, at + kHeaderBytes, at + c.size, list, depth + 1)) return false;
    } else {
      list.chunks.push_back(c);
    }
    if (cut) return false;
    const size_t next = (size_t{size} + 3) & ~size_t{3};
    if (next > end - at) break;
    at += next;
  }
  return true;
}

}  // namespace

ChunkList WalkChunks(std::span<const uint8_t> file) {
  ChunkList list;
  list.endedEarly = !WalkRange(file, 0, file.size(), list, 0);
  return list;
}

}  // namespace qm::still
