// info --json: the facts `info` prints, one JSON object per file and line, for scripts.

#include "cli/info_json.h"

#include <algorithm>
#include <memory>

#include "cli/command.h"
#include "cli/common_options.h"
#include "cli/console.h"
#include "cli/reader_reasons.h"
#include "viewer/file_reading.h"

namespace qm::cli {

int RunInfoJson(const CommandArgs& args) {
  const bool extended = args.Flag(kExtendedOption);
  int status = kExitOk;
  const auto images = std::make_shared<disc::ImageCache>();  // each folder read once for all
  for (const auto& path : args.operands) {
    const viewer::FileReading reading(path, extended, images);
    const viewer::FileFacts& f = reading.Facts();
    Print(viewer::FactsJson(path, f) + '\n');
    if (f.kind != viewer::FileKind::Nothing) continue;
    // As `info` says it: a file that cannot be read at all gives the system's reason and 2.
    if (f.cannotOpen) {
      Complain(path + ": " + CannotOpenReason(path));
      status = std::max(status, kExitFailure);
    } else {
      Complain(path + ": not a file quillmoor reads");
      status = std::max(status, kExitWrongInput);
    }
  }
  return status;
}

}  // namespace qm::cli
