// disc extract: the files of a disc image (all, or the paths given) written under a folder.

#include <unistd.h>

#include "cli/command.h"
#include "cli/console.h"
#include "cli/disc_open.h"
#include "disc/disc_extract.h"

namespace qm::cli {
namespace {

constexpr OptionSpec kOutOption = {
    "-o", nullptr, "DIR", "the folder to write into (default: ext_IMAGENAME beside the image)"};
constexpr OptionSpec kOptions[] = {kOutOption};

// Exit status is 2 when an entry could not be extracted, which outranks the 1 given for damaged
// entries or unknown paths; entries that can be written are still written in both cases.
int Run(const CommandArgs& args) {
  if (args.operands.empty()) return UsageError("disc extract needs an IMAGE");
  const std::string& path = args.operands[0];
  int status = kExitOk;
  const auto image = OpenDiscImage(path, status);
  if (!image) return status;
  std::vector<disc::DiscProblem> problems;
  std::vector<disc::DiscEntry> entries = image->ListAll(problems);
  std::vector<disc::DiscExtractFailure> unknown;
  // Without a PATH everything ListAll found is kept. Otherwise the selection replaces the list,
  // and paths that could not be selected land in `unknown`, to be reported later without stopping
  // the rest.
  if (args.operands.size() > 1) {
    const std::vector<std::string> paths(args.operands.begin() + 1, args.operands.end());
    entries = disc::SelectEntries(entries, paths, unknown);
  }
  const std::optional<std::string> out = args.Value(kOutOption);
  disc::DiscExtractOptions options;
  // True only for a folder the user named with -o; the default folder, made from the image's name,
  // leaves it false.
  options.followLink = out.has_value();
  if (::isatty(STDERR_FILENO)) {
    options.progress = [](size_t done, size_t total) {
      std::string line = std::to_string(done);
      // The leading '\r' makes each count overwrite the one before it, as in "3 of 120 entries".
      // The newline comes only with the last entry, so the messages below start on a fresh line.
      line.insert(0, 1, '\r').append(" of ").append(std::to_string(total)).append(" entries");
      if (done == total) line += '\n';
      PrintError(line);
    };
  }
  const disc::DiscExtractResult result =
      disc::ExtractEntries(*image, entries, out ? *out : disc::DiscExtractDirectory(path), options);
  // Reported after the extraction, since messages written during it would cut into the progress
  // line.
  ReportDiscProblems(path, problems);
  for (const auto& f : unknown) Complain(path + ": " + f.path + ": " + f.reason);
  for (const auto& f : result.failures) Complain(path + ": " + f.path + ": " + f.reason);
  Print(std::to_string(result.written) + " files written into " + result.directory + '\n');
  if (!result.failures.empty()) return kExitFailure;
  return problems.empty() && unknown.empty() ? kExitOk : kExitWrongInput;
}

}  // namespace

extern const Command kDiscExtractCommand;
const Command kDiscExtractCommand = {
    "disc extract", "IMAGE [PATH...]", kOptions,
    "Write the files of a disc image (all, or the PATHs as disc list names them) under\n"
    "DIR, never outside it; every failure is reported with its path.",
    Run};

}  // namespace qm::cli
