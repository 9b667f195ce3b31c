#include "stream/film_index.h"

#include <new>

#include "still/be_data.h"

namespace qm::stream {
namespace {

using platform::Be32;

// Fields beyond the chunk's stated size are not its own: they read as 0, as the reader that
// loads only the stated bytes sees them.
FilmChunk Describe(StreamFile& file, uint64_t pos, uint32_t size) {
  const still::Bytes h = file.Peek(pos, 24);
  FilmChunk c;
  c.Offset = static_cast<uint32_t>(pos);
  c.Size = size;
  c.Time = size >= 12 ? Be32(h, 8) : 0;
  c.Subtype = size >= 20 ? Be32(h, 16) : 0;
  c.Duration = size >= 24 && c.Subtype == ChunkTag("FRME") ? Be32(h, 20) : 0;
  return c;
}

}  // namespace

bool IndexFilmChunks(StreamFile& file, uint64_t firstChunk, std::vector<FilmChunk>& out) {
  out.clear();
  const uint64_t fileSize = file.Size();
  uint64_t p = firstChunk;
  try {
    while (p < fileSize && fileSize - p >= 8) {
      const still::Bytes h = file.Peek(p, 8);
      if (h.size() < 8) break;
      const uint32_t size = Be32(h, 4);
      if (Be32(h, 0) == ChunkTag("FILM")) out.push_back(Describe(file, p, size));
      if (size == 0) break;
      p += size;
    }
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

bool IndexFilmChunks(StreamFile& file, const StreamChunkList& list, std::vector<FilmChunk>& out) {
  out.clear();
  bool haveChannel = false;
  uint16_t channel = 0;
  try {
    for (const StreamChunk& c : list.Chunks) {
      if (c.Type == ChunkTag("CTRL") && c.Subtype == ChunkTag("GOTO")) break;
      if (c.Type != ChunkTag("FILM")) continue;
      if (!haveChannel) {
        haveChannel = true;
        channel = c.Channel;
      }
      if (c.Channel == channel) out.push_back(Describe(file, c.Offset, c.Size));
    }
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

}  // namespace qm::stream
