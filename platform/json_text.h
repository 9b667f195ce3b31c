#pragma once
// Text as a JSON string, for the one-line JSON that scripts read. File names, volume labels and
// commentary come from disks and discs as bytes, not always UTF-8, and the line must stay JSON.

#include <string>
#include <string_view>

namespace qm::platform {

// The text in double quotes: '"' and '\' escaped, control characters as \u00XX, valid UTF-8 kept
// as it is, and each byte that is not part of valid UTF-8 as \u00XX, the character of the same
// number (as Latin-1 reads it), so that nothing is dropped.
std::string JsonString(std::string_view text);

}  // namespace qm::platform
