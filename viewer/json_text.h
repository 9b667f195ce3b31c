#pragma once
// Text as a JSON string: quoted, with quotes, backslashes and control bytes escaped. Other bytes
// go over as they are (names on 3DO discs are single bytes; the reader decides their meaning).

#include <string>

namespace qm::viewer {

std::string JsonQuoted(const std::string& text);

}  // namespace qm::viewer
