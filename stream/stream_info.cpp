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
#include "stream/stream_reader.h"

namespace qm::stream {
namespace {

std::string TagText(const uint8_t* tag) {
  std::string s(4, '?');
  for (size_t i = 0; i < 4; ++i) {
    if (tag[i] >= 0x20 && tag[i] < 0x7F) s[i] = static_cast<char>(tag[i]);
  }
  return s;
}

// `where` finds a kind's place in the list at once: a hostile file of millions of tiny chunks
// with different tags would otherwise cost a search of the whole list per chunk.
void Count(StreamInfo& info, std::unordered_map<std::string, size_t>& where, const std::string& tag,
           uint32_t size) {
  const auto [it, added] = where.try_emplace(tag, info.ChunkKinds.size());
  if (added) info.ChunkKinds.push_back({tag, 0, 0});
  StreamChunkKind& kind = info.ChunkKinds[it->second];
  ++kind.Count;
  kind.Bytes += size;
}

// The film header's facts, and what OpenStream would say of it.
int32_t ReadFilmHeader(still::Bytes f, StreamInfo& info) {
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
int32_t WalkPlain(StreamFile& file, StreamInfo& info) {
  const uint64_t fileSize = file.Size();
  int32_t result = kOpenNoFilmChunk;  // until a FILM chunk is met
  uint64_t pos = info.FirstChunk;
  std::unordered_map<std::string, size_t> kindIndex;
  while (pos < fileSize) {
    if (fileSize - pos < 8) {
      info.WalkEndedEarly = true;
      break;
    }
    std::array<uint8_t, 44> f{};
    const still::Bytes got = file.Peek(pos, f.size());
    std::copy(got.begin(), got.end(), f.begin());
    const still::Bytes fb(f);
    const auto size = platform::Be32(fb, 4);
    std::string tag = TagText(f.data());
    if (tag == "FILM") {
      tag = "FILM/" + TagText(f.data() + 16);
      if (result == kOpenNoFilmChunk) result = ReadFilmHeader(fb, info);
      if (tag == "FILM/FRME") {
        info.Frames.push_back({static_cast<uint32_t>(pos), size, platform::BeS32(fb, 20)});
      }
    }
    Count(info, kindIndex, tag, size);
    if (size == 0) {
      info.WalkEndedEarly = true;
      break;
    }
    pos += size;
  }
  return result;
}

// The robust walk of real streams, with the film timed by its clock.
int32_t WalkExtended(StreamFile& file, StreamInfo& info) {
  StreamChunkList list;
  std::vector<FilmChunk> film;
  if (!ListStreamChunks(file, list) || !IndexFilmChunks(file, list, film)) {
    return kOpenCannotAllocate;
  }
  std::unordered_map<std::string, size_t> kindIndex;
  for (const StreamChunk& c : list.Chunks) {
    uint8_t tags[8];
    for (int i = 0; i < 4; ++i) {
      tags[i] = static_cast<uint8_t>(c.Type >> (24 - 8 * i));
      tags[4 + i] = static_cast<uint8_t>(c.Subtype >> (24 - 8 * i));
    }
    std::string tag = TagText(tags);
    if (c.Subtype != 0 && IsKnownChunkType(c.Type)) tag.append(1, '/').append(TagText(tags + 4));
    Count(info, kindIndex, tag, c.Size);
  }
  info.WalkEndedEarly = list.Truncated;
  info.UnknownChunks = list.UnknownChunks;
  if (film.empty()) return kOpenNoFilmChunk;
  std::array<uint8_t, 44> f{};
  const still::Bytes got = file.Peek(film.front().Offset, f.size());
  std::copy(got.begin(), got.end(), f.begin());
  const int32_t result = ReadFilmHeader(f, info);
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
  const uint64_t fileSize = file.Size();
  info.FileSize = static_cast<uint32_t>(fileSize);

  const still::Bytes header = file.Peek(0, 24);
  const bool shdr = header.size() >= 4 &&
                    std::string_view(reinterpret_cast<const char*>(header.data()), 4) == "SHDR";
  if (!shdr && !extended) return kOpenNoStreamHeader;
  if (shdr && platform::BeS32(header, 20) != 2) return kOpenBadVersion;
  if (extended) return WalkExtended(file, info);
  info.FirstChunk = platform::Be32(header, 4);
  return WalkPlain(file, info);
}

}  // namespace qm::stream
