#pragma once
// File names as they go into line-based output: one name never spans two lines.

#include <string>
#include <string_view>

namespace qm::cli {

// The text with each control character written as a C escape (\n, \t, \r, or \xHH) and each
// backslash doubled, as `ls -b` writes names; every other byte is kept as it is.
std::string OneLine(std::string_view text);

}  // namespace qm::cli
