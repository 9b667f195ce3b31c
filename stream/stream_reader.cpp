#include "stream/stream_reader.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <new>

#include "platform/be_bytes.h"
#include "still/be_data.h"
#include "stream/chunk_list.h"
#include "stream/stream_clock.h"

namespace qm::stream {
namespace {

constexpr size_t kChunkBufferSize = size_t{kMaxFilmChunkSize} + kChunkSpareBytes;
// Sound between two frames of up to this many bytes is read with them: it costs less than
// another read call.
constexpr uint64_t kStepReadThrough = 4096;

using platform::Be32;

bool TagAt(still::Bytes buf, size_t offset, const char (&tag)[5]) {
  return Be32(buf, offset) == ChunkTag(tag) && offset + 4 <= buf.size();
}

}  // namespace

// The stream header: "SHDR" and version 2. With Extended reading a file may also be a bare list
// of chunks, as stream tools write them before weaving (docs/stream-files.md 1).
int32_t CheckStreamHeader(std::span<const uint8_t> head, bool extended) {
  head = head.first(std::min<size_t>(head.size(), 24));
  if (!TagAt(head, 0, "SHDR")) {
    if (!extended || head.size() < 8) return kOpenNoStreamHeader;
    const uint32_t first = Be32(head, 0);
    for (const uint32_t bare : {ChunkTag("FILM"), ChunkTag("FILL"), ChunkTag("CTRL"),
                                ChunkTag("SNDS"), ChunkTag("SANM")}) {
      if (first == bare) return kOpenOk;
    }
    return kOpenNoStreamHeader;
  }
  return Be32(head, 20) == 2 ? kOpenOk : kOpenBadVersion;
}

namespace {

// Indexes the film's chunks: the plain walk from the first-chunk offset, or the robust walk
// of the whole file. Returns 0, kOpenNoFilmChunk or kOpenCannotAllocate.
int32_t IndexFilm(const StreamIndex& stream, bool extended, std::vector<FilmChunk>& index) {
  if (extended) {
    if (stream.Chunks.OutOfMemory || !IndexFilmChunks(stream.Chunks, index)) {
      return kOpenCannotAllocate;
    }
  } else {
    if (Be32(stream.Head, 4) > stream.FileSize) return kOpenNoFilmChunk;
    if (stream.PlainOutOfMemory || !IndexFilmChunks(stream.PlainFilm, index)) {
      return kOpenCannotAllocate;
    }
  }
  return index.empty() ? kOpenNoFilmChunk : kOpenOk;
}

// The film header: the first FILM chunk must be "FHDR" with word 20 zero and codec "cvid".
int32_t CheckFilmHeader(still::Bytes fhdr) {
  if (!TagAt(fhdr, 16, "FHDR")) return kOpenNoFilmHeader;
  if (Be32(fhdr, 20) != 0 || !TagAt(fhdr, 24, "cvid")) return kOpenNotCinepak;
  return kOpenOk;
}

// The kChunkSpareBytes behind a chunk's bytes read as zero while it is decoded; what lay there
// (the window's next bytes, when the chunk is decoded in place) is put back afterwards.
class SpareBytes {
 public:
  explicit SpareBytes(uint8_t* at) : at_(at) {
    std::memcpy(kept_, at_, sizeof kept_);
    std::memset(at_, 0, sizeof kept_);
  }
  ~SpareBytes() { std::memcpy(at_, kept_, sizeof kept_); }
  SpareBytes(const SpareBytes&) = delete;
  SpareBytes& operator=(const SpareBytes&) = delete;

