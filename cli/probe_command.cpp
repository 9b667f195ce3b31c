// probe: what each reader answers for one file, as one JSON line.

#include <optional>
#include <string_view>

#include "cli/command.h"
#include "cli/common_options.h"
#include "cli/console.h"
#include "cli/reader_reasons.h"
#include "stream/film_track.h"
#include "viewer/file_reading.h"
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
                      bool big, const viewer::FileFacts& f) {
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
  json += big ? "true" : "false";
  // A disc image (Extended reading) is read as one, not searched for pictures.
  if (f.kind == viewer::FileKind::DiscImage) {
    json += ", \"disc\": {\"label\": " + viewer::JsonQuoted(f.label) +
            ", \"blocks\": " + std::to_string(f.sectors.value_or(0)) +
            ", \"files\": " + std::to_string(f.members.value_or(0)) + "}";
  }
  return json + "}";
}

// The stream reader's answer and what shows, as decoding the first frame gives them.
void StreamAsShown(viewer::FileReading& reading, viewer::DisplayTrace& trace) {
  reading.Pictures();
  const viewer::DisplayTrace* shown = reading.PicturesTrace();
  const std::optional<int32_t> code = shown->Code("stream");
  if (!code || *code == 0) return;
  for (viewer::ReaderAnswer& a : trace.answers) {
    if (std::string_view(a.stage->key) == "stream") a.code = *code;
  }
  trace.shown = viewer::ShownKind::None;
}

int Run(const CommandArgs& args) {
  if (args.operands.size() != 1) return UsageError("probe needs exactly one FILE");
  const std::string& file = args.operands[0];
  // The selection's order: the archive probe first, then the cascade, checked, not shown: a
  // small file must not make probe allocate the picture it declares.
  viewer::FileReading reading(file, args.Flag(kExtendedOption));
  const viewer::ViewerState& v = reading.State();
  viewer::DisplayTrace trace = reading.Trace();
  // A stream's first frame is decoded, as a selection decodes it, so that one the window refuses
  // is refused here too; but only a film of a screen's size: a few hundred bytes declaring a
  // huge film must not make probe allocate it (its headers were checked).
  if (trace.shown == viewer::ShownKind::Stream &&
      int64_t{v.picture.PictureWidth} * v.picture.PictureHeight <=
          stream::kMaxConvertedFilmPixels) {
    StreamAsShown(reading, trace);
  }
  const bool big = reading.IsArchive();
  const bool shown = trace.shown != viewer::ShownKind::None;
  std::optional<int32_t> width, height;
  if (shown) {
    width = v.picture.PictureWidth;
    height = v.picture.PictureHeight;
  }
  Print(ProbeJson(v, trace, width, height, big, reading.Facts()) + '\n');
  PrintExtendedHint(file, trace.extendedHint);
  if (!shown && reading.Facts().cannotOpen) {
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
