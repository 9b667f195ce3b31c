#pragma once
// The `video` and `export` commands' work, apart from its row: quillmoor-cli hands it to a helper
// program that carries FFmpeg's libraries (video_launch.cpp), so that no other command pays for
// loading them; the helper does the export itself (video_export.cpp).

#include "cli/command.h"

namespace qm::cli {

// `args` have been checked by the command's row (one STREAM, --format mkv|mp4, -c in range).
int RunVideo(const CommandArgs& args);

// `export` in the same helper (its films are videos); `args` checked by its row (export_command).
int RunExport(const CommandArgs& args);

}  // namespace qm::cli
