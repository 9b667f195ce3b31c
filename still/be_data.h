#pragma once
// The aligned chunk-tag search and the 3DO colour conversion of the picture readers. Their words
// are read with platform/be_bytes.h, where bytes past the end read as zero, which is exactly what
// the readers' zeroed slack after a file's data gives.

#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/be_bytes.h"

namespace qm::still {

using platform::ByteAt;
using platform::Bytes;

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
