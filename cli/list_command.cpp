// list: the members of a BIG archive.

#include "archive/big_archive.h"
#include "cli/archive_open.h"
#include "cli/command.h"
#include "cli/console.h"
#include "cli/line_text.h"

namespace qm::cli {
namespace {

int Run(const CommandArgs& args) {
  if (args.operands.size() != 1) return UsageError("list needs exactly one ARCHIVE");
  viewer::ViewerState v;
  if (int status = OpenArchive(v, args.operands[0]); status != kExitOk) return status;
  // One entry at a time: a large index is never held twice.
  for (int32_t i = 0; i < v.BigArchive.entries.Count(); ++i) {
    const archive::archdata e = archive::BigEntry(v.BigArchive, i);
    Print(std::to_string(i) + ' ' + std::to_string(e.offset) + ' ' + std::to_string(e.length) +
          ' ' + OneLine(e.name) + '\n');
  }
  return kExitOk;
}

}  // namespace

extern const Command kListCommand;
const Command kListCommand = {
    "list", "ARCHIVE", {}, "The members of a BIG archive: index, offset, length, name.", Run};

}  // namespace qm::cli
