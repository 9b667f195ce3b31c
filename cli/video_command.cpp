// video: a stream's pictures and sound as one video file that common players open.

#include <unistd.h>

#include <cstdio>
#include <optional>

#include "cli/command.h"
#include "export/export_video.h"
#include "viewer/image_folders.h"

namespace qm::cli {
namespace {

constexpr OptionSpec kOptions[] = {
    {"-o", nullptr, "OUT", "the output file (default: STREAM.mkv, or STREAM.mp4)"},
    {nullptr, "--format", "mkv|mp4", "lossless FFV1 and FLAC in Matroska, or H.264 and AAC in MP4"},
    {"-c", nullptr, "N", "the SNDS channel (default: the lowest with a sound header)"},
};

int Run(const CommandArgs& args) {
  if (args.operands.size() != 1) return UsageError("video needs exactly one STREAM");
  exporter::ExportOptions options;
  if (const auto format = args.Value("--format")) {
    if (*format != "mkv" && *format != "mp4") return UsageError("--format must be mkv or mp4");
    options.Format = *format == "mp4" ? exporter::VideoFormat::Mp4 : exporter::VideoFormat::Mkv;
  }
  if (const auto c = args.Value("-c")) {
    const std::optional<long> n = ParseCount(*c, 0, 0xFFFF);
    if (!n) return UsageError("-c needs a channel number from 0 to 65535");
    options.SoundChannel = static_cast<uint32_t>(*n);
  }
  const std::string& path = args.operands[0];
  // A stream inside a disc image is read in place; its video goes under ext_IMAGENAME.
  std::string notice;
  const std::string out = viewer::WritableOutputPath(
      args.Value("-o").value_or(exporter::DefaultVideoName(path, options.Format)), &notice);
  if (!notice.empty()) Complain(notice);
  if (out.empty()) return kExitFailure;

  // The progress line only on a terminal: a script reading stderr gets the outcome alone.
  const bool terminal = ::isatty(STDERR_FILENO) == 1;
  const auto progress = [&](size_t done, size_t total) {
    if (terminal) std::fprintf(stderr, "\rframe %zu of %zu", done, total);
    return true;
  };
  const exporter::ExportResult r = exporter::ExportVideo(
      path, [path] { return viewer::OpenFileOrInImage(path, true); }, out, options, progress);
  if (terminal && r.Frames > 0) std::fputc('\n', stderr);
  if (!r.Warning.empty()) Complain(path + ": " + r.Warning);
  switch (r.Status) {
    case exporter::ExportStatus::Ok: return kExitOk;
    case exporter::ExportStatus::WrongInput:
      Complain(path + ": " + r.Error);
      return kExitWrongInput;
    default: Complain(path + ": " + r.Error); return kExitFailure;
  }
}

}  // namespace

extern const Command kVideoCommand;
const Command kVideoCommand = {
    "video", "STREAM", kOptions,
    "The stream's pictures and sound as one video file, each frame at its stream-clock\n"
    "time. A progress line on a terminal.",
    Run};

}  // namespace qm::cli
