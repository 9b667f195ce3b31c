// video: a stream's pictures and sound as one video file that common players open.

#include <unistd.h>

#include <cstdio>
#include <optional>

#include "cli/cli_args.h"
#include "cli/commands.h"
#include "export/export_video.h"

namespace qm::cli {

int RunVideo(const Words& words) {
  const ParsedArgs args = ParseArgs(words, {"-o", "--format", "-c"});
  if (!args.error.empty()) return UsageError(args.error);
  if (args.operands.size() != 1) return UsageError("video needs exactly one STREAM");
  exporter::ExportOptions options;
  if (auto it = args.options.find("--format"); it != args.options.end()) {
    if (it->second != "mkv" && it->second != "mp4")
      return UsageError("--format must be mkv or mp4");
    options.Format = it->second == "mp4" ? exporter::VideoFormat::Mp4 : exporter::VideoFormat::Mkv;
  }
  if (auto it = args.options.find("-c"); it != args.options.end()) {
    const std::optional<long> n = ParseCount(it->second, 0, 0xFFFF);
    if (!n) return UsageError("-c needs a channel number from 0 to 65535");
    options.SoundChannel = static_cast<uint32_t>(*n);
  }
  const std::string& path = args.operands[0];
  const auto outOption = args.options.find("-o");
  const std::string out = outOption != args.options.end()
                              ? outOption->second
                              : exporter::DefaultVideoName(path, options.Format);

  // The progress line only on a terminal: a script reading stderr gets the outcome alone.
  const bool terminal = ::isatty(STDERR_FILENO) == 1;
  const auto progress = [&](size_t done, size_t total) {
    if (terminal) std::fprintf(stderr, "\rframe %zu of %zu", done, total);
    return true;
  };
  const exporter::ExportResult r = exporter::ExportVideo(path, out, options, progress);
  if (terminal && r.Frames > 0) std::fputc('\n', stderr);
  if (!r.Warning.empty()) Complain(path + ": " + r.Warning);
  switch (r.Status) {
    case exporter::ExportStatus::Ok:
      return kExitOk;
    case exporter::ExportStatus::WrongInput:
      Complain(path + ": " + r.Error);
      return kExitWrongInput;
    default:
      Complain(path + ": " + r.Error);
      return kExitFailure;
  }
}

}  // namespace qm::cli
