/*
 * Turns what either chunk walk found into one list of FilmChunk records, sending each chosen chunk
 * through the same size check. The output is cleared first; when memory runs short the result is
 * false and entries already added stay in it.
 */
#include "stream/film_index.h"

#include <new>

namespace qm::stream {
namespace {

// Fields beyond the chunk's stated size are not its own: they read as 0, as the reader that
// loads only the stated bytes sees them.
FilmChunk Describe(uint32_t offset, uint32_t size, uint32_t time, uint32_t subtype,
                   uint32_t word5) {
  FilmChunk c;
  c.Offset = offset;
  c.Size = size;
  c.Time = size >= 12 ? time : 0;
  c.Subtype = size >= 20 ? subtype : 0;
  // A 20-byte FRME keeps its subtype but gets Duration 0, since that word fills bytes 20 to 23.
  c.Duration = size >= 24 && c.Subtype == ChunkTag("FRME") ? word5 : 0;
  return c;
}

}  // namespace

bool IndexFilmChunks(const std::vector<PlainChunk>& plain, std::vector<FilmChunk>& out) {
  out.clear();
  try {
    out.reserve(plain.size());
    for (const PlainChunk& c : plain) {
      out.push_back(Describe(c.Offset, c.StatedSize, c.Time, c.Subtype, c.Word5));
    }
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

bool IndexFilmChunks(const StreamChunkList& list, std::vector<FilmChunk>& out) {
  out.clear();
  bool haveChannel = false;
  uint16_t channel = 0;
  try {
    for (const StreamChunk& c : list.Chunks) {
      // Stands before the FILM test, which would step over a CTRL chunk and miss the end.
      if (c.Type == ChunkTag("CTRL") && c.Subtype == ChunkTag("GOTO")) break;
      if (c.Type != ChunkTag("FILM")) continue;
      if (!haveChannel) {
        haveChannel = true;
        channel = c.Channel;
      }
      if (c.Channel == channel)
        out.push_back(Describe(c.Offset, c.Size, c.Time, c.Subtype, c.Word5));
    }
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

}  // namespace qm::stream
