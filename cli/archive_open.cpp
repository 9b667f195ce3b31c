#include "cli/archive_open.h"

#include "archive/big_archive.h"
#include "cli/command.h"
#include "cli/reader_reasons.h"
#include "viewer/display_file.h"

namespace qm::cli {

int OpenArchive(viewer::ViewerState& v, const std::string& path) {
  int32_t code = 0;
  if (viewer::ProbeArchive(v, path, &code)) return kExitOk;
  Complain(path + ": " + WithCode(BigReason(code), code));
  const bool io = code == archive::kBigCannotOpen || code == archive::kBigReadFailed;
  return io ? kExitFailure : kExitWrongInput;
}

}  // namespace qm::cli
