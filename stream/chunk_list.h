#pragma once
// Every chunk of a 3DO stream file, found by one robust walk as real streams need it: chunks
// are packed into stream blocks (the stream header's block size, else 32 768 bytes) whose ends
// are padded with FILL chunks, a bare 4-byte "FILL" tag or zero bytes; the next block starts
// right after. Unknown chunks are skipped by their size, never abort the walk; a chunk running
// past the end of the file is clamped there and ends the walk.
//
// The list, made once by the stream's one pass (stream_index.h), is what every reader of a
// stream's contents works from (frames, sound, timing): readers keep their own state per channel
// and read each chunk's bytes through a StreamFile of their own.

#include <cstdint>
#include <vector>

#include "stream/stream_file.h"

namespace qm::stream {

// Four tag bytes as one number, in file order: ChunkTag("FILM") == 0x46494C4D.
constexpr uint32_t ChunkTag(const char (&tag)[5]) {
  return uint32_t{static_cast<uint8_t>(tag[0])} << 24 |
         uint32_t{static_cast<uint8_t>(tag[1])} << 16 |
         uint32_t{static_cast<uint8_t>(tag[2])} << 8 | uint32_t{static_cast<uint8_t>(tag[3])};
}

// Bytes of the common header every stream chunk starts with: type, size, time, channel,
// sub-type.
inline constexpr uint32_t kChunkHeaderSize = 20;
inline constexpr uint32_t kDefaultBlockSize = 32768;

struct StreamChunk {
  uint32_t Type = 0;     // ChunkTag("FILM"), ChunkTag("SNDS"), ...
  uint32_t Subtype = 0;  // ChunkTag("FRME"), ChunkTag("SSMP"), ...; 0 for a chunk under 20 bytes
  uint32_t Time = 0;     // presentation time on the 240 Hz stream clock
  uint16_t Channel = 0;  // low 16 bits of the channel word (the high half may hold flags)
  uint32_t Offset = 0;   // of the chunk's first byte in the file
  uint32_t Size = 0;     // header included: the stated size, clamped at the end of the file
  uint32_t Word5 = 0;    // the word after the sub-type as it lies in the file (an FRME's duration,
                         // an SSMP's sample bytes; 0 past the end of the file)
};

struct StreamChunkList {
  bool StreamHeader = false;  // the file starts with "SHDR" (else a bare list of chunks)
  uint32_t BlockSize = kDefaultBlockSize;
  std::vector<StreamChunk> Chunks;  // every chunk except FILL padding, in file order
  uint32_t UnknownChunks = 0;       // of types 3DO streams do not define; skipped
  uint32_t DamagedChunks = 0;       // headers too short to be chunks (size under 8); skipped
  bool Truncated = false;           // the last chunk runs past the end of the file
  bool OutOfMemory = false;         // the list stops where memory ran short
};

// The walk, one chunk at a time: the stream's one pass makes its list with it, and readers that
// look at each chunk once keep no list (however long the stream, nothing here grows). `file`
// must outlive the walk.
class ChunkWalk {
 public:
  explicit ChunkWalk(StreamFile& file);
  // The next chunk that is not FILL padding; false at the end of the walk.
  bool Next(StreamChunk& chunk);
  // One header at a time: a chunk, padding passed over, or the end. A walk beside another
  // reads the file in order by stepping whichever is behind (At()).
  enum class WalkStep { Chunk, Passed, End };
  WalkStep Step(StreamChunk& chunk);
  // What the walk met so far (Chunks stays empty).
  const StreamChunkList& Found() const { return found_; }
  // Where the walk looks next.
  uint64_t At() const { return at_; }

 private:
  StreamFile* file_;
  uint64_t size_;
  uint64_t at_ = 0;
  StreamChunkList found_;
};

// The chunks of `list` that a walk stopped at `limit` would list too (each header's first 8
// bytes before it): a cheap look at what a stream holds, taken from its one walk.
StreamChunkList ChunksBefore(const StreamChunkList& list, uint64_t limit);

// True for the chunk types 3DO streams define (FILM, SNDS, CTRL, SANM, JOIN, ...).
bool IsKnownChunkType(uint32_t type);

}  // namespace qm::stream
