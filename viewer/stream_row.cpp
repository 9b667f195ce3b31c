// The stream row: a Cinepak stream file, opened on the cascade's open file, which it keeps for
// stepping and playback.

#include <algorithm>
#include <cstdio>
#include <numeric>
#include <string>

#include "stream/stream_info.h"
#include "stream/stream_reader.h"
#include "viewer/file_input.h"
#include "viewer/reader_row.h"
#include "viewer/viewer_state.h"

namespace qm::viewer {
namespace {

constexpr ReaderStage kStreamStages[] = {
    {"stream", "stream", stream::OpenStreamResultText, stream::kOpenCannotOpen},
};

std::string Size(int64_t w, int64_t h) { return std::to_string(w) + " x " + std::to_string(h); }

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

// The film as the plain player shows it: the film header's count, 10 ms duration ticks.
void FillFacts(const stream::StreamInfo& info, FileFacts& f) {
  f.kind = FileKind::Film;
  f.stream = true;
  f.width = info.Width;
  f.height = info.Height;
  f.depth = 24;
  f.pictures = info.FrameCount;
  int64_t ticks = 0;
  f.pictureTimesMs.clear();
  for (const auto& frame : info.Frames) {
    f.pictureTimesMs.push_back(ticks * 10);
    ticks += frame.Duration;
  }
  f.durationMs = ticks * 10;
  if (ticks > 0 && !info.Frames.empty()) {
    f.fps = 100.0 * static_cast<double>(info.Frames.size()) / static_cast<double>(ticks);
  }
}

bool Allocatable(int64_t w, int64_t h) {
  return w >= 0 && h >= 0 && w * h <= still::kMaxPicturePixels;
}

bool FrameChunkWhole(const stream::StreamFrameInfo& f, uint64_t fileSize) {
  return f.Size <= stream::kMaxFilmChunkSize && uint64_t{f.Offset} + f.Size <= fileSize;
}

// A stream header that fails is answered from the head: the file is not walked.
int32_t HeaderAnswer(RowContext& c) {
  const std::span<const uint8_t> head = c.input.Head();
  if (c.input.Length() < 0) return stream::kOpenCannotOpen;
  if (c.mode == ReadMode::Show) return stream::CheckStreamHeader(head, c.v.extended);
  return c.v.extended ? stream::kOpenOk : stream::CheckStreamHeader(head, false);
}

RowResult ReadStream(RowContext& c) {
  int32_t r = HeaderAnswer(c);
  const auto walked = r == stream::kOpenOk ? c.input.Stream() : nullptr;
  if (r == stream::kOpenOk && !walked) r = stream::kOpenCannotOpen;
  if (r != stream::kOpenOk) {
    c.Answer(0, r);
    return RowResult::Refused;
  }
  if (c.mode == ReadMode::Show) {
    r = stream::OpenStreamFile(c.v.stream, c.v.picture, c.input.File(), c.v.extended, walked.get());
    return c.Answer(0, r) == stream::kOpenOk ? RowResult::Accepted : RowResult::Refused;
  }
  stream::StreamInfo info;
  r = stream::DescribeStream(*walked, info, c.v.extended);
  if (r == stream::kOpenOk) {
    c.trace.description = DescribeStreamInfo(info);
    FillFacts(info, c.trace.facts);
    c.v.picture.PictureWidth = info.Width;
    c.v.picture.PictureHeight = info.Height;
    // What opening would find beyond the headers, short of decoding the first frame: its chunk
    // must be there, whole and of a size the reader takes.
    if (!Allocatable(info.Width, info.Height)) {
      r = stream::kOpenCannotAllocate;
    } else if (info.Frames.empty() || !FrameChunkWhole(info.Frames.front(), info.FileSize)) {
      r = stream::kOpenNoFirstFrame;
    }
  }
  return c.Answer(0, r) == stream::kOpenOk ? RowResult::Accepted : RowResult::Refused;
}

}  // namespace

extern const ReaderRow kStreamRow;
const ReaderRow kStreamRow = {ShownKind::Stream, "stream", false, kStreamStages, ReadStream};

}  // namespace qm::viewer
