#pragma once
// Big-endian reads, the aligned chunk-tag search and the 3DO colour conversion that every reader
// of 3DO data uses. All reads take the buffer with its length: bytes past the end read as zero,
// which is exactly what the readers' zeroed slack after a file's data gives.

#include <cstddef>
#include <cstdint>
#include <span>

namespace qm::still {

using Bytes = std::span<const uint8_t>;

inline uint8_t ByteAt(Bytes buf, size_t offset) {
  return offset < buf.size() ? buf[offset] : uint8_t{0};
}

// Two's-complement 32-bit value of four big-endian bytes (0x80 or more in the first: negative).
inline int32_t ReadBE32(Bytes buf, size_t offset) {
  if (offset <= buf.size() && buf.size() - offset >= 4) {
    const uint8_t* p = buf.data() + offset;
    return static_cast<int32_t>((uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) |
                                (uint32_t{p[2]} << 8) | uint32_t{p[3]});
  }
  return static_cast<int32_t>(
      (uint32_t{ByteAt(buf, offset)} << 24) | (uint32_t{ByteAt(buf, offset + 1)} << 16) |
      (uint32_t{ByteAt(buf, offset + 2)} << 8) | uint32_t{ByteAt(buf, offset + 3)});
}

// Always zero-extended: 0x80 0x01 is 32769.
inline uint16_t ReadBE16(Bytes buf, size_t offset) {
  return static_cast<uint16_t>((ByteAt(buf, offset) << 8) | ByteAt(buf, offset + 1));
}

inline uint32_t ByteSwap32(uint32_t v) {
  return (v >> 24) | ((v >> 8) & 0x0000FF00u) | ((v << 8) & 0x00FF0000u) | (v << 24);
}

// 15-bit 3DO colour to a still-picture word: red in bits 3-7, green 11-15, blue 19-23.
// A channel of 31 becomes 0xF8; the low bits are not filled in.
constexpr uint32_t Rgb555ToPixel(uint16_t c) {
  return ((uint32_t{c} >> 10 & 31u) << 3) | ((uint32_t{c} >> 5 & 31u) << 11) |
         ((uint32_t{c} & 31u) << 19);
}

// Word index of the first 4-byte-aligned occurrence of tag within the first `length` bytes of
// buf (never past buf's end), or -1. A negative length scans nothing; a trailing 1-3 bytes are
// not examined.
int32_t FindChunkTag(Bytes buf, int32_t length, const char (&tag)[5]);

}  // namespace qm::still
