// The SANM row (Extended reading): a stream that carries a cel animation instead of a film. Its
// first channel's first cel shows on selection; the cels are kept for stepping and playing at
// their stream-clock times, as the cels of a multi-cel file are. It goes after the stream row,
// so a stream with a film shows its film.

#include <cstdio>
#include <string>

#include "platform/be_bytes.h"
#include "still/ccb_fields.h"
#include "still/cel_decoder.h"
#include "still/cel_extended.h"
#include "still/cel_reader.h"
#include "stream/chunk_list.h"
#include "stream/sanm_cels.h"
#include "stream/stream_clock.h"
#include "viewer/cel_playback.h"
#include "viewer/file_input.h"
#include "viewer/reader_row.h"
#include "viewer/viewer_state.h"

namespace qm::viewer {
namespace {

// The hint (Extended reading off) looks at the chunks of a stream's first 64 KB only: real
// streams interleave their kinds of chunks from the first block on, and a film stream selected
// with the switch off is then not walked whole once more.
constexpr uint64_t kLookBytes = 64 * 1024;

// Bits per pixel of the cel read; -1 for a depth code no cel may use.
int32_t CelDepth(const ViewerState& v) {
  return still::CelBitsPerPixel[still::ccb::DepthCode(v.cel.CelCcb[still::ccb::kPre0])];
}

// A stream header first, or one of the chunks a bare list of stream chunks starts with.
bool StartsAsStream(std::span<const uint8_t> head) {
  const auto tag = platform::Be32(head, 0);
  for (const uint32_t t : {stream::ChunkTag("SHDR"), stream::ChunkTag("SANM"),
                           stream::ChunkTag("FILL"), stream::ChunkTag("CTRL")}) {
    if (tag == t) return true;
  }
  return false;
}

// The stream's walk when the file is a stream with SANM chunks (among those before `limit`):
// kSanmRead, or a code and `silent` when the row should stay quiet (not such a stream at all).
int32_t FindSanm(FileInput& input, std::shared_ptr<const stream::StreamIndex>& walked, bool& silent,
                 uint64_t limit = UINT64_MAX) {
  silent = false;
  if (input.Length() < 0) return stream::kSanmCannotOpen;
  silent = true;
  if (!StartsAsStream(input.Head())) return stream::kSanmNoCels;
  walked = input.Stream();
  if (!walked) {
    silent = false;
    return stream::kSanmCannotOpen;
  }
  if (walked->Chunks.OutOfMemory) return stream::kSanmNoMemory;
  const bool cels = limit == UINT64_MAX
                        ? stream::HasSanmChunks(walked->Chunks)
                        : stream::HasSanmChunks(stream::ChunksBefore(walked->Chunks, limit));
  if (!cels) return stream::kSanmNoCels;
  silent = false;
  return stream::kSanmRead;
}

std::string Timing(const stream::SanmCels& s) {
  char text[160];
  switch (s.Timing) {
    case stream::SanmTiming::ChunkTimes:
      std::snprintf(text, sizeof text,
                    "timed by the stream clock: %.3g cels per second (%u ticks of 1/240 s apart)",
                    s.Fps, s.MedianTicks);
      break;
    case stream::SanmTiming::FrameDurations:
      std::snprintf(text, sizeof text, "no chunk times: each cel its duration (%u ticks usually)",
                    s.MedianTicks);
      break;
    case stream::SanmTiming::HeaderRate:
      std::snprintf(text, sizeof text, "no chunk times: %u cels per second, as the header says",
                    s.DeclaredRate);
      break;
    case stream::SanmTiming::Fixed15:
      std::snprintf(text, sizeof text, "no chunk times nor rate: 15 cels per second");
      break;
  }
  return text;
}

std::string Describe(const stream::SanmCels& s, const ViewerState& v) {
  const int32_t bpp = CelDepth(v);
  char text[128];
  std::snprintf(text, sizeof text, ", %.2f s; the first: %d x %d, %d bits per pixel",
                s.DurationMs / 1000, v.picture.PictureWidth, v.picture.PictureHeight, bpp);
  std::string d = "stream, SANM cel animation: " + std::to_string(s.List.frames.size()) +
                  " cels on channel " + std::to_string(s.Channel);
  if (s.Channels > 1) d += " (of " + std::to_string(s.Channels) + " animation channels)";
  if (s.HasHeader) d += ", the header says " + std::to_string(s.DeclaredFrames);
  if (s.Skipped > 0) d += ", " + std::to_string(s.Skipped) + " frames without a CCB or pixels";
  if (s.Capped) d += ", cut at 64 MB of cels";
  return d + ", " + Timing(s) + text;
}

void FillFacts(const stream::SanmCels& s, const ViewerState& v, FileFacts& f) {
  f.kind = FileKind::CelAnimation;
  f.stream = true;
  f.width = v.picture.PictureWidth;
  f.height = v.picture.PictureHeight;
  const int32_t bpp = CelDepth(v);
  if (bpp > 0) f.depth = bpp;
  f.packed = (v.cel.CelCcb[still::ccb::kFlags] & still::ccb::kFlagPacked) != 0;
  f.pictures = static_cast<int64_t>(s.List.frames.size());
  f.pictureTimesMs.clear();
  uint64_t ticks = 0;
  for (size_t i = 0; i < s.List.frames.size(); ++i) {
    f.pictureTimesMs.push_back(
        static_cast<int64_t>(static_cast<double>(ticks) * 1000 / stream::kStreamClockHz));
    if (i < s.Ticks.size()) ticks += s.Ticks[i];
  }
  if (!s.Times.empty()) {
    f.firstPictureMs = static_cast<int64_t>(s.Times.front() * 1000 / stream::kStreamClockHz);
  }
  f.durationMs = static_cast<int64_t>(s.DurationMs);
  f.fps = RateInThousandths(s.Fps * 1000.0);
}

RowResult ReadSanm(RowContext& c) {
  std::shared_ptr<const stream::StreamIndex> walked;
  bool silent = false;
  int32_t r = FindSanm(c.input, walked, silent);
  if (silent) return RowResult::Refused;
  stream::SanmCels cels;
  stream::StreamFile file;
  if (r == stream::kSanmRead && !file.Open(c.input.File())) r = stream::kSanmCannotOpen;
  if (r == stream::kSanmRead) r = stream::ReadSanmCels(file, walked->Chunks, cels);
  if (c.Answer(0, r) != stream::kSanmRead) return RowResult::Refused;

  const int32_t first =
      still::LoadCelFrame(c.v.picture, c.v.cel, cels.CelBytes, cels.List.frames.front());
  if (c.Answer(1, first) != still::kCelRead || CelDepth(c.v) <= 0) {
    return RowResult::Refused;
  }
  FillFacts(cels, c.v, c.trace.facts);
  if (c.mode == ReadMode::Check) {
    c.trace.description = Describe(cels, c.v);
    return RowResult::Accepted;
  }
  if (c.Answer(2, still::DecodeCelPixelsExtended(c.v.picture, c.v.cel)) != still::kCelDecoded) {
    return RowResult::Refused;
  }
  OpenCelFrames(c.v, std::move(cels.CelBytes), std::move(cels.List), std::move(cels.Ticks));
  return RowResult::Accepted;
}

bool RecognisesSanm(FileInput& input) {
  std::shared_ptr<const stream::StreamIndex> walked;
  bool silent = false;
  return FindSanm(input, walked, silent, kLookBytes) == stream::kSanmRead;
}

constexpr ReaderStage kSanmStages[] = {
    {"sanm", "SANM cels", stream::SanmResultText, stream::kSanmCannotOpen},
    {"sanm_cel", "SANM first cel", still::CelResultText, std::nullopt},
    {"sanm_decode", "SANM cel pixels", still::CelDecodeResultText, std::nullopt},
};

}  // namespace

extern const ReaderRow kSanmRow;
const ReaderRow kSanmRow = {ShownKind::Cel,
                            "SANM cels",
                            true,
                            kSanmStages,
                            ReadSanm,
                            RecognisesSanm,
                            "read its cel animation (SANM)"};

}  // namespace qm::viewer
