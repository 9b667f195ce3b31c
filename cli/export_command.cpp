// export: folders, disc images and files made into ordinary files in one folder (the work is in
// the helper, export_run.cpp, since films become videos).

#include "cli/command.h"
#include "cli/video_run.h"

namespace qm::cli {
namespace {

constexpr OptionSpec kOptions[] = {
    {"-o", nullptr, "DIR", "the export folder (default: the first PATH + .export beside it)"},
    {"-j", "--jobs", "N", "files exported at a time (default: the number of cores)"},
    {nullptr, "--video", "mkv|mp4", "films as FFV1 and FLAC in Matroska, or H.264 and AAC in MP4"},
    {nullptr, "--force", nullptr, "rewrite outputs that exist (default: keep them)"},
};

int Run(const CommandArgs& args) {
  if (args.operands.empty()) return UsageError("export needs at least one PATH");
  if (const auto v = args.Value("--video"); v && *v != "mkv" && *v != "mp4") {
    return UsageError("--video must be mkv or mp4");
  }
  if (const auto j = args.Value("-j"); j && !ParseCount(*j, 1, 256)) {
    return UsageError("-j needs a number from 1 to 256");
  }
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
