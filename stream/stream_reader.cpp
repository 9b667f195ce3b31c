#include "stream/stream_reader.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "still/be_data.h"
#include "stream/chunk_walk.h"

namespace qm::stream {
namespace {

constexpr size_t kChunkBufferSize = size_t{kMaxFilmChunkSize} + kChunkSpareBytes;

bool TagAt(still::Bytes buf, size_t offset, const char (&tag)[5]) {
  for (size_t i = 0; i < 4; ++i) {
    if (still::ByteAt(buf, offset + i) != static_cast<uint8_t>(tag[i])) return false;
  }
  return true;
}

// Checks the stream header and the film header of an open file and finds the film's first
// chunk. Returns 0 or an OpenStream code (2 to 6).
int32_t ReadFilmHeader(platform::FileHandle& file, uint64_t fileSize, uint64_t& filmPos,
                       std::array<uint8_t, 256>& film) {
  std::vector<uint8_t> window(
      static_cast<size_t>(std::min<uint64_t>(kStreamHeaderWindow, fileSize)));
  if (file.Seek(0, platform::SeekOrigin::Start) < 0) return kOpenNoStreamHeader;
  const int64_t got = file.Read(window);
  const still::Bytes header(window.data(), got > 0 ? static_cast<size_t>(got) : 0);
  if (!TagAt(header, 0, "SHDR")) return kOpenNoStreamHeader;
  if (still::ReadBE32(header, 20) != 2) return kOpenBadVersion;
  uint64_t p = static_cast<uint32_t>(still::ReadBE32(header, 4));
  if (p > fileSize) return kOpenNoFilmChunk;
  ChunkHeader h;
  for (;;) {
    if (!ReadChunkHeader(file, fileSize, p, h)) return kOpenNoFilmChunk;
    if (h.Is("FILM")) break;
    p += h.Size;
    if (p >= fileSize || h.Size == 0) return kOpenNoFilmChunk;
  }
  film.fill(0);
  if (file.Seek(static_cast<int64_t>(p), platform::SeekOrigin::Start) < 0) return kOpenNoFilmChunk;
  const int64_t filmGot = file.Read(film);
  const still::Bytes fhdr(film.data(), filmGot > 0 ? static_cast<size_t>(filmGot) : 0);
  if (!TagAt(fhdr, 16, "FHDR")) return kOpenNoFilmHeader;
  if (still::ReadBE32(fhdr, 20) != 0 || !TagAt(fhdr, 24, "cvid")) return kOpenNotCinepak;
  filmPos = p;
  return kOpenOk;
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
  ResetStreamState(s);
}

int32_t OpenStream(StreamState& s, still::PictureBuffer& picture, const std::string& path) {
  CloseStream(s);
  platform::FileHandle file = platform::FileHandle::OpenRead(path);
  if (!file.IsOpen()) return kOpenCannotOpen;
  const int64_t length = file.Length();
  if (length < 0) return kOpenCannotOpen;
  // Chunk offsets are 32-bit: nothing past 4 GiB can be reached anyway.
  const uint64_t fileSize = std::min<uint64_t>(static_cast<uint64_t>(length), UINT32_MAX);

  uint64_t filmPos = 0;
  std::array<uint8_t, 256> film{};
  if (const int32_t r = ReadFilmHeader(file, fileSize, filmPos, film); r != kOpenOk) return r;

  picture.PictureHeight = still::ReadBE32(film, 28);
  picture.PictureWidth = still::ReadBE32(film, 32);
  if (!still::AllocatePicture(picture)) return kOpenCannotAllocate;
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
  s.StreamFirstChunk = s.StreamChunkPos = static_cast<uint32_t>(filmPos);
  s.StreamFileSize = static_cast<uint32_t>(fileSize);
  s.StreamFrameCount = still::ReadBE32(film, 40);
  s.StreamFrameIndex = 0;
  s.StreamPlaying = 0;
  s.FrameTicks = 0;
  s.CinepakContext = std::move(context);

  if (NextStreamFrame(s, picture) == kNextOk) return kOpenOk;
  CloseStream(s);
  return kOpenNoFirstFrame;
}

int32_t NextStreamFrame(StreamState& s, still::PictureBuffer& picture) {
  if (!s.StreamOpen || !s.CinepakContext || !s.ChunkBuffer) return kNextNotOpen;
  const uint64_t fileSize = s.StreamFileSize;
  uint64_t pos = s.StreamChunkPos;
  ChunkHeader h;
  bool found = false;
  // A current chunk of size 0 would be found again in place; wrapping keeps playback moving.
  if (ReadChunkHeader(s.StreamHandle, fileSize, pos, h) && h.Size != 0) {
    pos += h.Size;
    found = FindFilmChunk(s.StreamHandle, fileSize, pos, h);
  }
  if (!found) {
    pos = s.StreamFirstChunk;
    found = FindFilmChunk(s.StreamHandle, fileSize, pos, h);
  }
  // Where a failed search stopped may lie past the file; it is only ever read as "no header".
  s.StreamChunkPos = static_cast<uint32_t>(std::min<uint64_t>(pos, UINT32_MAX));
  if (!found) return kNextNoFilmChunk;

  const uint32_t n = h.Size;
  if (n > kMaxFilmChunkSize) return kNextChunkTooLarge;

  // Only what the file delivers is read, then the spare bytes are zeroed behind it: a chunk
  // that claims more than the file holds ends early rather than exposing stale bytes.
  uint8_t* buf = s.ChunkBuffer.get();
  int64_t got = 0;
  if (s.StreamHandle.Seek(static_cast<int64_t>(pos), platform::SeekOrigin::Start) >= 0) {
    got = s.StreamHandle.Read({buf, n});
  }
  const size_t delivered = got > 0 ? static_cast<size_t>(got) : 0;
  std::memset(buf + delivered, 0, kChunkSpareBytes);
  const still::Bytes chunk(buf, delivered + kChunkSpareBytes);

  if (!TagAt(chunk, 16, "FRME")) return kNextNotFrame;
  s.FrameTicks = still::ReadBE32(chunk, 20);
  const int64_t frameLength = int64_t{still::ReadBE32(chunk, 24)} - 8;
  const auto length = static_cast<int32_t>(std::clamp<int64_t>(frameLength, INT32_MIN, INT32_MAX));

  std::span<uint32_t> words = picture.Pixels();
  std::span<uint8_t> bytes(reinterpret_cast<uint8_t*>(words.data()), words.size_bytes());
  return DecodeCinepakFrame(*s.CinepakContext, chunk.subspan(28), length, bytes,
                            static_cast<uint32_t>(picture.PictureWidth),
                            static_cast<uint32_t>(picture.PictureHeight), 32);
}

}  // namespace qm::stream
