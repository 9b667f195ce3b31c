#pragma once
// The window's texts are Unicode, but the log file is 8-bit text in the Windows-1251 code page,
// as the log of the original tool was. This converts one way only: what the log needs.

#include <string>
#include <string_view>

namespace qm::platform {

// UTF-8 in, Windows-1251 out. A character the code page lacks, and every byte of input that is
// not valid UTF-8, becomes one "?".
std::string Utf8ToCp1251(std::string_view utf8);

}  // namespace qm::platform
