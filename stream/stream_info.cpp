#include "stream/stream_info.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <unordered_map>

#include "platform/file_handle.h"
#include "still/be_data.h"
#include "stream/chunk_walk.h"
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

// The FILM chunk's first 44 bytes (past the file's end read as zero).
std::array<uint8_t, 44> ReadFilmFields(platform::FileHandle& file, uint64_t pos) {
  std::array<uint8_t, 44> f{};
  if (file.Seek(static_cast<int64_t>(pos), platform::SeekOrigin::Start) >= 0) file.Read(f);
  return f;
}

}  // namespace

int32_t DescribeStream(const std::string& path, StreamInfo& info) {
  info = StreamInfo{};
  platform::FileHandle file = platform::FileHandle::OpenRead(path);
  if (!file.IsOpen()) return kOpenCannotOpen;
  const int64_t length = file.Length();
  if (length < 0) return kOpenCannotOpen;
  const uint64_t fileSize = std::min<uint64_t>(static_cast<uint64_t>(length), UINT32_MAX);
  info.FileSize = static_cast<uint32_t>(fileSize);

  std::array<uint8_t, 24> head{};
  file.Read(head);
  const still::Bytes header(head.data(), std::min<uint64_t>(fileSize, head.size()));
  if (fileSize < 4 || std::string_view(reinterpret_cast<const char*>(head.data()), 4) != "SHDR") {
    return kOpenNoStreamHeader;
  }
  if (still::ReadBE32(header, 20) != 2) return kOpenBadVersion;
  info.FirstChunk = static_cast<uint32_t>(still::ReadBE32(header, 4));

  int32_t result = kOpenNoFilmChunk;  // until a FILM chunk is met
  uint64_t pos = info.FirstChunk;
  ChunkHeader h;
  std::unordered_map<std::string, size_t> kindIndex;
  while (pos < fileSize) {
    if (!ReadChunkHeader(file, fileSize, pos, h)) {
      info.WalkEndedEarly = true;
      break;
    }
    std::string tag = TagText(h.Tag.data());
    if (h.Is("FILM")) {
      const auto f = ReadFilmFields(file, pos);
      const still::Bytes fb(f);
      tag = "FILM/" + TagText(f.data() + 16);
      const bool first = result == kOpenNoFilmChunk;
      if (first) {
        result = std::string_view(reinterpret_cast<const char*>(f.data() + 16), 4) != "FHDR"
                     ? kOpenNoFilmHeader
                 : (still::ReadBE32(fb, 20) != 0 ||
                    std::string_view(reinterpret_cast<const char*>(f.data() + 24), 4) != "cvid")
                     ? kOpenNotCinepak
                     : kOpenOk;
        if (result == kOpenOk) {
          info.Height = still::ReadBE32(fb, 28);
          info.Width = still::ReadBE32(fb, 32);
          info.FrameCount = still::ReadBE32(fb, 40);
        }
      }
      if (tag == "FILM/FRME") {
        info.Frames.push_back({static_cast<uint32_t>(pos), h.Size, still::ReadBE32(fb, 20)});
      }
    }
    Count(info, kindIndex, tag, h.Size);
    if (h.Size == 0) {
      info.WalkEndedEarly = true;
      break;
    }
    pos += h.Size;
  }
  return result;
}

}  // namespace qm::stream
