// info: what each file is, in words a person reads.

#include <algorithm>

#include "archive/big_archive.h"
#include "cli/command.h"
#include "cli/common_options.h"
#include "cli/console.h"
#include "cli/info_json.h"
#include "cli/reader_reasons.h"
#include "viewer/display_file.h"

namespace qm::cli {
namespace {

constexpr OptionSpec kJsonOption = {nullptr, "--json", nullptr,
                                    "one JSON object a line: file, kind, width, height, depth,\n"
                                    "frames, duration_ms, fps, audio (codec, rate, channels,\n"
                                    "samples) or null; with -x, stream-clock timing"};
constexpr OptionSpec kOptions[] = {kExtendedOption, kJsonOption};

std::string DescribeArchive(const viewer::ViewerState& v) {
  const auto& entries = v.BigArchive.entries;
  const int32_t members = entries.Count() > 0 ? entries.Count() - 1 : 0;
  uint64_t bytes = 0;
  for (int32_t i = 1; i < entries.Count(); ++i) bytes += entries.Get(i).length;
  return "BIG archive, " + std::to_string(members) + " members, " + std::to_string(bytes) +
         " bytes in all";
}

int Run(const CommandArgs& args) {
  if (args.operands.empty()) return UsageError("info needs at least one FILE");
  if (args.Flag(kJsonOption)) return RunInfoJson(args);
  int status = kExitOk;
  for (const auto& path : args.operands) {
    viewer::ViewerState v;
    ApplyExtended(args, v);
    const bool big = viewer::ProbeArchive(v, path);
    const viewer::DisplayTrace t = viewer::CheckFile(v, path);
    const bool picture = !t.description.empty();
    if (picture) Print(path + ": " + t.description + '\n');
    if (big) Print(path + ": " + DescribeArchive(v) + '\n');
    PrintExtendedHint(path, t.extendedHint);
    if (!picture && !big) {
      const bool couldNotOpen = NoReaderCouldOpen(t);
      Complain(path + ": " + (couldNotOpen ? CannotOpenReason(path) : CascadeReason(t)));
      status = std::max(status, couldNotOpen ? kExitFailure : kExitWrongInput);
    }
  }
  return status;
}

}  // namespace

extern const Command kInfoCommand;
const Command kInfoCommand = {
    "info", "FILE...", kOptions,
    "What each file is: kind, size, depth and packing, frames, members. With -x a stream's\n"
    "film is found by the robust walk and timed by its stream clock.",
    Run};

}  // namespace qm::cli
