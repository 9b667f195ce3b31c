#include "stream/stream_info.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <unordered_map>

#include "platform/be_bytes.h"
#include "still/be_data.h"
#include "stream/chunk_list.h"
#include "stream/film_index.h"
#include "stream/stream_file.h"
#include "stream/stream_index.h"
#include "stream/stream_reader.h"

namespace qm::stream {
namespace {

// `where` finds a kind's place in the list at once: a hostile file of millions of tiny chunks with
// different tags would otherwise cost a search of the whole list per chunk.
void Count(StreamInfo& info, std::unordered_map<std::string, size_t>& where, const std::string& tag,
           uint32_t size) {
  const auto [it, added] = where.try_emplace(tag, info.ChunkKinds.size());
  if (added) info.ChunkKinds.push_back({tag, 0, 0});
  StreamChunkKind& kind = info.ChunkKinds[it->second];
  ++kind.Count;
  kind.Bytes += size;
}

// The film header's facts, and what OpenStream would say of it; bytes past the end of the file
// read as 0.
int32_t ReadFilmHeader(std::span<const uint8_t> body, StreamInfo& info) {
  std::array<uint8_t, 44> f{};
  std::copy_n(body.begin(), std::min(body.size(), f.size()), f.begin());
  if (std::string_view(reinterpret_cast<const char*>(f.data() + 16), 4) != "FHDR") {
    return kOpenNoFilmHeader;
  }
  if (platform::BeS32(f, 20) != 0 ||
      std::string_view(reinterpret_cast<const char*>(f.data() + 24), 4) != "cvid") {
    return kOpenNotCinepak;
  }
  info.Height = platform::BeS32(f, 28);
  info.Width = platform::BeS32(f, 32);
  info.FrameCount = platform::BeS32(f, 40);
  return kOpenOk;
}

// The plain walk: from the first-chunk offset, by each chunk's size.
int32_t WalkPlain(const StreamIndex& stream, StreamInfo& info) {
  if (stream.PlainOutOfMemory) return kOpenCannotAllocate;
  info.ChunkKinds = stream.PlainKinds;
  info.WalkEndedEarly = stream.PlainEndedEarly;
  if (stream.PlainFilm.empty()) return kOpenNoFilmChunk;
  const int32_t result = ReadFilmHeader(stream.Body(stream.PlainFilm.front().Offset, 44), info);
  for (const PlainChunk& c : stream.PlainFilm) {
    if (c.Subtype == ChunkTag("FRME")) {
      info.Frames.push_back({c.Offset, c.StatedSize, static_cast<int32_t>(c.Word5)});
    }
  }
  return result;
}

// The robust walk of real streams, with the film timed by its clock.
int32_t WalkExtended(const StreamIndex& stream, StreamInfo& info) {
  const StreamChunkList& list = stream.Chunks;
  std::vector<FilmChunk> film;
  if (list.OutOfMemory || !IndexFilmChunks(list, film)) return kOpenCannotAllocate;
  std::unordered_map<std::string, size_t> kindIndex;
  for (const StreamChunk& c : list.Chunks) {
    std::string tag = ChunkTagText(c.Type);
    if (c.Subtype != 0 && IsKnownChunkType(c.Type))
      tag.append(1, '/').append(ChunkTagText(c.Subtype));
    Count(info, kindIndex, tag, c.Size);
  }
  info.WalkEndedEarly = list.Truncated;
  info.UnknownChunks = list.UnknownChunks;
  if (film.empty()) return kOpenNoFilmChunk;
  const int32_t result = ReadFilmHeader(stream.Body(film.front().Offset, 44), info);
  info.Timing = TimeFilm(film);
  for (const FilmChunk& c : film) {
    if (c.Subtype == ChunkTag("FRME")) {
      info.Frames.push_back({c.Offset, c.Size, static_cast<int32_t>(c.Duration)});
    }
  }
  return result;
}

}  // namespace

int32_t DescribeStream(const std::string& path, StreamInfo& info, bool extended) {
  return DescribeStreamFile(platform::FileHandle::OpenRead(path), info, extended);
}

int32_t DescribeStreamFile(platform::FileHandle&& handle, StreamInfo& info, bool extended) {
  info = StreamInfo{};
  info.Extended = extended;
  StreamFile file;
  if (!file.Open(std::move(handle))) return kOpenCannotOpen;
  // A file with no stream header is not walked unless Extended reading would read it.
  if (!extended && CheckStreamHeader(file.Peek(0, 24), false) == kOpenNoStreamHeader) {
    info.FileSize = static_cast<uint32_t>(file.Size());
    return kOpenNoStreamHeader;
  }
  file.ReadSparsely();
  StreamIndex stream;
  IndexStream(file, stream);
  return DescribeStream(stream, info, extended);
}

int32_t DescribeStream(const StreamIndex& stream, StreamInfo& info, bool extended) {
  info = StreamInfo{};
  info.Extended = extended;
  info.FileSize = static_cast<uint32_t>(stream.FileSize);
  const std::span<const uint8_t> header = stream.Head;
  const bool shdr = header.size() >= 4 &&
                    std::string_view(reinterpret_cast<const char*>(header.data()), 4) == "SHDR";
  if (!shdr && !extended) return kOpenNoStreamHeader;
  if (shdr && platform::BeS32(header, 20) != 2) return kOpenBadVersion;
  if (extended) return WalkExtended(stream, info);
  info.FirstChunk = platform::Be32(header, 4);
  return WalkPlain(stream, info);
}

}  // namespace qm::stream
