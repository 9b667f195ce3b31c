/*
 * Gathers one channel's SANM chunks into the bytes of a cel file, with a list saying where each
 * frame's CCB, PLUT and PDAT lie. ReadSanmCels picks the channel, feeds its chunks to Gatherer in
 * list order up to the first GOTO or the size cap, then has TimeCels give each cel its ticks.
 * Order matters: a frame is stored with the latest ACCB before it and the latest PLUT met so far.
 */
#include "stream/sanm_cels.h"

#include <algorithm>
#include <array>
#include <new>
#include <optional>
#include <set>

#include "platform/be_bytes.h"
#include "still/ccb_fields.h"
#include "still/chunk_walk.h"
#include "stream/stream_clock.h"

namespace qm::stream {
namespace {

// A SANM chunk larger than this is not read (as for a film's chunks).
constexpr uint32_t kMaxSanmChunk = 1000000;
constexpr size_t kCcbWordsBytes = 17 * 4;  // an ACCB's body: the CCB words
constexpr size_t kFrameDataAt = 24;        // an FRME's embedded chunks, behind its duration word
constexpr size_t kCcbChunkBytes = still::ccb::kFlagsOffset + kCcbWordsBytes;

// The array of 5 takes a four-letter literal with its closing zero; a literal of another length
// does not compile.
bool IsSanm(const StreamChunk& c, const char (&subtype)[5]) {
  return c.Type == ChunkTag("SANM") && c.Subtype == ChunkTag(subtype);
}

bool IsGoto(const StreamChunk& c) {
  return c.Type == ChunkTag("CTRL") && c.Subtype == ChunkTag("GOTO");
}

// The channel shown: the first whose FRME comes after an ACCB of its own.
std::optional<uint16_t> DrawableChannel(const StreamChunkList& list, uint32_t& channels) {
  std::set<uint16_t> all, withCcb;
  std::optional<uint16_t> found;
  // Runs to the end even once a channel is found, since the channel count covers the whole list.
  for (const StreamChunk& c : list.Chunks) {
    if (c.Type != ChunkTag("SANM")) continue;
    all.insert(c.Channel);
    if (c.Subtype == ChunkTag("ACCB")) withCcb.insert(c.Channel);
    if (!found && c.Subtype == ChunkTag("FRME") && withCcb.count(c.Channel)) found = c.Channel;
  }
  channels = static_cast<uint32_t>(all.size());
  return found;
}

still::ChunkRef Append(std::vector<uint8_t>& out, std::span<const uint8_t> chunk,
                       const char (&tag)[5]) {
  // The offset is taken before the bytes go in, and the size leaves out the padding: 10 bytes put
  // at 80 end at 90, the buffer grows to 92 and the reference still says 10.
  still::ChunkRef ref{{tag[0], tag[1], tag[2], tag[3]}, out.size(), chunk.size()};
  out.insert(out.end(), chunk.begin(), chunk.end());
  out.resize((out.size() + 3) & ~size_t{3}, 0);
  return ref;
}

// The CCB words of an ACCB as a cel file's "CCB " chunk: tag, size 80, version 0, the words.
std::array<uint8_t, kCcbChunkBytes> CcbChunk(std::span<const uint8_t> words) {
  std::array<uint8_t, kCcbChunkBytes> c{'C', 'C', 'B', ' ', 0, 0, 0, kCcbChunkBytes};
  std::copy(words.begin(), words.end(), c.begin() + still::ccb::kFlagsOffset);
  return c;
}

class Gatherer {
 public:
  Gatherer(StreamFile& file, SanmCels& out) : file_(file), out_(out) {}

  void Take(const StreamChunk& c) {
    // An ACCB over the limit is passed over uncounted, and the CCB before it stays in force.
    if (c.Size > kMaxSanmChunk) {
      if (IsSanm(c, "FRME")) ++out_.Skipped;
      return;
    }
    chunk_.resize(c.Size);
    // Cut to the count ReadAt returns, so a short read is handled like a short chunk.
    chunk_.resize(file_.ReadAt(c.Offset, chunk_));
    const std::span<const uint8_t> bytes(chunk_);
    if (IsSanm(c, "AHDR")) {
      out_.HasHeader = true;
      out_.DeclaredFrames = platform::Be32(bytes, 28);
      out_.DeclaredRate = platform::Be32(bytes, 32);
    } else if (IsSanm(c, "ACCB")) {
      // Words a short ACCB lacks read as 0.
      std::array<uint8_t, kCcbWordsBytes> words{};
      // subspan past the end is undefined, so the offset is held to what was read.
      const auto body = bytes.subspan(std::min(bytes.size(), size_t{kChunkHeaderSize}));
      std::copy_n(body.begin(), std::min(body.size(), kCcbWordsBytes), words.begin());
      ccb_ = CcbChunk(words);
    } else if (IsSanm(c, "FRME")) {
      Frame(c, bytes);
    }
  }

  std::vector<uint32_t> Durations;

