// convert: each file through the window's reader cascade, its picture written as Save writes it.

#include <algorithm>
#include <filesystem>

#include "cli/command.h"
#include "cli/common_options.h"
#include "cli/console.h"
#include "cli/reader_reasons.h"
#include "platform/path_parts.h"
#include "viewer/directory_list.h"
#include "viewer/display_file.h"
#include "viewer/image_folders.h"
#include "viewer/picture_writer.h"

namespace qm::cli {
namespace {

constexpr OptionSpec kOptions[] = {
    kExtendedOption,
    kFormatOption,
    {"-o", nullptr, "OUT", "the output file (one FILE), or an existing directory for them"},
};

// Exit status of one file.
int ConvertOne(viewer::ViewerState& v, const std::string& file, const std::string& out,
               viewer::PictureFormat format, viewer::ScreenBitmap& image1,
               viewer::ScreenBitmap& frameBitmap, viewer::PictureEncoder& encoder) {
  viewer::DisplayTrace trace;
  const int shown = viewer::DisplayFile(v, file, image1, frameBitmap, &trace);
  PrintExtendedHint(file, trace.extendedHint);
  if (shown != viewer::kDisplayShown) {
    if (NoReaderCouldOpen(trace)) {
      Complain(file + ": " + CannotOpenReason(file));
      return kExitFailure;
    }
    Complain(file + ": " + CascadeReason(trace));
    return kExitWrongInput;
  }
  if (trace.shown == viewer::ShownKind::Sound) {
    Complain(file + ": nothing to save: a stream of sound only (audio writes it as WAV)");
    return kExitWrongInput;
  }
  if (image1.Empty()) {
    Complain(file + ": nothing to save: the " + viewer::ShownKindName(trace.shown) +
             " reader (0) gave an empty picture, " + std::to_string(v.picture.PictureWidth) +
             " x " + std::to_string(v.picture.PictureHeight));
    return kExitWrongInput;
  }
  // Nothing is written inside a disc image: the picture goes under ext_IMAGENAME beside it.
  std::string where;
  const std::string target = viewer::WritableOutputPath(out, &where);
  if (!where.empty()) Complain(where);
  if (target.empty()) return kExitFailure;
  const viewer::WriteResult w = viewer::WritePicture(encoder, image1, target, format);
  if (!w) {
    Complain(w.error);
    return kExitFailure;
  }
  Print(target + '\n');
  return kExitOk;
}

int Run(const CommandArgs& args) {
  if (args.operands.empty()) return UsageError("convert needs at least one FILE");
  std::optional<viewer::PictureFormat> format;
  if (!ReadFormatOption(args, kFormatOption, format)) return kExitFailure;
  const std::optional<std::string> outOption = args.Value("-o");
  // An existing directory takes every picture under its file's name; anything else names the
  // one output file.
  const bool outIsDirectory = outOption && std::filesystem::is_directory(*outOption);
  if (outOption && !outIsDirectory && args.operands.size() != 1) {
    return UsageError("-o goes with one FILE only, unless it names an existing directory");
  }
  viewer::ViewerState v;
  ApplyExtended(args, v);
  // Kept from file to file, as are the picture and file buffers inside the viewer state.
  viewer::ScreenBitmap image1, frameBitmap;
  viewer::PictureEncoder encoder;
  int status = kExitOk;
  for (const auto& file : args.operands) {
    const std::string out =
        outIsDirectory
            ? viewer::SaveName(viewer::JoinPath(*outOption, platform::FileNamePart(file)), *format)
        : outOption ? *outOption
                    : viewer::SaveName(file, *format);
    status = std::max(status, ConvertOne(v, file, out, *format, image1, frameBitmap, encoder));
  }
  return status;
}

}  // namespace

extern const Command kConvertCommand;
const Command kConvertCommand = {
    "convert", "FILE...", kOptions,
    "Show each FILE as the window does (one viewer state for all of them, so a cel\n"
    "without a palette uses the last palette read) and write its picture to FILE.bmp\n"
    "(or FILE.png).",
    Run};

}  // namespace qm::cli
