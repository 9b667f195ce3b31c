// frames: open a stream, step it, and write each frame as playback copies it.

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "cli/cli_args.h"
#include "cli/commands.h"
#include "cli/reader_reasons.h"
#include "stream/stream_reader.h"
#include "viewer/directory_list.h"
#include "viewer/picture_copy.h"
#include "viewer/picture_writer.h"
#include "viewer/viewer_state.h"

namespace qm::cli {
namespace {

std::string FrameName(const std::string& dir, long index, viewer::PictureFormat format) {
  char name[32];
  std::snprintf(name, sizeof name, "frame_%04ld", index);
  return viewer::JoinPath(dir, name) + viewer::FormatExtension(format);
}

// Writes the current frame as playback copies it. An empty frame is not written: it makes the
// command's status 1. A failed write makes it 2.
int WriteFrame(const viewer::ViewerState& v, const std::string& dir, long index,
               const std::optional<viewer::PictureFormat>& format, viewer::ScreenBitmap& frame) {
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
      viewer::WritePicture(frame, FrameName(dir, index, *format), *format);
  if (!w) Complain(w.error);
  return w ? kExitOk : kExitFailure;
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

}  // namespace

int RunFrames(const Words& allWords) {
  // -x: Extended reading (real streams: blocks, several strips, the stream clock).
  Words words;
  bool extended = false;
  for (const auto& w : allWords) {
    if (w == "-x" || w == "--extended")
      extended = true;
    else
      words.push_back(w);
  }
  const ParsedArgs args = ParseArgs(words, {"-n", "-o", "--format"});
  if (!args.error.empty()) return UsageError(args.error);
  if (args.operands.size() != 1) return UsageError("frames needs exactly one STREAM");
  std::optional<viewer::PictureFormat> format = viewer::PictureFormat::Bmp;
  if (auto it = args.options.find("--format"); it != args.options.end()) {
    format = viewer::ParsePictureFormat(it->second);
    if (!format && it->second != "none") return UsageError("--format must be bmp, png or none");
  }
  std::optional<long> steps;
  if (auto it = args.options.find("-n"); it != args.options.end()) {
    steps = ParseCount(it->second, 0, 1000000);
    if (!steps) return UsageError("-n needs a number from 0 to 1000000");
  }
  const auto outOption = args.options.find("-o");
  const std::string dir = outOption != args.options.end() ? outOption->second : std::string(".");
  const std::string& path = args.operands[0];

  viewer::ViewerState v;
  v.extended = extended;
  const int32_t opened = stream::OpenStream(v.stream, v.picture, path, extended);
  std::cout << "0 " << opened << '\n';
  if (opened != stream::kOpenOk) {
    Complain(path + ": not a stream: " + WithCode(StreamReason(opened), opened));
    return opened == stream::kOpenCannotOpen ? kExitFailure : kExitWrongInput;
  }
  if (format && !MakeDirectory(dir)) return kExitFailure;
  viewer::ScreenBitmap frame;
  int status = WriteFrame(v, dir, 0, format, frame);
  // Without -n, no more steps than the file holds frames: a header may claim billions.
  const long count = steps ? *steps
                           : std::min<long>(std::max<long>(v.stream.StreamFrameCount, 0),
                                            stream::CountFrameChunks(v.stream));
  std::vector<long> failed;
  for (long i = 1; i <= count && status != kExitFailure; ++i) {
    const int32_t r = stream::NextStreamFrame(v.stream, v.picture);
    std::cout << i << ' ' << r << '\n';
    if (StepFailed(v.stream, r)) failed.push_back(i);
    status = std::max(status, WriteFrame(v, dir, i, format, frame));
  }
  if (!failed.empty()) {
    Complain(std::to_string(failed.size()) + " of " + std::to_string(count) +
             (count == 1 ? " step" : " steps") + " failed: " + StepList(failed));
    status = std::max(status, kExitWrongInput);
  }
  return status;
}

}  // namespace qm::cli
