/*
 * Finds FILM chunks by hopping from header to header, each read after its own absolute seek, so
 * the handle's earlier position does not matter.
 */
#include "stream/chunk_walk.h"

#include "still/be_data.h"

namespace qm::stream {

bool ReadChunkHeader(platform::FileHandle& file, uint64_t fileSize, uint64_t pos,
                     ChunkHeader& out) {
  // Testing pos first keeps the unsigned subtraction from wrapping.
  if (pos > fileSize || fileSize - pos < 8) return false;
  std::array<uint8_t, 8> raw{};
  if (file.Seek(static_cast<int64_t>(pos), platform::SeekOrigin::Start) < 0) return false;
  if (file.Read(raw) != 8) return false;
  out.Tag = {raw[0], raw[1], raw[2], raw[3]};
  out.Size = static_cast<uint32_t>(still::ReadBE32(raw, 4));
  return true;
}

bool FindFilmChunk(platform::FileHandle& file, uint64_t fileSize, uint64_t& pos,
                   ChunkHeader& film) {
  while (pos < fileSize) {
    ChunkHeader h;
    if (!ReadChunkHeader(file, fileSize, pos, h)) return false;
    if (h.Is("FILM")) {
      film = h;
      return true;
    }
    // Sizes count from the header's first byte: size 20 at 100 leads to 120.
    pos += h.Size;
    // A size of 0 would reread the same header forever.
    if (pos >= fileSize || h.Size == 0) return false;
  }
  return false;
}

}  // namespace qm::stream
