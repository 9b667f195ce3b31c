// probe: what each reader answers for one file, as one JSON line.

#include <optional>

#include "cli/command.h"
#include "cli/common_options.h"
#include "cli/console.h"
#include "cli/reader_reasons.h"
#include "viewer/display_file.h"
#include "viewer/reader_table.h"

namespace qm::cli {
namespace {

constexpr OptionSpec kOptions[] = {kExtendedOption};

std::string JsonNumber(const std::optional<int32_t>& v) {
  return v ? std::to_string(*v) : std::string("null");
}

// Every stage of every row the viewer tries, whether it ran or not, in table order.
std::string ProbeJson(const viewer::ViewerState& v, const viewer::DisplayTrace& t,
                      const std::optional<int32_t>& width, const std::optional<int32_t>& height,
                      bool big) {
  std::string json = "{";
  for (const viewer::ReaderRow* row : viewer::ReaderTable()) {
    if (row->extended && !v.extended) continue;
    for (const viewer::ReaderStage& stage : row->stages) {
      // An extended reader is named only when it answered: plain files probe as without -x.
      if (row->extended && !t.Code(stage.key)) continue;
      json += json.size() > 1 ? ", \"" : "\"";
      json += stage.key;
      json += "\": ";
      json += JsonNumber(t.Code(stage.key));
    }
  }
  json += ", \"shown\": ";
  if (const char* shown = viewer::ShownKindName(t.shown)) {
    json += '"';
    json += shown;
    json += '"';
  } else {
    json += "null";
  }
  json += ", \"width\": ";
  json += JsonNumber(width);
  json += ", \"height\": ";
  json += JsonNumber(height);
  json += ", \"big\": ";
  json += big ? "true}" : "false}";
  return json;
}

int Run(const CommandArgs& args) {
  if (args.operands.size() != 1) return UsageError("probe needs exactly one FILE");
  const std::string& file = args.operands[0];
  viewer::ViewerState v;
  ApplyExtended(args, v);
  // The selection's order: the archive probe first, then the cascade.
  const bool big = viewer::ProbeArchive(v, file);
  // Checked, not shown: a small file must not make probe allocate the picture it declares.
  const viewer::DisplayTrace trace = viewer::CheckFile(v, file);
  const bool shown = trace.shown != viewer::ShownKind::None;
  std::optional<int32_t> width, height;
  if (shown) {
    width = v.picture.PictureWidth;
    height = v.picture.PictureHeight;
  }
  Print(ProbeJson(v, trace, width, height, big) + '\n');
  PrintExtendedHint(file, trace.extendedHint);
  if (!shown && NoReaderCouldOpen(trace)) {
    Complain(file + ": " + CannotOpenReason(file));
    return kExitFailure;
  }
  return kExitOk;
}

}  // namespace

extern const Command kProbeCommand;
const Command kProbeCommand = {"probe", "FILE", kOptions,
                               "One JSON line with each reader's result code (null when not "
                               "tried).",
                               Run};

}  // namespace qm::cli
