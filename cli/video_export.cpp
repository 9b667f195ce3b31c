// The helper's side of `video`: the export through FFmpeg's libraries.

#include <unistd.h>

#include <cstdio>

#include "cli/video_run.h"
#include "export/export_pictures.h"
#include "viewer/image_folders.h"

namespace qm::cli {

int RunVideo(const CommandArgs& args) {
  exporter::KeepLibraryLogToErrors();
  exporter::ExportOptions options;
  // --format, else what -o's name asks for, else Matroska.
  if (const auto format = args.Value(kVideoFormatOption))
    options.Format = *format == "mp4" ? exporter::VideoFormat::Mp4 : exporter::VideoFormat::Mkv;
  else if (const auto out = args.Value(kVideoOutOption))
    options.Format = exporter::VideoFormatOfName(*out).value_or(exporter::VideoFormat::Mkv);
  if (const auto c = args.Count(kVideoChannelOption)) {
    options.SoundChannel = static_cast<uint32_t>(*c);
  }
  const std::string& path = args.operands[0];
  // A stream inside a disc image is read in place; its video goes under ext_IMAGENAME.
  std::string notice;
  const std::string out = viewer::WritableOutputPath(
      args.Value(kVideoOutOption).value_or(exporter::DefaultVideoName(path, options.Format)),
      &notice);
  if (!notice.empty()) Complain(notice);
  if (out.empty()) return kExitFailure;

  // The progress line only on a terminal: a script reading stderr gets the outcome alone.
  const bool terminal = ::isatty(STDERR_FILENO) == 1;
  const auto progress = [&](size_t done, size_t total) {
    if (terminal) std::fprintf(stderr, "\rframe %zu of %zu", done, total);
    return true;
  };
  const exporter::ExportResult r = exporter::ExportFileVideo(path, out, options, progress);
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

}  // namespace qm::cli
