#pragma once
// The FILM chunks of an open stream, found once when it opens: stepping and the wrap follow
// this index, so a step costs the same however many other chunks lie between two frames.

#include <cstdint>
#include <vector>

#include "stream/chunk_list.h"
#include "stream/stream_index.h"

namespace qm::stream {

struct FilmChunk {
  uint32_t Offset = 0;
  uint32_t Size = 0;        // as stated
  uint32_t Time = 0;        // on the 240 Hz stream clock
  uint32_t Duration = 0;    // an FRME chunk's duration word; 0 for others
  uint32_t Subtype = 0;     // ChunkTag("FHDR"), ChunkTag("FRME"), ... (0 past the chunk's end)
  uint32_t ClockTicks = 0;  // stream-clock ticks an FRME's frame shows (set by TimeFilm)
};

// The FILM chunks as the plain walk met them (StreamIndex::PlainFilm). False when memory is
// short.
bool IndexFilmChunks(const std::vector<PlainChunk>& plain, std::vector<FilmChunk>& out);

// The film's chunks taken from a robust walk's list: those of the first FILM chunk's channel,
// in file order up to the first CTRL/GOTO (playback does not follow loops). False when memory
// is short.
bool IndexFilmChunks(const StreamChunkList& list, std::vector<FilmChunk>& out);

}  // namespace qm::stream
