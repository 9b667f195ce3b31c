// info: what each file is, in words a person reads.

#include <algorithm>
#include <memory>

#include "cli/command.h"
#include "cli/common_options.h"
#include "cli/console.h"
#include "cli/info_json.h"
#include "cli/reader_reasons.h"
#include "viewer/file_reading.h"

namespace qm::cli {
namespace {

constexpr OptionSpec kJsonOption = {nullptr, "--json", nullptr,
                                    "one JSON object a line: file, kind, width, height, depth,\n"
                                    "frames, duration_ms, fps, audio (codec, rate, channels,\n"
                                    "samples) or null; with -x, stream-clock timing"};
constexpr OptionSpec kOptions[] = {kExtendedOption, kJsonOption};

// Each line of the description, after the file's name.
void PrintLines(const std::string& path, const std::string& description) {
  size_t from = 0;
  // "a\nb" for the file p prints "p: a" and "p: b". An empty description prints nothing, and a
  // newline at the very end adds no blank line.
  while (from < description.size()) {
    // find returns npos on a last line without a newline; the min turns that into the end of the
    // text. `from` then moves one past the size, which ends the loop.
    const size_t end = std::min(description.find('\n', from), description.size());
    Print(path + ": " + description.substr(from, end - from) + '\n');
    from = end + 1;
  }
}

int Run(const CommandArgs& args) {
  if (args.operands.empty()) return UsageError("info needs at least one FILE");
  // JSON output has its own loop over the files and its own messages, so nothing below runs for
  // it.
  if (args.Flag(kJsonOption)) return RunInfoJson(args);
  int status = kExitOk;
  const auto images = std::make_shared<disc::ImageCache>();  // each folder read once for all
  for (const auto& path : args.operands) {
    const viewer::FileReading reading(path, args.Flag(kExtendedOption), images);
    const viewer::FileFacts& f = reading.Facts();
    PrintLines(path, f.description);
    PrintExtendedHint(path, f.extendedHint);
    // An empty description means no reader made anything of the file. The trace then separates a
    // file that could not be opened (the system's reason, status 2) from one that was read but not
    // recognised (the readers' reason, status 1).
    if (f.description.empty()) {
      const bool couldNotOpen = NoReaderCouldOpen(reading.Trace());
      Complain(path + ": " +
               (couldNotOpen ? CannotOpenReason(path) : CascadeReason(reading.Trace())));
      // The worst status wins and the loop goes on: a 2 from one file is not lowered by a 1 from
      // the next. This needs the exit codes to rise with severity.
      status = std::max(status, couldNotOpen ? kExitFailure : kExitWrongInput);
    }
  }
  return status;
}

}  // namespace

extern const Command kInfoCommand;
const Command kInfoCommand = {
    "info", "FILE...", kOptions,
    "What each file is: kind, size, depth and packing, frames, members. With -x a stream's\n"
    "film is found by the robust walk and timed by its stream clock.",
    Run};

}  // namespace qm::cli
