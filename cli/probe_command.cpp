// probe: what each reader answers for one file, as one JSON line.

#include <iostream>
#include <optional>

#include "cli/cli_args.h"
#include "cli/commands.h"
#include "cli/reader_reasons.h"
#include "viewer/display_file.h"

namespace qm::cli {
namespace {

std::string JsonNumber(const std::optional<int32_t>& v) {
  return v ? std::to_string(*v) : std::string("null");
}

std::string ProbeJson(const viewer::DisplayTrace& t, const std::optional<int32_t>& width,
                      const std::optional<int32_t>& height, bool big) {
  const char* shown = viewer::ShownKindName(t.shown);
  std::string json = "{\"cel\": ";
  json += JsonNumber(t.cel);
  json += ", \"cel_decode\": ";
  json += JsonNumber(t.celDecode);
  json += ", \"image\": ";
  json += JsonNumber(t.image);
  json += ", \"stream\": ";
  json += JsonNumber(t.stream);
  json += ", \"shown\": ";
  if (shown) {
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

}  // namespace

int RunProbe(const Words& words) {
  const ParsedArgs args = ParseArgs(words, {});
  if (!args.error.empty()) return UsageError(args.error);
  if (args.operands.size() != 1) return UsageError("probe needs exactly one FILE");
  const std::string& file = args.operands[0];
  viewer::ViewerState v;
  viewer::ScreenBitmap image1, frameBitmap;
  // The selection's order: the archive probe first, then the cascade.
  const bool big = viewer::ProbeArchive(v, file);
  viewer::DisplayTrace trace;
  const bool shown = viewer::DisplayFile(v, file, image1, frameBitmap, &trace) == viewer::kDisplayShown;
  std::optional<int32_t> width, height;
  if (shown) {
    width = image1.Width;
    height = image1.Height;
  }
  std::cout << ProbeJson(trace, width, height, big) << '\n';
  if (!shown && NoReaderCouldOpen(trace)) {
    Complain(file + ": " + CannotOpenReason(file));
    return kExitFailure;
  }
  return kExitOk;
}

}  // namespace qm::cli
