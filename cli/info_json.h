#pragma once
// info --json: the facts `info` prints, one JSON object per file and line, for scripts.

#include "cli/command.h"

namespace qm::cli {

// With -x, the facts the extended readers give (stream-clock timing).
int RunInfoJson(const CommandArgs& args);

}  // namespace qm::cli
