// list and extract: the members of a BIG archive.

#include <iostream>

#include "archive/big_archive.h"
#include "cli/cli_args.h"
#include "cli/commands.h"
#include "cli/reader_reasons.h"
#include "viewer/display_file.h"

namespace qm::cli {
namespace {

// Probes the archive; on failure says why and gives the exit status, otherwise 0.
int OpenArchive(viewer::ViewerState& v, const std::string& path) {
  int32_t code = 0;
  if (viewer::ProbeArchive(v, path, &code)) return kExitOk;
  // A file that cannot be opened or read is a failure of the system; the remaining codes blame the
  // file's content and give kExitWrongInput. Scripts can tell the two apart by the exit status.
  if (code == archive::kBigCannotOpen || code == archive::kBigReadFailed) {
    Complain(path + ": " + WithCode(BigReason(code), code));
    return kExitFailure;
  }
  Complain(path + ": " + WithCode(BigReason(code), code));
  return kExitWrongInput;
}

}  // namespace

// Arguments are checked before the archive is touched, and nothing goes to standard output until
// it has opened.
int RunList(const Words& words) {
  const ParsedArgs args = ParseArgs(words, {});
  if (!args.error.empty()) return UsageError(args.error);
  if (args.operands.size() != 1) return UsageError("list needs exactly one ARCHIVE");
  viewer::ViewerState v;
  if (int status = OpenArchive(v, args.operands[0]); status != kExitOk) return status;
  // Works from the state that OpenArchive filled in, so it must follow a successful open.
  const auto entries = archive::ListBigEntries(v.BigArchive);
  for (size_t i = 0; i < entries.size(); ++i) {
    // The name comes last so that spaces in it cannot shift the index, offset and length.
    std::cout << i << ' ' << entries[i].offset << ' ' << entries[i].length << ' '
              << entries[i].name << '\n';
  }
  return kExitOk;
}

int RunExtract(const Words& words) {
  const ParsedArgs args = ParseArgs(words, {"-o"});
  if (!args.error.empty()) return UsageError(args.error);
  if (args.operands.size() != 1) return UsageError("extract needs exactly one ARCHIVE");
  const std::string& path = args.operands[0];
  viewer::ViewerState v;
  if (int status = OpenArchive(v, path); status != kExitOk) return status;
  // Without -o the library picks the directory itself, which is why the message below prints the
  // one in the result.
  const auto out = args.options.find("-o");
  const archive::ExtractResult result =
      out != args.options.end() ? archive::ExtractBigArchiveTo(v.BigArchive, path, out->second)
                                : archive::ExtractBigArchive(v.BigArchive, path);
  // Failed members are named first, whatever the final status, so the summary comes after the
  // details.
  for (const auto& f : result.failures) {
    Complain(path + ": member " + std::to_string(f.index) + " " + f.name + ": " + f.reason);
  }
  if (result.status == archive::ExtractStatus::Done) {
    std::cout << result.written << " entries written into " << result.directory << '\n';
    return kExitOk;
  }
  if (!result.reason.empty()) Complain(path + ": " + result.reason);
  if (result.status == archive::ExtractStatus::Incomplete) {
    // The total is failures plus written entries: 2 failures and 8 written give "2 of 10 entries
    // not written".
    Complain(path + ": " + std::to_string(result.failures.size()) + " of " +
             std::to_string(result.failures.size() + static_cast<size_t>(result.written)) +
             " entries not written");
  }
  return kExitFailure;
}

}  // namespace qm::cli