 private:
  uint8_t* at_;
  uint8_t kept_[kChunkSpareBytes];
};
static_assert(kChunkSpareBytes <= StreamFile::kWindowSlack);

// Timer ticks (10 ms) for a frame shown `clockTicks` of the 240 Hz clock; the rounding left over
// goes to the next frame, so a film of 8-tick frames alternates 3 and 4 timer ticks.
int32_t TimerTicksFor(StreamState& s, uint32_t clockTicks) {
  const double exact = clockTicks / 2.4 + s.TickCarry;
  const auto ticks = static_cast<int32_t>(std::min(exact + 0.5, double{INT32_MAX}));
  s.TickCarry = exact - ticks;
  return ticks;
}

}  // namespace

void ResetStreamState(StreamState& s) {
  s.StreamOpen = 0;
  s.StreamPlaying = 0;
  s.FrameTicks = 0;
  s.StreamFrameCount = 100;
  s.StreamFrameIndex = 0;
}

void CloseStream(StreamState& s) {
  if (!s.StreamOpen) return;
  s.StreamHandle.Close();
  s.CinepakContext.reset();
  s.FilmChunks.clear();
  s.FilmChunkAt = 0;
  ResetStreamState(s);
}

int32_t OpenStream(StreamState& s, still::PictureBuffer& picture, const std::string& path,
                   bool extended) {
  return OpenStreamFile(s, picture, platform::FileHandle::OpenRead(path), extended);
}

int32_t IndexStreamFilm(const StreamIndex& stream, bool extended, std::vector<FilmChunk>& index) {
  if (const int32_t r = CheckStreamHeader(stream.Head, extended); r != kOpenOk) return r;
  if (const int32_t r = IndexFilm(stream, extended, index); r != kOpenOk) return r;
  return CheckFilmHeader(stream.Body(index.front().Offset, 44));
}

int32_t OpenStreamFile(StreamState& s, still::PictureBuffer& picture, platform::FileHandle&& handle,
                       bool extended, const StreamIndex* stream) {
  CloseStream(s);
  // Without the reading's walk, the stream is walked here (a header that fails is not), through
  // a window of its own: stepping then reads the frames once.
  std::shared_ptr<const StreamIndex> walked;
  if (!stream && handle.IsOpen()) {
    std::array<uint8_t, 24> head{};
    const int64_t got = handle.ReadAt(0, head);
    const auto r = CheckStreamHeader(std::span(head).first(got > 0 ? size_t(got) : 0), extended);
    if (r != kOpenOk) return r;
    walked = IndexStream(handle.Duplicate());
    if (!walked) return kOpenCannotAllocate;
    stream = walked.get();
  }
  StreamFile file;
  if (!file.Open(std::move(handle))) return kOpenCannotOpen;
  // Stepping reads the film's chunks, not the sound between them (unless it is a few KB).
  file.ReadSparsely(kStepReadThrough);
  std::vector<FilmChunk> index;
  if (const int32_t r = IndexStreamFilm(*stream, extended, index); r != kOpenOk) return r;
  const still::Bytes fhdr = stream->Body(index.front().Offset, 44);

  picture.PictureHeight = platform::BeS32(fhdr, 28);
  picture.PictureWidth = platform::BeS32(fhdr, 32);
  const int32_t frameCount = platform::BeS32(fhdr, 40);
  if (!still::AllocatePicture(picture)) return kOpenCannotAllocate;
  // A damaged first frame paints only some of its blocks: the rest is black, not whatever the
  // memory held (another file's picture).
  std::ranges::fill(picture.Pixels(), 0u);
  picture.Channels = still::ChannelOrder::RedHigh;
  auto context = CreateCinepakContext();
  if (!context) return kOpenCannotAllocate;
  if (!s.ChunkBuffer) {
    try {
      s.ChunkBuffer = std::make_unique_for_overwrite<uint8_t[]>(kChunkBufferSize);
    } catch (const std::bad_alloc&) {
      return kOpenCannotAllocate;
    }
  }

  s.StreamOpen = 1;
  s.StreamHandle = std::move(file);
  s.FilmChunks = std::move(index);
  s.FilmChunkAt = 0;
  s.StreamFirstChunk = s.StreamChunkPos = s.FilmChunks.front().Offset;
  s.StreamFileSize = static_cast<uint32_t>(s.StreamHandle.Size());
  s.StreamFrameCount = frameCount;
  s.StreamFrameIndex = 0;
  s.StreamPlaying = 0;
  s.FrameTicks = 0;
  s.CinepakContext = std::move(context);
  s.Extended = extended;
  s.ClockTimed = extended && TimeFilm(s.FilmChunks).Source == FrameTiming::ChunkTimes;
  s.TickCarry = 0;
  s.LastTimerTick = {};
  s.TimerCarry = {};

  if (NextStreamFrame(s, picture) == kNextOk) return kOpenOk;
  CloseStream(s);
  return kOpenNoFirstFrame;
}

int32_t NextStreamFrame(StreamState& s, still::PictureBuffer& picture) {
  if (!s.StreamOpen || !s.CinepakContext || !s.ChunkBuffer) return kNextNotOpen;
  if (s.FilmChunks.empty()) return kNextNoFilmChunk;
  // After the last FILM chunk the walk wraps to the film header.
  s.FilmChunkAt = s.FilmChunkAt + 1 < s.FilmChunks.size() ? s.FilmChunkAt + 1 : 0;
  const FilmChunk& film = s.FilmChunks[s.FilmChunkAt];
  s.StreamChunkPos = film.Offset;

  const uint32_t n = film.Size;
  if (n > kMaxFilmChunkSize) return kNextChunkTooLarge;

  // Only what the file delivers is read, then the spare bytes are zeroed behind it: a chunk
  // that claims more than the file holds ends early rather than exposing stale bytes. A chunk
  // the window holds is decoded where it lies, not copied; a larger one is read whole into the
  // chunk buffer.
  std::span<uint8_t> held;
  if (n < StreamFile::kWindowSize) held = s.StreamHandle.PeekInPlace(film.Offset, n);
  if (held.empty()) {
    uint8_t* buf = s.ChunkBuffer.get();
    held = {buf, n < StreamFile::kWindowSize ? 0 : s.StreamHandle.ReadAt(film.Offset, {buf, n})};
  }
  size_t delivered = held.size();
  // The file was cut after it was indexed: its chunk header is gone.
  if (delivered < std::min<uint32_t>(n, 8)) return kNextNoFilmChunk;
  const uint32_t frameSize = Be32(held, 24);
  // A real stream's writer may enlarge the chunk to swallow a block's end: the frame size says
  // where the Cinepak data ends (docs/stream-files.md 3).
  if (s.Extended && delivered >= 28 && delivered - 28 > frameSize) delivered = 28 + frameSize;
  const SpareBytes spare(held.data() + delivered);
  const still::Bytes chunk(held.data(), delivered + kChunkSpareBytes);

  if (!TagAt(chunk, 16, "FRME")) return kNextNotFrame;
  s.FrameTicks = s.ClockTimed ? TimerTicksFor(s, film.ClockTicks) + std::min(s.FrameTicks, 0)
                              : platform::BeS32(chunk, 20);
  const int64_t frameLength = s.Extended ? int64_t{frameSize} : int64_t{frameSize} - 8;
  const auto length = static_cast<int32_t>(std::clamp<int64_t>(frameLength, INT32_MIN, INT32_MAX));

  std::span<uint32_t> words = picture.Pixels();
  std::span<uint8_t> bytes(reinterpret_cast<uint8_t*>(words.data()), words.size_bytes());
  const auto decode = s.Extended ? DecodeCinepakFrameExtended : DecodeCinepakFrame;
  return decode(*s.CinepakContext, chunk.subspan(28), length, bytes,
                static_cast<uint32_t>(picture.PictureWidth),
                static_cast<uint32_t>(picture.PictureHeight), 32);
}

int32_t CountFrameChunks(const StreamState& s) {
  return static_cast<int32_t>(
      std::count_if(s.FilmChunks.begin(), s.FilmChunks.end(),
                    [](const FilmChunk& c) { return c.Subtype == ChunkTag("FRME"); }));
}

}  // namespace qm::stream
