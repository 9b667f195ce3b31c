/*
 * Builds the quoted text in one pass, byte by byte.
 */
#include "viewer/json_text.h"

#include <cstdio>

namespace qm::viewer {

std::string JsonQuoted(const std::string& text) {
  std::string s = "\"";
  for (const char c : text) {
    if (c == '"' || c == '\\') {
      s += '\\';
      s += c;
    } else if (static_cast<unsigned char>(c) < 0x20) {
      char esc[8];
      std::snprintf(esc, sizeof esc, "\\u%04x", static_cast<unsigned>(c));
      s += esc;
    } else {
      s += c;
    }
  }
  return s + '"';
}

}  // namespace qm::viewer
