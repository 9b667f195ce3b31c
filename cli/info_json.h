#pragma once
// info --json: the facts `info` prints, one JSON object per file and line, for scripts.

#include <string>

#include "cli/command.h"

namespace qm::cli {

// With -x, the facts the extended readers give (stream-clock timing).
int RunInfoJson(const CommandArgs& args);

// The object `info --json` prints for the file at `path`, its "file" given as `shown`; `known`
// tells whether a reader read it.
std::string InfoJsonObject(const std::string& path, const std::string& shown, bool extended,
                           bool* known = nullptr);

}  // namespace qm::cli
