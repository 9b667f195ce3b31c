/*
 * Checks the 12-byte RIFF header, then walks the chunk tree recursively and copies video chunk
 * bodies into one shared list in file order. The walk trusts no size beyond its container's end,
 * so a cut-off file still yields the frames before the cut.
 */
#include "tools/stream/avi_frames.h"

#include <cstring>

#include "platform/file_handle.h"

namespace qm::streamgen {
namespace {

uint32_t Le32(std::span<const uint8_t> b, size_t at) {
  return uint32_t{b[at]} | uint32_t{b[at + 1]} << 8 | uint32_t{b[at + 2]} << 16 |
         uint32_t{b[at + 3]} << 24;
}

bool TagIs(std::span<const uint8_t> b, size_t at, const char* tag) {
  return std::memcmp(b.data() + at, tag, 4) == 0;
}

// Walks the chunks in [begin, end); descends into LIST chunks.
void Walk(std::span<const uint8_t> b, size_t begin, size_t end, bool inMovi,
          std::vector<ByteVector>& frames) {
  size_t pos = begin;
  while (pos + 8 <= end) {
    const uint32_t size = Le32(b, pos + 4);
    const size_t bodyEnd = pos + 8 + size;
    if (bodyEnd > end) break;
    if (TagIs(b, pos, "LIST") && size >= 4) {
      // Skips tag, size and list type. The flag is passed down, so lists nested inside movi count
      // as well.
      Walk(b, pos + 12, bodyEnd, inMovi || TagIs(b, pos + 8, "movi"), frames);
    } else if (inMovi && b[pos + 2] == 'd' && (b[pos + 3] == 'c' || b[pos + 3] == 'b')) {
      frames.emplace_back(b.begin() + static_cast<ptrdiff_t>(pos + 8),
                          b.begin() + static_cast<ptrdiff_t>(bodyEnd));
    }
    // Bodies are padded to even length: a 5-byte body at 108 ends at 113, and the next chunk
    // starts at 114.
    pos = bodyEnd + (size & 1);
  }
}

}  // namespace

std::vector<ByteVector> ExtractAviVideoFrames(std::span<const uint8_t> avi) {
  std::vector<ByteVector> frames;
  if (avi.size() < 12 || !TagIs(avi, 0, "RIFF") || !TagIs(avi, 8, "AVI ")) return frames;
  Walk(avi, 12, avi.size(), false, frames);
  return frames;
}

std::vector<ByteVector> ExtractAviVideoFramesFromFile(const std::string& path) {
  std::string bytes;
  if (!platform::ReadWholeFile(path, bytes)) return {};
  // The span only views `bytes`; the returned frames are copies and outlive it.
  return ExtractAviVideoFrames({reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()});
}

}  // namespace qm::streamgen
