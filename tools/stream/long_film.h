#pragma once
// A long film laid out as the 3DO SDK's stream writer lays one out, written to a file a block at
// a time so that a film of hundreds of megabytes never sits in memory: a stream header naming
// 32 KB blocks, the film header, an SDX2 sound header (22 050 Hz mono, as the SDK's films carry),
// then for each frame the SSMP sound chunks that cover its time and its FRME chunk, every chunk
// timed on the 240 Hz stream clock, FILL at each block's end.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "tools/stream/byte_writer.h"

namespace qm::streamgen {

// The Cinepak frames of a stream's FRME chunks, in file order, from a walk of its chunks (fewer
// than 8 bytes left in a block, or a size under 8, ends the block; the sample film's chunks
// cross block ends). Empty when none is found.
std::vector<ByteVector> CinepakFramesOf(std::span<const uint8_t> stream);

struct LongFilm {
  uint64_t bytes = 0;
  uint32_t frames = 0;
  double seconds = 0;  // how long it plays
};

// Writes a 30 frames-per-second film of at least `minBytes` (the frames reused in turn; the
// first must be a key frame) to `path`; nothing when the file cannot be written.
std::optional<LongFilm> WriteLongFilm(const std::string& path, uint64_t minBytes,
                                      const std::vector<ByteVector>& frames);

}  // namespace qm::streamgen
