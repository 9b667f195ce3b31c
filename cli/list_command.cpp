// list: the members of a BIG archive.

#include <iostream>

#include "archive/big_archive.h"
#include "cli/archive_open.h"
#include "cli/command.h"

namespace qm::cli {
namespace {

int Run(const CommandArgs& args) {
  if (args.operands.size() != 1) return UsageError("list needs exactly one ARCHIVE");
  viewer::ViewerState v;
  if (int status = OpenArchive(v, args.operands[0]); status != kExitOk) return status;
  const auto entries = archive::ListBigEntries(v.BigArchive);
  for (size_t i = 0; i < entries.size(); ++i) {
    std::cout << i << ' ' << entries[i].offset << ' ' << entries[i].length << ' ' << entries[i].name
              << '\n';
  }
  return kExitOk;
}

}  // namespace

extern const Command kListCommand;
const Command kListCommand = {
    "list", "ARCHIVE", {}, "The members of a BIG archive: index, offset, length, name.", Run};

}  // namespace qm::cli
