// export: folders, disc images and files made into ordinary files in one folder (the work is in
// the helper, export_run.cpp, since films become videos).

#include "cli/command.h"
#include "cli/video_run.h"

namespace qm::cli {
namespace {

constexpr OptionSpec kOptions[] = {kExportOutOption, kExportJobsOption, kExportVideoOption,
                                   kExportForceOption};

// --video's words and -j's range are checked with the row's declarations before this runs.
int Run(const CommandArgs& args) {
  if (args.operands.empty()) return UsageError("export needs at least one PATH");
  return RunExport(args);
}

}  // namespace

extern const Command kExportCommand;
const Command kExportCommand = {
    "export", "PATH...", kOptions,
    "Folders, disc images and files as PNG (animated for several cels), MKV or MP4 with\n"
    "sound, and WAV, in a tree that mirrors the sources, with index.json and index.html.\n"
    "Outputs that exist are kept. A progress line on a terminal; a summary at the end.",
    Run};

}  // namespace qm::cli
