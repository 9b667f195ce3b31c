#pragma once
// Fields of disc structures, read from a span that may be shorter than the field: what lies past
// the end reads as 0, so a damaged block can never be read beyond its buffer.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "platform/be_bytes.h"

namespace qm::disc {

using platform::Be32;
using platform::BeS32;

// A NUL-padded text field of `size` bytes; all of them when there is no NUL.
inline std::string PaddedText(std::span<const uint8_t> bytes, size_t at, size_t size) {
  std::string text;
  for (size_t i = at; i < at + size && i < bytes.size() && bytes[i] != 0; ++i)
    text.push_back(static_cast<char>(bytes[i]));
  return text;
}

}  // namespace qm::disc
