// video: a stream's pictures and sound as one video file that common players open.

#include "cli/command.h"
#include "cli/video_run.h"

namespace qm::cli {
namespace {

constexpr OptionSpec kOptions[] = {
    {"-o", nullptr, "OUT", "the output file (default: STREAM.mkv, or STREAM.mp4)"},
    {nullptr, "--format", "mkv|mp4", "lossless FFV1 and FLAC in Matroska, or H.264 and AAC in MP4"},
    {"-c", nullptr, "N", "the SNDS channel (default: the lowest with a sound header)"},
};

int Run(const CommandArgs& args) {
  if (args.operands.size() != 1) return UsageError("video needs exactly one STREAM");
  if (const auto format = args.Value("--format"); format && *format != "mkv" && *format != "mp4") {
    return UsageError("--format must be mkv or mp4");
  }
  if (const auto c = args.Value("-c"); c && !ParseCount(*c, 0, 0xFFFF)) {
    return UsageError("-c needs a channel number from 0 to 65535");
  }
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