 private:
  void Frame(const StreamChunk& c, std::span<const uint8_t> bytes) {
    const auto body = bytes.subspan(std::min(bytes.size(), kFrameDataAt));
    std::optional<still::ChunkRef> pdat;
    for (const still::ChunkRef& e : still::WalkChunks(body).chunks) {
      // Kept even if this frame is then skipped, so a frame with a PLUT but no PDAT still changes
      // later cels. Of several PLUTs the last wins, of several PDATs the first.
      if (e.Is("PLUT")) plut_.assign(body.begin() + e.offset, body.begin() + e.offset + e.size);
      if (e.Is("PDAT") && !pdat) pdat = e;
    }
    if (!ccb_ || !pdat) {
      ++out_.Skipped;
      return;
    }
    // The 8 covers padding: the 80-byte CCB needs none, the PLUT and PDAT at most 3 bytes each.
    const size_t need = ccb_->size() + plut_.size() + pdat->size + 8;
    if (out_.CelBytes.size() + need > kMaxSanmBytes) {
      out_.Capped = true;
      return;
    }
    std::vector<uint8_t>& cels = out_.CelBytes;
    still::CelFrame f;
    f.ccb = Append(cels, *ccb_, "CCB ");
    if (!plut_.empty()) f.plut = Append(cels, plut_, "PLUT");
    f.pdat = Append(cels, body.subspan(pdat->offset, pdat->size), "PDAT");
    // Frames, Times and Durations grow together, so one index means the same cel in all three;
    // TimeCels counts on it.
    out_.List.frames.push_back(f);
    out_.Times.push_back(c.Time);
    Durations.push_back(platform::Be32(bytes, 20));
  }

  StreamFile& file_;
  SanmCels& out_;
  std::vector<uint8_t> chunk_;
  std::optional<std::array<uint8_t, kCcbChunkBytes>> ccb_;
  std::vector<uint8_t> plut_;  // the channel's last PLUT chunk; it carries to later cels
};

// Chunk times where they increase (docs/stream-files.md 2); else each FRME's duration word, which
// real streams give in ticks (48: 5 cels a second) or as 0; else the header's rate; else 15 a
// second.
void TimeCels(SanmCels& s, const std::vector<uint32_t>& durations) {
  std::vector<FilmChunk> frames;
  for (size_t i = 0; i < s.Times.size(); ++i) {
    frames.push_back({0, 0, s.Times[i], durations[i], ChunkTag("FRME"), 0});
  }
  const FilmTiming t = TimeFilm(frames);
  s.Ticks.clear();
  if (t.Source == FrameTiming::ChunkTimes) {
    s.Timing = SanmTiming::ChunkTimes;
    for (const FilmChunk& f : frames) s.Ticks.push_back(f.ClockTicks);
    s.MedianTicks = t.MedianTicks;
    s.Fps = t.Fps;
    s.DurationMs = t.DurationMs;
    return;
  }
  // One duration of zero or above 14400 ticks (a minute) rules out the durations for all cels.
  const bool timed = std::all_of(durations.begin(), durations.end(),
                                 [](uint32_t d) { return d > 0 && d <= 240 * 60; });
  const bool rated = s.DeclaredRate >= 1 && s.DeclaredRate <= 240;
  s.Timing = timed   ? SanmTiming::FrameDurations
             : rated ? SanmTiming::HeaderRate
                     : SanmTiming::Fixed15;
  // Whole ticks only: a rate of 24 gives 10, while 100 gives 2. Without a usable rate, 16 ticks
  // make 15 cels a second.
  const uint32_t each = rated ? 240 / s.DeclaredRate : 16;
  uint64_t total = 0;
  for (const uint32_t d : durations) {
    s.Ticks.push_back(timed ? d : each);
    total += s.Ticks.back();
  }
  // A copy, because nth_element reorders and Ticks must stay in cel order. The list must not be
  // empty, or the index below would be out of range.
  std::vector<uint32_t> sorted = s.Ticks;
  std::nth_element(sorted.begin(), sorted.begin() + sorted.size() / 2, sorted.end());
  s.MedianTicks = sorted[sorted.size() / 2];
  s.Fps = s.MedianTicks > 0 ? kStreamClockHz / s.MedianTicks : 0;
  s.DurationMs = static_cast<double>(total) * 1000.0 / kStreamClockHz;
}

}  // namespace

const char* SanmResultText(int32_t code) {
  switch (code) {
    case kSanmRead: return "cel animation read";
    case kSanmCannotOpen: return "cannot open the file";
    case kSanmNoCels: return "no SANM frame with a CCB to draw it and pixels";
    case kSanmNoMemory: return "memory ran short";
    default: return "unknown result";
  }
}

bool HasSanmChunks(const StreamChunkList& list) {
  return std::any_of(list.Chunks.begin(), list.Chunks.end(),
                     [](const StreamChunk& c) { return c.Type == ChunkTag("SANM"); });
}

int32_t ReadSanmCels(StreamFile& file, const StreamChunkList& list, SanmCels& out) {
  out = SanmCels{};
  try {
    const std::optional<uint16_t> channel = DrawableChannel(list, out.Channels);
    if (!channel) return kSanmNoCels;
    out.Channel = *channel;
    Gatherer g(file, out);
    for (const StreamChunk& c : list.Chunks) {
      if (IsGoto(c)) break;
      if (c.Type == ChunkTag("SANM") && c.Channel == out.Channel) g.Take(c);
      if (out.Capped) break;
    }
    // TimeCels needs at least one cel, and skipped frames can leave none.
    if (out.List.frames.empty()) return kSanmNoCels;
    TimeCels(out, g.Durations);
  } catch (const std::bad_alloc&) {
    // Partial cels are dropped, and the channel and skip counts go with them.
    out = SanmCels{};
    return kSanmNoMemory;
  }
  return kSanmRead;
}

}  // namespace qm::stream
