// convert-dir: Convert Current Dir on one directory, its log lines on stdout.

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <iostream>

#include "cli/command.h"
#include "cli/common_options.h"
#include "cli/line_text.h"
#include "viewer/convert_directory.h"
#include "viewer/directory_list.h"

namespace qm::cli {
namespace {

constexpr OptionSpec kOptions[] = {
    kExtendedOption,
    kFormatOption,
    {"-j", "--jobs", "N", "convert on N threads (1 to 256), with the same result"},
};

// One self-overwriting line on a terminal, at most a few times a second's worth of files.
void ShowProgress(size_t done, size_t total) {
  if (done != total && done % 16 != 0) return;
  std::fprintf(stderr, "\r%zu / %zu files", done, total);
  if (done == total) std::fputc('\n', stderr);
  std::fflush(stderr);
}

int Run(const CommandArgs& args) {
  if (args.operands.size() != 1) return UsageError("convert-dir needs exactly one DIR");
  viewer::ConvertOptions options;
  std::optional<viewer::PictureFormat> format;
  if (!ReadFormatOption(args, kFormatOption, format)) return kExitFailure;
  options.format = *format;
  if (const auto j = args.Value("-j")) {
    const auto jobs = ParseCount(*j, 1, 256);
    if (!jobs) return UsageError("-j needs a number from 1 to 256");
    options.jobs = static_cast<int>(*jobs);
  }
  const std::string& dir = args.operands[0];
  std::string error;
  const std::vector<std::string> entries = viewer::ListPlainFiles(dir, &error);
  if (!error.empty()) {
    Complain(error);
    return kExitFailure;
  }
  // A file name with a newline in it must not split its line.
  options.log = [](const std::string& line) { std::cout << OneLine(line) << '\n'; };
  if (::isatty(STDERR_FILENO)) options.progress = ShowProgress;
  viewer::ViewerState v;
  ApplyExtended(args, v);
  viewer::ScreenBitmap image1, frameBitmap;
  const viewer::ConvertSummary summary =
      viewer::ConvertDirectory(v, dir, entries, options, image1, frameBitmap);
  std::cout.flush();
  if (summary.failed > 0) {
    Complain(std::to_string(summary.failed) + " picture(s) could not be written");
    return kExitFailure;
  }
  if (summary.empty > 0) {
    Complain(std::to_string(summary.empty) +
             " file(s) gave an empty picture; nothing saved for them");
    return kExitWrongInput;
  }
  return kExitOk;
}

}  // namespace

extern const Command kConvertDirCommand;
const Command kConvertDirCommand = {
    "convert-dir", "DIR", kOptions,
    "Convert Current Dir on DIR: every plain file in name order, outputs beside them,\n"
    "one log line per picture on stdout.",
    Run};

}  // namespace qm::cli
