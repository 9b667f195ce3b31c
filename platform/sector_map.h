#pragma once
// Where the 2048-byte data blocks of a CD image lie in its file. An image made of bare 2048-byte
// sectors holds them back to back; a raw image keeps each inside a 2352-byte sector, after a
// sync and address header and before the error-correction bytes. Data byte positions count from
// an origin (where the disc label starts), so the mapping also serves a track that starts later
// in its file, as a cue sheet can say.

#include <cstdint>
#include <span>

namespace qm::platform {

struct SectorMap {
  static constexpr uint32_t kDataBytes = 2048;  // user data per sector, whatever the container

  uint64_t fileStart = 0;      // file offset of the track's first sector
  uint64_t origin = 0;         // data byte (from the track's start) where position 0 lies
  uint32_t sectorSize = 2048;  // 2048, or 2352 for raw sectors
  uint32_t header = 0;         // bytes before the user data in each sector (0, 16 or 24)

  // True when data bytes follow each other in the file without gaps.
  bool Contiguous() const { return sectorSize == kDataBytes && header == 0; }
  // File offset of data byte p.
  uint64_t FileOffset(uint64_t p) const;
  // How many data bytes from p on lie back to back in the file (to the end of p's sector, or
  // without limit for a contiguous map).
  uint64_t RunFrom(uint64_t p) const;
  // Data bytes a file of fileLength bytes holds from position 0 on.
  uint64_t DataBytesIn(uint64_t fileLength) const;
};

// Reads buffer.size() data bytes from position p of the image open as fd, sector by sector;
// positions are independent of the descriptor's own offset. The count read (short only at the end
// of the file), or -1 with errno set.
int64_t ReadMapped(int fd, const SectorMap& map, uint64_t p, std::span<uint8_t> buffer);

}  // namespace qm::platform
