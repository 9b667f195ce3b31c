/*
 * Builds a JSON string literal in one pass over the bytes. ASCII is copied or escaped on the spot;
 * a byte from 0x80 up goes to the UTF-8 check, whose length either carries a whole sequence over
 * or, when 0, leaves that one byte to be escaped.
 */
#include "platform/json_text.h"

#include <cstdint>

namespace qm::platform {
namespace {

// The length of the valid UTF-8 sequence at text[at], or 0: no overlong forms, no surrogates,
// nothing past U+10FFFF (RFC 3629).
size_t Utf8Length(std::string_view text, size_t at) {
  const auto b0 = static_cast<uint8_t>(text[at]);
  size_t n = 0;
  uint8_t lo = 0x80, hi = 0xBF;  // the range of the second byte
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    n = 2;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    n = 3;
    // E0 with a second byte under A0 would be an overlong form of a value below 0x800, and ED with
    // one above 9F a surrogate.
    if (b0 == 0xE0) lo = 0xA0;
    if (b0 == 0xED) hi = 0x9F;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    n = 4;
    if (b0 == 0xF0) lo = 0x90;
    if (b0 == 0xF4) hi = 0x8F;
  } else {
    return 0;
  }
  if (text.size() - at < n) return 0;
  for (size_t i = 1; i < n; ++i) {
    const auto b = static_cast<uint8_t>(text[at + i]);
    if (b < (i == 1 ? lo : 0x80) || b > (i == 1 ? hi : 0xBF)) return 0;
  }
  return n;
}

void PutCodeUnit(std::string& out, uint8_t c) {
  static constexpr char kHex[] = "0123456789abcdef";
  out += "\\u00";
  out += kHex[c >> 4];
  out += kHex[c & 15];
}

}  // namespace

std::string JsonString(std::string_view text) {
  std::string out = "\"";
  out.reserve(text.size() + 2);
  for (size_t i = 0; i < text.size();) {
    const auto c = static_cast<uint8_t>(text[i]);
    if (c < 0x80) {
      if (c == '"' || c == '\\') {
        out += '\\';
        out += static_cast<char>(c);
      } else if (c < 0x20 || c == 0x7F) {
        PutCodeUnit(out, c);
      } else {
        out += static_cast<char>(c);
      }
      ++i;
    } else if (const size_t n = Utf8Length(text, i)) {
      out.append(text.substr(i, n));
      i += n;
    } else {
      PutCodeUnit(out, c);
      ++i;
    }
  }
  return out + '"';
}

}  // namespace qm::platform
