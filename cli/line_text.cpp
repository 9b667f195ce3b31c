/*
 * Escapes a text byte by byte so that it stays on one output line and can still be read back
 * without ambiguity.
 */
#include "cli/line_text.h"

namespace qm::cli {

std::string OneLine(std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    // Unsigned, because bytes from 0x80 up could be negative as plain char, pass the < 0x20 test
    // and break UTF-8 names.
    const auto b = static_cast<unsigned char>(c);
    // Doubling keeps a real newline (\n) distinct from a backslash followed by the letter n (\\n).
    if (c == '\\') {
      out += "\\\\";
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\t') {
      out += "\\t";
    } else if (c == '\r') {
      out += "\\r";
    } else if (b < 0x20 || b == 0x7F) {
      // Two hex digits, high half first: byte 0x1B becomes \x1b.
      out += "\\x";
      out += kHex[b >> 4];
      out += kHex[b & 15];
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace qm::cli
