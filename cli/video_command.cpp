// video: a stream's pictures and sound as one video file that common players open.

#include "cli/command.h"
#include "cli/video_run.h"

namespace qm::cli {
namespace {

constexpr OptionSpec kOptions[] = {kVideoOutOption, kVideoFormatOption, kVideoChannelOption};

int Run(const CommandArgs& args) {
  if (args.operands.size() != 1) return UsageError("video needs exactly one STREAM");
  return RunVideo(args);
}

}  // namespace

extern const Command kVideoCommand;
const Command kVideoCommand = {
    "video", "STREAM", kOptions,
    "The stream's pictures and sound as one video file, each frame at its stream-clock\n"
    "time. A progress line on a terminal.",
    Run};

}  // namespace qm::cli
