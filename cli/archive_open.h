#pragma once
// Opening a BIG archive for the archive commands.

#include <string>

#include "viewer/viewer_state.h"

namespace qm::cli {

// Probes the archive; on failure says why and gives the exit status, otherwise 0.
int OpenArchive(viewer::ViewerState& v, const std::string& path);

}  // namespace qm::cli
