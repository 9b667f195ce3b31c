/*
 * Finds a stream's film by the robust chunk walk, and by the plain one too where the stream's head
 * allows it, then checks the picture size and the frame count before timing the frames. Timing
 * turns whichever source is usable into units of 1/1200 s. On failure `out` may be partly filled,
 * so only a true result makes it usable.
 */
#include "stream/film_track.h"

#include <algorithm>

#include "platform/be_bytes.h"
#include "still/picture_buffer.h"
#include "stream/chunk_list.h"
#include "stream/stream_reader.h"

namespace qm::stream {
namespace {

size_t FrameCount(const std::vector<FilmChunk>& chunks) {
  return static_cast<size_t>(std::count_if(chunks.begin(), chunks.end(), [](const FilmChunk& c) {
    return c.Subtype == ChunkTag("FRME");
  }));
}

// The frames' times: the stream clock's where the chunks give them; else the frame durations
// (10 ms each) when every frame has one; else the film header's frames per second; else 15 a
// second. A video file needs every frame to last a while.
void TimeFrames(FilmTrack& t, uint32_t scale) {
  t.Timing = TimeFilm(t.Chunks);
  std::vector<const FilmChunk*> frames;
  for (const FilmChunk& c : t.Chunks) {
    if (c.Subtype == ChunkTag("FRME")) frames.push_back(&c);
  }
  const bool clock = t.Timing.Source == FrameTiming::ChunkTimes;
  const bool durations =
      std::all_of(frames.begin(), frames.end(), [](const FilmChunk* f) { return f->Duration > 0; });
  // The division drops any remainder: a scale of 12 gives 100 units, 7 gives 171. The fallback of
  // 80 units is 1/15 s.
  const int64_t each = scale >= 1 && scale <= 240 ? kFilmUnitsPerSecond / scale : 80;
  int64_t at = 0;
  for (const FilmChunk* f : frames) {
    FilmFrameTime ft;
    // With the clock, a start is the chunk's own time; the other sources give only lengths, so
    // starts add up from 0.
    ft.Start = clock ? int64_t{f->Time} * kFilmUnitsPerTick : at;
    ft.Length = clock       ? int64_t{f->ClockTicks} * kFilmUnitsPerTick
                : durations ? int64_t{f->Duration} * 12
                            : each;
    at += ft.Length;
    t.Frames.push_back(ft);
  }
  std::vector<int64_t> lengths;
  for (const FilmFrameTime& f : t.Frames) lengths.push_back(f.Length);
  std::nth_element(lengths.begin(),
                   lengths.begin() + static_cast<std::ptrdiff_t>(lengths.size() / 2),
                   lengths.end());
  // For an even count this is the upper of the middle two: 80 and 100 give 100.
  t.MedianLength = lengths.empty() ? 80 : std::max<int64_t>(1, lengths[lengths.size() / 2]);
}

}  // namespace

bool FindFilmTrack(const StreamIndex& stream, FilmTrack& out, std::string& error) {
  out = FilmTrack{};
  const int32_t robust = IndexStreamFilm(stream, true, out.Chunks);
  std::vector<FilmChunk> plain;
  const bool header = platform::Be32(stream.Head, 0) == ChunkTag("SHDR");
  // The plain list needs strictly more frames to win, so a tie keeps the robust one.
  if (header && IndexStreamFilm(stream, false, plain) == kOpenOk &&
      (robust != kOpenOk || FrameCount(plain) > FrameCount(out.Chunks))) {
    out.Chunks = std::move(plain);
    out.Extended = false;
  } else if (robust != kOpenOk) {
    error = robust == kOpenCannotAllocate ? "memory ran short reading the stream"
                                          : "no pictures (no Cinepak film header)";
    return false;
  }
  const platform::Bytes fhdr = stream.Body(out.Chunks.front().Offset, 44);
  out.Height = platform::BeS32(fhdr, 28);
  out.Width = platform::BeS32(fhdr, 32);
  // One side is widened before multiplying because 65536 x 65536 does not fit in 32 bits.
  if (out.Width <= 0 || out.Height <= 0 ||
      int64_t{out.Width} * out.Height > still::kMaxPicturePixels) {
    error = "film of " + std::to_string(out.Width) + " x " + std::to_string(out.Height) + " pixels";
    return false;
  }
  if (FrameCount(out.Chunks) == 0) {
    error = "no pictures (the film has no frames)";
    return false;
  }
  TimeFrames(out, platform::Be32(fhdr, 36));
  return true;
}

}  // namespace qm::stream
