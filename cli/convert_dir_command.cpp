// convert-dir: Convert Current Dir on one directory, its log lines on stdout.

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <thread>

#include "cli/cli_args.h"
#include "cli/commands.h"
#include "viewer/convert_directory.h"
#include "viewer/directory_list.h"

namespace qm::cli {
namespace {

// One self-overwriting line on a terminal, at most a few times a second's worth of files.
void ShowProgress(size_t done, size_t total) {
  if (done != total && done % 16 != 0) return;
  std::fprintf(stderr, "\r%zu / %zu files", done, total);
  if (done == total) std::fputc('\n', stderr);
  std::fflush(stderr);
}

}  // namespace

int RunConvertDir(const Words& words) {
  const ParsedArgs args = ParseArgs(words, {"--format", "-j"});
  if (!args.error.empty()) return UsageError(args.error);
  if (args.operands.size() != 1) return UsageError("convert-dir needs exactly one DIR");
  viewer::ConvertOptions options;
  if (auto it = args.options.find("--format"); it != args.options.end()) {
    const auto parsed = viewer::ParsePictureFormat(it->second);
    if (!parsed) return UsageError("--format must be bmp or png");
    options.format = *parsed;
  }
  if (auto it = args.options.find("-j"); it != args.options.end()) {
    const auto jobs = ParseCount(it->second, 1, 256);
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
  options.log = [](const std::string& line) { std::cout << line << '\n'; };
  if (::isatty(STDERR_FILENO)) options.progress = ShowProgress;
  viewer::ViewerState v;
  viewer::ScreenBitmap image1, frameBitmap;
  const viewer::ConvertSummary summary =
      viewer::ConvertDirectory(v, dir, entries, options, image1, frameBitmap);
  std::cout.flush();
  if (summary.failed > 0) {
    Complain(std::to_string(summary.failed) + " picture(s) could not be written");
    return kExitFailure;
  }
  if (summary.empty > 0) {
    Complain(std::to_string(summary.empty) + " file(s) gave an empty picture; nothing saved for them");
    return kExitWrongInput;
  }
  return kExitOk;
}

}  // namespace qm::cli
