// convert-dir: Convert Current Dir on one directory, its log lines on stdout.

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "cli/command.h"
#include "cli/common_options.h"
#include "cli/console.h"
#include "cli/line_text.h"
#include "viewer/convert_directory.h"
#include "viewer/directory_list.h"
#include "viewer/display_file.h"
#include "viewer/image_folders.h"

namespace qm::cli {
namespace {

// The range makes this a count option, so the parser refuses a value outside 1 to 256 before Run
// starts.
constexpr OptionSpec kJobsOption = {
    "-j", "--jobs", "N", "convert on N threads (1 to 256), with the same result", {1, 256}};
constexpr OptionSpec kOutOption = {
    "-o", nullptr, "DIR", "write the pictures into DIR (made when missing), not beside them"};
constexpr OptionSpec kOptions[] = {kExtendedOption, kFormatOption, kJobsOption, kOutOption};

// One self-overwriting line on a terminal, at most a few times a second's worth of files.
void ShowProgress(size_t done, size_t total) {
  // Lets through multiples of 16 and the final count: of 40 files, the calls for 16, 32 and 40
  // print. The carriage return puts each count over the last, and the newline comes with the final
  // one.
  if (done != total && done % 16 != 0) return;
  std::fprintf(stderr, "\r%zu / %zu files", done, total);
  if (done == total) std::fputc('\n', stderr);
  std::fflush(stderr);
}

// "21 pictures written, 2 files were not pictures: a.txt, b.dat": a batch that skipped files
// must not look like one that did not.
std::string SummaryLine(const viewer::ConvertSummary& summary,
                        const std::vector<std::string>& entries) {
  constexpr size_t kNamesShown = 10;
  std::string s = std::to_string(summary.saved) +
                  (summary.saved == 1 ? " picture written" : " pictures written");
  std::vector<std::string> skipped;
  // Outcome i belongs to entry i, so `entries` must be the same list, in the same order, that was
  // given to ConvertDirectory.
  for (size_t i = 0; i < summary.outcomes.size() && i < entries.size(); ++i) {
    if (summary.outcomes[i] == viewer::ConvertOutcome::NotShown) skipped.push_back(entries[i]);
  }
  if (skipped.empty()) return s;
  s += ", " + std::to_string(skipped.size()) +
       (skipped.size() == 1 ? " file was not a picture: " : " files were not pictures: ");
  for (size_t i = 0; i < skipped.size() && i < kNamesShown; ++i) {
    s += (i > 0 ? ", " : "") + skipped[i];
  }
  // Twelve skipped files give ten names and then ", and 2 more".
  if (skipped.size() > kNamesShown) {
    s += ", and " + std::to_string(skipped.size() - kNamesShown) + " more";
  }
  return s;
}

bool MakeDirectory(const std::string& dir) {
  std::error_code ec;
  // The error_code overload reports failure without throwing. Its bool result is false for a
  // directory that already exists, so `ec` is what tells success from failure.
  std::filesystem::create_directories(dir, ec);
  if (!ec) return true;
  Complain("cannot create directory " + dir + ": " + ec.message());
  return false;
}

int Run(const CommandArgs& args) {
  if (args.operands.size() != 1) return UsageError("convert-dir needs exactly one DIR");
  viewer::ConvertOptions options;
  // FormatOption gives nothing for "none", a word that kFormatOption does not list and the parser
  // therefore refuses. Adding such a choice would make this dereference invalid.
  options.format = *FormatOption(args, kFormatOption);
  if (const auto jobs = args.Count(kJobsOption)) options.jobs = static_cast<int>(*jobs);
  const std::string& dir = args.operands[0];
  std::string error;
  const bool extended = args.Flag(kExtendedOption);
  // The listing comes before the output directory is made, so a DIR that cannot be listed leaves
  // no new directory behind. The same list later serves both the conversion and the summary.
  const std::vector<std::string> entries = viewer::ListFolderFiles(dir, extended, &error);
  if (!error.empty()) {
    Complain(error);
    return kExitFailure;
  }
  if (const auto out = args.Value(kOutOption)) {
    if (!MakeDirectory(*out)) return kExitFailure;
    options.outputDirectory = *out;
  } else if (extended && viewer::IsImageFolder(dir, extended)) {
    // Reached only without -o, since with it the pictures go to the directory the user chose.
    Complain(dir + " lies inside a disc image: pictures are written under " +
             viewer::ImageOutputFolder(dir));
  }
  // A file name with a newline in it must not split its line.
  options.log = [](const std::string& line) { Print(OneLine(line) + '\n'); };
  // When stderr goes to a file or pipe, no callback is set, which keeps carriage returns out of
  // it.
  if (::isatty(STDERR_FILENO)) options.progress = ShowProgress;
  viewer::ViewerState v;
  ApplyExtended(args, v);
  viewer::ScreenBitmap shownBitmap, frameBitmap;
  const viewer::ConvertSummary summary =
      viewer::ConvertDirectory(v, dir, entries, options, shownBitmap, frameBitmap);
  FlushOutput();
  Complain(SummaryLine(summary, entries));
  if (summary.hinted > 0) Complain(viewer::BatchHintLine(summary.hinted, "-x (Extended reading)"));
  // Write failures are tested before empty pictures, so a run with both ends with kExitFailure and
  // does not mention the empty ones. Files that were not pictures appear in the summary but do not
  // change the exit status.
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

// Gives the const below external linkage, so that the command table can take its address.
extern const Command kConvertDirCommand;
const Command kConvertDirCommand = {
    "convert-dir", "DIR", kOptions,
    "Convert Current Dir on DIR: every plain file in name order, outputs beside them,\n"
    "one log line per picture on stdout; at the end, on stderr, how many pictures were\n"
    "written and which files were not pictures.",
    Run};

}  // namespace qm::cli
