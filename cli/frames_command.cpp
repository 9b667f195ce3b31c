// frames: open a stream, step it, and write each frame as playback copies it.

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "cli/cel_frames_command.h"
#include "cli/command.h"
#include "cli/common_options.h"
#include "cli/console.h"
#include "cli/reader_reasons.h"
#include "stream/stream_reader.h"
#include "viewer/directory_list.h"
#include "viewer/file_reading.h"
#include "viewer/image_folders.h"
#include "viewer/picture_copy.h"
#include "viewer/picture_writer.h"
#include "viewer/viewer_state.h"

namespace qm::cli {
namespace {

constexpr OptionSpec kFramesFormat = {nullptr, "--format", "bmp|png|none",
                                      "frame file format; none writes no files (default bmp)"};
constexpr OptionSpec kStepsOption = {"-n",
                                     nullptr,
                                     "N",
                                     "steps (default: to the film's last frame, one file a frame)",
                                     {0, 1000000}};
constexpr OptionSpec kOutOption = {
    "-o", nullptr, "DIR", "the folder for the frame files (default: STREAM_frames beside it)"};
constexpr OptionSpec kOptions[] = {kExtendedOption, kStepsOption, kOutOption, kFramesFormat};

std::string FrameName(const std::string& dir, long index, viewer::PictureFormat format) {
  char name[32];
  std::snprintf(name, sizeof name, "frame_%04ld", index);
  return viewer::JoinPath(dir, name) + viewer::FormatExtension(format);
}

// Writes the current frame as playback copies it. An empty frame is not written: it makes the
// command's status 1. A failed write makes it 2.
int WriteFrame(const viewer::ViewerState& v, const std::string& dir, long index,
               const std::optional<viewer::PictureFormat>& format, viewer::ScreenBitmap& frame,
               viewer::PictureEncoder& encoder) {
  if (!format) return kExitOk;
  viewer::CopyStreamFrame(v.picture, frame);
  if (frame.Empty()) {
    // Every frame of a film has the size it opened with: one line says it for all of them.
    if (index == 0) {
      Complain("frame 0 is empty (" + std::to_string(frame.Width) + " x " +
               std::to_string(frame.Height) + "), as is every frame of the film; no file written");
    }
    return kExitWrongInput;
  }
  const viewer::WriteResult w =
      viewer::WritePicture(encoder, frame, FrameName(dir, index, *format), *format);
  if (!w) Complain(w.error);
  return w ? kExitOk : kExitFailure;
}

// The line "i R" a step prints, made without an allocation: it is printed thousands of times.
void PrintStep(long index, int32_t result) {
  char line[48];
  char* end = std::to_chars(line, line + 20, index).ptr;
  *end++ = ' ';
  end = std::to_chars(end, line + sizeof line - 1, result).ptr;
  *end++ = '\n';
  Print({line, static_cast<size_t>(end - line)});
}

// The folder and any missing parents, as mkdir -p makes them.
bool MakeDirectory(const std::string& dir) {
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (!ec) return true;
  Complain("cannot create directory " + dir + ": " + ec.message());
  return false;
}

// Step numbers as ranges ("2-6, 9"); past kShown ranges the rest is counted, not listed.
std::string StepList(const std::vector<long>& steps) {
  constexpr size_t kShown = 20;
  std::string out;
  size_t ranges = 0;
  for (size_t i = 0; i < steps.size();) {
    size_t j = i;
    while (j + 1 < steps.size() && steps[j + 1] == steps[j] + 1) ++j;
    if (ranges == kShown) {
      out.append(", and ").append(std::to_string(steps.size() - i)).append(" more");
      break;
    }
    if (ranges++ > 0) out += ", ";
    out += std::to_string(steps[i]);
    if (j > i) out.append(1, '-').append(std::to_string(steps[j]));
    i = j + 1;
  }
  return out;
}

// A step fails when its frame was not decoded, except the step that wraps: after the last frame
// the walk meets the film header once, and playback shows the last frame again there.
bool StepFailed(const stream::StreamState& s, int32_t result) {
  return result != stream::kNextOk && !(result == stream::kNextNotFrame && s.FilmChunkAt == 0);
}

int Run(const CommandArgs& args) {
  if (args.operands.size() != 1) return UsageError("frames needs exactly one STREAM");
  const std::optional<viewer::PictureFormat> format = FormatOption(args, kFramesFormat);
  const std::optional<long> steps = args.Count(kStepsOption);
  const std::string& path = args.operands[0];
  viewer::ViewerState v;
  ApplyExtended(args, v);
  // Frames of a stream inside a disc image go under ext_IMAGENAME beside the image.
  std::string dir = args.Value(kOutOption).value_or(path + "_frames");
  if (v.extended && format) {
    std::string notice;
    dir = viewer::WritableOutputPath(dir, &notice);
    if (!notice.empty()) Complain(notice);
    if (dir.empty()) return kExitFailure;
  }
  // A file of several cels, or a stream's cel animation, steps through its cels instead; a film
  // is stepped on the file the reading opened.
  std::optional<viewer::FileReading> reading;
  if (v.extended) {
    reading.emplace(path, true);
    if (const auto cels = RunCelFrames(*reading, steps, dir, format)) return *cels;
  }
  const int32_t opened = stream::OpenStreamFile(
      v.stream, v.picture, reading ? reading->File() : viewer::OpenFileOrInImage(path, false),
      v.extended, reading ? reading->Stream().get() : nullptr);
  // A file that cannot be opened gives no step to print, only why.
  if (opened == stream::kOpenCannotOpen) {
    Complain(path + ": " + CannotOpenReason(path));
    return kExitFailure;
  }
  PrintStep(0, opened);
  if (opened != stream::kOpenOk) {
    Complain(path + ": not a stream: " + WithCode(StreamReason(opened), opened));
    return kExitWrongInput;
  }
  if (format && !MakeDirectory(dir)) return kExitFailure;
  viewer::ScreenBitmap frame;
  viewer::PictureEncoder encoder;  // its buffers kept from frame to frame
  int status = WriteFrame(v, dir, 0, format, frame, encoder);
  // Without -n, one file a frame: the steps to the last frame, not the wrap after it. No more
  // than the file holds frames: a header may claim billions.
  const long frames = std::min<long>(std::max<long>(v.stream.StreamFrameCount, 0),
                                     stream::CountFrameChunks(v.stream));
  const long count = steps ? *steps : std::max<long>(frames - 1, 0);
  std::vector<long> failed;
  for (long i = 1; i <= count && status != kExitFailure; ++i) {
    const int32_t r = stream::NextStreamFrame(v.stream, v.picture);
    PrintStep(i, r);
    if (StepFailed(v.stream, r)) failed.push_back(i);
    status = std::max(status, WriteFrame(v, dir, i, format, frame, encoder));
  }
  if (!failed.empty()) {
    Complain(std::to_string(failed.size()) + " of " + std::to_string(count) +
             (count == 1 ? " step" : " steps") + " failed: " + StepList(failed));
    status = std::max(status, kExitWrongInput);
  }
  return status;
}

}  // namespace

extern const Command kFramesCommand;
const Command kFramesCommand = {
    "frames", "STREAM", kOptions,
    "Open STREAM, print \"0 R\" with the open result, write DIR/frame_0000.bmp, then step\n"
    "N times, printing \"i R\" and writing frame_i. Exit 1 when a step fails (stderr\n"
    "names them). With -x, real streams: blocks, several Cinepak strips, the stream clock.",
    Run};

}  // namespace qm::cli
