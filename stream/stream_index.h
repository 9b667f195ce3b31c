#pragma once
// What one pass over a stream file finds, for every reader of it to take: the robust walk's
// chunks, the plain walk's FILM chunks (from the stream header's first-chunk offset, each
// chunk's size leading to the next), and the first bytes of the few chunks whose contents the
// readers look into (sound headers, film headers). The film's description, its frame index, its
// timing and the sound tracks are all made from this one list, so a long film is walked once;
// only the frames and samples themselves are read again, when they are decoded.

#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/file_handle.h"
#include "stream/chunk_list.h"
#include "stream/stream_file.h"

namespace qm::stream {

struct StreamChunkKind {
  std::string Tag;     // the chunk tag; FILM chunks as "FILM/FHDR", "FILM/FRME", ...
  uint32_t Count = 0;  // chunks of this kind
  uint64_t Bytes = 0;  // their stated sizes added up
};

// A FILM chunk of the plain walk: the words of its header as they lie in the file (0 past its
// end), whatever the chunk's stated size.
struct PlainChunk {
  uint32_t Offset = 0;
  uint32_t StatedSize = 0;
  uint32_t Time = 0;     // word 2
  uint32_t Subtype = 0;  // word 4
  uint32_t Word5 = 0;    // an FRME's duration
};

struct StreamIndex {
  uint64_t FileSize = 0;      // as the stream window sees it (at most 4 GiB)
  std::vector<uint8_t> Head;  // the file's first 28 bytes (fewer in a shorter file)
  StreamChunkList Chunks;     // the robust walk
  // The plain walk, with a stream header only: its FILM chunks, every chunk kind it met in order
  // of first appearance, and whether a chunk of size 0 or a header past the end stopped it.
  std::vector<PlainChunk> PlainFilm;
  std::vector<StreamChunkKind> PlainKinds;
  bool PlainEndedEarly = false;
  bool PlainOutOfMemory = false;  // the plain walk stopped where memory ran short

  // Up to `n` (at most kBodyBytes) of the first bytes, as they lie in the file, of a channel's
  // first sound header chunk or of the first FILM chunk of either walk (where the film header
  // must be); empty for any other chunk.
  static constexpr size_t kBodyBytes = 64;
  std::span<const uint8_t> Body(uint32_t offset, size_t n) const;

  std::map<uint32_t, std::vector<uint8_t>> Bodies;
};

// "FILM", or "????" for bytes that are not printable: a tag as `info` lists it.
std::string ChunkTagText(uint32_t tag);

// Walks `file` once (through a sparse window: the headers, not the frames), both walks side by
// side in file order.
std::shared_ptr<const StreamIndex> IndexStream(platform::FileHandle&& file);
void IndexStream(StreamFile& file, StreamIndex& out);

}  // namespace qm::stream
