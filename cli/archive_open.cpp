#include "cli/archive_open.h"

#include "archive/big_archive.h"
#include "cli/command.h"
#include "cli/reader_reasons.h"
#include "viewer/display_file.h"

namespace qm::cli {

int OpenArchive(viewer::ViewerState& v, const std::string& path) {
  int32_t code = 0;
  // An archive inside a disc image (game.iso/Data/x.big) is read in place: these commands have
  // no other way to reach it, so they need no switch for it.
  v.extended = true;
  const bool opened = viewer::ProbeArchive(v, path, &code);
  v.extended = false;
  if (opened) return kExitOk;
  Complain(path + ": " + WithCode(BigReason(code), code));
  const bool io = code == archive::kBigCannotOpen || code == archive::kBigReadFailed;
  return io ? kExitFailure : kExitWrongInput;
}

}  // namespace qm::cli
