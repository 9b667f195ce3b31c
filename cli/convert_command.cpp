// convert: each file through the window's reader cascade, its picture written as Save writes it.

#include <algorithm>
#include <iostream>

#include "cli/cli_args.h"
#include "cli/commands.h"
#include "cli/reader_reasons.h"
#include "viewer/display_file.h"
#include "viewer/picture_writer.h"

namespace qm::cli {
namespace {

// Exit status of one file.
int ConvertOne(viewer::ViewerState& v, const std::string& file, const std::string& out,
               viewer::PictureFormat format, viewer::ScreenBitmap& image1,
               viewer::ScreenBitmap& frameBitmap) {
  viewer::DisplayTrace trace;
  if (viewer::DisplayFile(v, file, image1, frameBitmap, &trace) != viewer::kDisplayShown) {
    if (NoReaderCouldOpen(trace)) {
      Complain(file + ": " + CannotOpenReason(file));
      return kExitFailure;
    }
    Complain(file + ": " + CascadeReason(trace, v.cel.CelCcb[13] & 7u));
    return kExitWrongInput;
  }
  if (image1.Empty()) {
    Complain(file + ": nothing to save: the " + viewer::ShownKindName(trace.shown) +
             " reader (0) gave an empty picture, " + std::to_string(v.picture.PictureWidth) +
             " x " + std::to_string(v.picture.PictureHeight));
    return kExitWrongInput;
  }
  const viewer::WriteResult w = viewer::WritePicture(image1, out, format);
  if (!w) {
    Complain(w.error);
    return kExitFailure;
  }
  std::cout << out << '\n';
  return kExitOk;
}

}  // namespace

int RunConvert(const Words& words) {
  const ParsedArgs args = ParseArgs(words, {"--format", "-o"});
  if (!args.error.empty()) return UsageError(args.error);
  if (args.operands.empty()) return UsageError("convert needs at least one FILE");
  viewer::PictureFormat format = viewer::PictureFormat::Bmp;
  if (auto it = args.options.find("--format"); it != args.options.end()) {
    const auto parsed = viewer::ParsePictureFormat(it->second);
    if (!parsed) return UsageError("--format must be bmp or png");
    format = *parsed;
  }
  const auto outOption = args.options.find("-o");
  if (outOption != args.options.end() && args.operands.size() != 1) {
    return UsageError("-o goes with one FILE only");
  }
  viewer::ViewerState v;
  viewer::ScreenBitmap image1, frameBitmap;
  int status = kExitOk;
  for (const auto& file : args.operands) {
    const std::string out =
        outOption != args.options.end() ? outOption->second : viewer::SaveName(file, format);
    status = std::max(status, ConvertOne(v, file, out, format, image1, frameBitmap));
  }
  return status;
}

}  // namespace qm::cli
