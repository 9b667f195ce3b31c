// convert: each file through the window's reader cascade, its picture written as Save writes it.

#include <algorithm>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "cli/command.h"
#include "cli/common_options.h"
#include "cli/console.h"
#include "cli/reader_reasons.h"
#include "platform/path_parts.h"
#include "viewer/directory_list.h"
#include "viewer/display_file.h"
#include "viewer/image_folders.h"
#include "viewer/ordered_picture_writer.h"
#include "viewer/picture_writer.h"

namespace qm::cli {
namespace {

constexpr OptionSpec kOutOption = {"-o", nullptr, "OUT",
                                   "the output file (one FILE), or an existing directory for them"};
constexpr OptionSpec kOptions[] = {kExtendedOption, kFormatOption, kOutOption};

// What one file came to: its messages so far, in order, and the picture to write, if any.
struct Converted {
  int status = kExitOk;
  std::vector<std::string> complaints;
  std::string target;  // empty: nothing to write
};

Converted ConvertOne(viewer::ViewerState& v, const std::string& file, const std::string& out,
                     viewer::ScreenBitmap& shownBitmap, viewer::ScreenBitmap& frameBitmap) {
  Converted c;
  viewer::DisplayTrace trace;
  const int shown = viewer::DisplayFile(v, file, shownBitmap, frameBitmap, &trace);
  if (trace.extendedHint) c.complaints.push_back(ExtendedHintMessage(file, trace.extendedHint));
  auto refuse = [&](int status, std::string why) {
    c.status = status;
    c.complaints.push_back(file + ": " + std::move(why));
    return std::move(c);
  };
  if (shown != viewer::kDisplayShown) {
    if (NoReaderCouldOpen(trace)) return refuse(kExitFailure, CannotOpenReason(file));
    return refuse(kExitWrongInput, CascadeReason(trace));
  }
  if (trace.shown == viewer::ShownKind::Sound) {
    return refuse(kExitWrongInput,
                  "nothing to save: a stream of sound only (audio writes it as WAV)");
  }
  if (shownBitmap.Empty()) {
    return refuse(kExitWrongInput, "nothing to save: the " +
                                       std::string(viewer::ShownKindName(trace.shown)) +
                                       " reader (0) gave an empty picture, " +
                                       std::to_string(v.picture.PictureWidth) + " x " +
                                       std::to_string(v.picture.PictureHeight));
  }
  // Nothing is written inside a disc image: the picture goes under ext_IMAGENAME beside it.
  std::string where;
  c.target = viewer::WritableOutputPath(out, &where);
  if (!where.empty()) c.complaints.push_back(std::move(where));
  if (c.target.empty()) c.status = kExitFailure;
  return c;
}

// Threads besides the calling one that compress PNG pictures while the next files are decoded.
unsigned PngHelpers(size_t files, viewer::PictureFormat format) {
  if (files < 2 || format != viewer::PictureFormat::Png) return 0;
  const unsigned cores = std::thread::hardware_concurrency();
  return std::clamp(cores, 1u, 4u) - 1;
}

int Run(const CommandArgs& args) {
  if (args.operands.empty()) return UsageError("convert needs at least one FILE");
  const std::optional<std::string> outOption = args.Value(kOutOption);
  // An existing directory takes every picture under its file's name; anything else names the
  // one output file.
  const bool outIsDirectory = outOption && std::filesystem::is_directory(*outOption);
  if (outOption && !outIsDirectory && args.operands.size() != 1) {
    return UsageError("-o goes with one FILE only, unless it names an existing directory");
  }
  const std::string outName = outOption && !outIsDirectory ? *outOption : std::string();
  const std::optional<viewer::PictureFormat> format = FormatOption(args, kFormatOption, outName);
  viewer::ViewerState v;
  ApplyExtended(args, v);
  // Kept from file to file, as are the picture and file buffers inside the viewer state.
  viewer::ScreenBitmap shownBitmap, frameBitmap;
  int status = kExitOk;
  // Each file's messages and its picture's line come in the order of the files, as if each
  // picture were written before the next file is read.
  viewer::OrderedPictureWriter writer(*format, PngHelpers(args.operands.size(), *format));
  for (const auto& file : args.operands) {
    const std::string out =
        outIsDirectory
            ? viewer::SaveName(viewer::JoinPath(*outOption, platform::FileNamePart(file)), *format)
        : outOption ? *outOption
                    : viewer::SaveName(file, *format);
    writer.BeforeReading(file);
    Converted c = ConvertOne(v, file, out, shownBitmap, frameBitmap);
    status = std::max(status, c.status);
    if (c.target.empty()) {
      writer.Say([complaints = std::move(c.complaints)](const viewer::WriteResult*) {
        for (const auto& line : complaints) Complain(line);
      });
      continue;
    }
    writer.Write(shownBitmap, c.target,
                 [complaints = std::move(c.complaints), target = c.target,
                  &status](const viewer::WriteResult* w) {
                   for (const auto& line : complaints) Complain(line);
                   if (!*w) {
                     Complain(w->error);
                     status = std::max(status, kExitFailure);
                     return;
                   }
                   Print(target + '\n');
                 });
  }
  writer.Finish();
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
