// disc list: every entry of a 3DO disc image, depth first in directory order.

#include "cli/command.h"
#include "cli/console.h"
#include "cli/disc_open.h"

namespace qm::cli {
namespace {

int Run(const CommandArgs& args) {
  if (args.operands.size() != 1) return UsageError("disc list needs exactly one IMAGE");
  int status = kExitOk;
  const auto image = OpenDiscImage(args.operands[0], status);
  if (!image) return status;
  std::vector<disc::DiscProblem> problems;
  std::string out;
  for (const auto& e : image->ListAll(problems)) {
    // A directory has no size, so "-" fills that column: "d - art/" beside "f 512 art/a.cel".
    if (e.directory)
      out += "d - " + e.path + "/\n";
    else
      out += "f " + std::to_string(e.byteCount) + ' ' + e.path + '\n';
  }
  Print(out);
  // The listing is flushed before the problems are reported, so that they follow it when both
  // streams go to one terminal or log.
  FlushOutput();
  // Damage gives status 1 although the entries that could be read were listed.
  return ReportDiscProblems(args.operands[0], problems);
}

}  // namespace

extern const Command kDiscListCommand;
const Command kDiscListCommand = {
    "disc list",
    "IMAGE",
    {},
    "Every entry of a 3DO disc image (.iso, raw .bin, or a .cue naming one), depth\n"
    "first: \"d - PATH/\" or \"f SIZE PATH\"; \"%\" and \"/\" in names as %25 and %2F,\n"
    "repeated names with ~2, ~3.",
    Run};

}  // namespace qm::cli
