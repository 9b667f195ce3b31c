// info: what each file is, in words a person reads.

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <numeric>

#include "archive/big_archive.h"
#include "cli/cli_args.h"
#include "cli/commands.h"
#include "cli/reader_reasons.h"
#include "still/be_data.h"
#include "still/cel_decoder.h"
#include "still/cel_reader.h"
#include "still/image_reader.h"
#include "still/whole_file.h"
#include "stream/stream_info.h"
#include "viewer/display_file.h"

namespace qm::cli {
namespace {

std::string Size(int64_t w, int64_t h) { return std::to_string(w) + " x " + std::to_string(h); }

bool HasTag(const std::string& path, const char (&tag)[5]) {
  std::vector<uint8_t> bytes;
  if (still::ReadStillFile(path, bytes) != still::WholeFileResult::Read) return false;
  return still::FindChunkTag(bytes, static_cast<int32_t>(bytes.size()), tag) >= 0;
}

std::string DescribeCel(const still::CelState& cel, const still::PictureBuffer& p,
                        const std::string& path) {
  const uint32_t pre0 = cel.CelCcb[13];
  const int32_t bpp = still::CelBitsPerPixel[pre0 & 7u];
  std::string s = "cel, " + Size(p.PictureWidth, p.PictureHeight) + ", ";
  if (bpp < 0) return s + "invalid depth code " + std::to_string(pre0 & 7u) + " (not shown)";
  s += std::to_string(bpp) + (bpp == 1 ? " bit per pixel, " : " bits per pixel, ");
  s += (cel.CelCcb[0] & 0x200u) ? "packed" : "unpacked";
  const bool uncoded = (pre0 & 0x10u) && (bpp == 8 || bpp == 16);
  s += uncoded ? ", uncoded" : ", coded";
  if (HasTag(path, "PLUT")) {
    s += ", with a palette (PLUT)";
  } else {
    s += uncoded ? ", no palette" : ", no palette (uses the last one read)";
  }
  return s;
}

// Extended reading: how the film is timed, and so how long it plays.
std::string DescribeTiming(const stream::FilmTiming& t) {
  char text[160];
  if (t.Source == stream::FrameTiming::ChunkTimes) {
    std::snprintf(text, sizeof text,
                  "timed by the stream clock: %.3g frames per second (%u ticks of 1/240 s apart), "
                  "%.2f s",
                  t.Fps, t.MedianTicks, t.DurationMs / 1000);
  } else {
    std::snprintf(text, sizeof text,
                  "no chunk times: timed by the frame durations (10 ms a tick), %.2f s",
                  t.DurationMs / 1000);
  }
  return text;
}

std::string DescribeStreamInfo(const stream::StreamInfo& info) {
  std::string s = "stream, Cinepak " + Size(info.Width, info.Height) + ", " +
                  std::to_string(info.Frames.size()) + " frame chunks (the film header says " +
                  std::to_string(info.FrameCount) + ")";
  if (!info.Frames.empty()) {
    auto [lo, hi] =
        std::minmax_element(info.Frames.begin(), info.Frames.end(),
                            [](const auto& a, const auto& b) { return a.Duration < b.Duration; });
    const int64_t total = std::accumulate(info.Frames.begin(), info.Frames.end(), int64_t{0},
                                          [](int64_t t, const auto& f) { return t + f.Duration; });
    s += ", durations " + std::to_string(lo->Duration) + " to " + std::to_string(hi->Duration) +
         " ticks, " + std::to_string(total) + " ticks in all (" + std::to_string(total * 10) +
         " ms at 10 ms a tick)";
  }
  if (info.WalkEndedEarly) s += ", chunk walk ended early";
  if (info.Extended) s += ", " + DescribeTiming(info.Timing);
  return s;
}

// One line for the picture side of a file; empty with *code set when no reader accepted it.
std::string DescribePicture(const std::string& path, bool extended, std::string& whyNot,
                            bool& couldNotOpen) {
  still::PictureBuffer p;
  still::CelState cel;
  const int32_t celCode = still::LoadCelFile(p, cel, path);
  if (celCode == 0) return DescribeCel(cel, p, path);
  still::FreePicture(p, cel);
  const int32_t imageCode = still::LoadImageFile(p, path);
  if (imageCode == 0) {
    const std::string kind = HasTag(path, "IMAG") ? "IMAG image, " : "banner (SCRN), ";
    return kind + Size(p.PictureWidth, p.PictureHeight) + ", 16 bits per pixel";
  }
  stream::StreamInfo info;
  const int32_t streamCode = stream::DescribeStream(path, info, extended);
  if (streamCode == 0) return DescribeStreamInfo(info);
  couldNotOpen = celCode == 1 && imageCode == 1 && streamCode == 1;
  whyNot = "not a picture: cel: " + WithCode(CelReason(celCode), celCode) +
           "; image: " + WithCode(ImageReason(imageCode), imageCode) +
           "; stream: " + WithCode(StreamReason(streamCode), streamCode);
  return {};
}

std::string DescribeArchive(const viewer::ViewerState& v) {
  const auto entries = archive::ListBigEntries(v.BigArchive);
  const size_t members = entries.empty() ? 0 : entries.size() - 1;
  uint64_t bytes = 0;
  for (size_t i = 1; i < entries.size(); ++i) bytes += entries[i].length;
  return "BIG archive, " + std::to_string(members) + " members, " + std::to_string(bytes) +
         " bytes in all";
}

}  // namespace

int RunInfo(const Words& words) {
  if (std::find(words.begin(), words.end(), "--json") != words.end()) {
    Words rest;
    bool extended = false;
    for (const auto& w : words) {
      if (w == "-x" || w == "--extended") extended = true;
      if (w != "--json" && w != "-x" && w != "--extended") rest.push_back(w);
    }
    return RunInfoJson(rest, extended);
  }
  Words rest;
  bool extended = false;
  for (const auto& w : words) {
    if (w == "-x" || w == "--extended")
      extended = true;
    else
      rest.push_back(w);
  }
  const ParsedArgs args = ParseArgs(rest, {});
  if (!args.error.empty()) return UsageError(args.error);
  if (args.operands.empty()) return UsageError("info needs at least one FILE");
  int status = kExitOk;
  for (const auto& path : args.operands) {
    viewer::ViewerState v;
    const bool big = viewer::ProbeArchive(v, path);
    std::string whyNot;
    bool couldNotOpen = false;
    const std::string picture = DescribePicture(path, extended, whyNot, couldNotOpen);
    if (!picture.empty()) std::cout << path << ": " << picture << '\n';
    if (big) std::cout << path << ": " << DescribeArchive(v) << '\n';
    if (picture.empty() && !big) {
      Complain(path + ": " + (couldNotOpen ? CannotOpenReason(path) : whyNot));
      status = std::max(status, couldNotOpen ? kExitFailure : kExitWrongInput);
    }
  }
  return status;
}

}  // namespace qm::cli
