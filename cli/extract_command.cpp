// extract: every member of a BIG archive into a folder.

#include "archive/big_archive.h"
#include "cli/archive_open.h"
#include "cli/command.h"
#include "cli/console.h"
#include "cli/line_text.h"
#include "viewer/archive_extract.h"

namespace qm::cli {
namespace {

constexpr OptionSpec kOutOption = {"-o", nullptr, "DIR",
                                   "the folder (default: ext_NAME beside the archive)"};
constexpr OptionSpec kOptions[] = {kOutOption};

int Run(const CommandArgs& args) {
  if (args.operands.size() != 1) return UsageError("extract needs exactly one ARCHIVE");
  const std::string& path = args.operands[0];
  // Serves here as the holder of the archive: OpenArchive fills it and the extraction reads its
  // BigArchive.
  viewer::ViewerState v;
  if (int status = OpenArchive(v, path); status != kExitOk) return status;
  const std::optional<std::string> out = args.Value(kOutOption);
  std::string notice;
  // Without -o no folder is chosen here; the call gets the archive's path, and result.directory
  // names the folder for the message below.
  const archive::ExtractResult result =
      viewer::ExtractArchiveAt(v.BigArchive, path, out.value_or(std::string()), {}, &notice);
  if (!notice.empty()) Complain(OneLine(notice));
  for (const auto& f : result.failures) {
    // The whole message goes through OneLine because member names come from the archive and may
    // hold control characters.
    Complain(
        OneLine(path + ": member " + std::to_string(f.index) + " " + f.name + ": " + f.reason));
  }
  // Done is the only outcome with status 0. Anything else ends in status 2, even when part of the
  // members were written.
  if (result.status == archive::ExtractStatus::Done) {
    Print(std::to_string(result.written) + " entries written into " + OneLine(result.directory) +
          '\n');
    return kExitOk;
  }
  if (!result.reason.empty()) Complain(OneLine(path + ": " + result.reason));
  // The total is rebuilt from both outcomes: 3 failures and 97 written entries give "3 of 100
  // entries not written".
  if (result.status == archive::ExtractStatus::Incomplete) {
    Complain(path + ": " + std::to_string(result.failures.size()) + " of " +
             std::to_string(result.failures.size() + static_cast<size_t>(result.written)) +
             " entries not written");
  }
  return kExitFailure;
}

}  // namespace

extern const Command kExtractCommand;
const Command kExtractCommand = {"extract", "ARCHIVE", kOptions,
                                 "Write every member of a BIG archive into DIR.", Run};

}  // namespace qm::cli
