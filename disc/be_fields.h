#pragma once
// Big-endian fields of disc structures, read from a span that may be shorter than the field:
// what lies past the end reads as 0, so a damaged block can never be read beyond its buffer.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace qm::disc {

inline uint32_t Be32(std::span<const uint8_t> bytes, size_t at) {
  if (at > bytes.size() || bytes.size() - at < 4) return 0;
  return uint32_t{bytes[at]} << 24 | uint32_t{bytes[at + 1]} << 16 | uint32_t{bytes[at + 2]} << 8 |
         uint32_t{bytes[at + 3]};
}

inline int32_t BeS32(std::span<const uint8_t> bytes, size_t at) {
  return static_cast<int32_t>(Be32(bytes, at));
}

// A NUL-padded text field of `size` bytes; all of them when there is no NUL.
inline std::string PaddedText(std::span<const uint8_t> bytes, size_t at, size_t size) {
  std::string text;
  for (size_t i = at; i < at + size && i < bytes.size() && bytes[i] != 0; ++i)
    text.push_back(static_cast<char>(bytes[i]));
  return text;
}

}  // namespace qm::disc
