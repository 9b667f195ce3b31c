/*
 * Translates positions in a disc's data into file offsets and reads through that mapping. The
 * reader asks how far the data runs unbroken, reads at most that much and goes on from the next
 * position, so the bytes around each sector's data stay out of the buffer.
 */
#include "platform/sector_map.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <limits>

namespace qm::platform {

uint64_t SectorMap::FileOffset(uint64_t p) const {
  const uint64_t at = origin + p;
  // With 2352-byte sectors, a header of 16 and no origin or file start, p = 2050 lies 2 bytes into
  // sector 1: 2352 + 16 + 2 = 2370.
  return fileStart + (at / kDataBytes) * sectorSize + header + at % kDataBytes;
}

uint64_t SectorMap::RunFrom(uint64_t p) const {
  if (Contiguous()) return std::numeric_limits<uint64_t>::max();
  return kDataBytes - (origin + p) % kDataBytes;
}

uint64_t SectorMap::DataBytesIn(uint64_t fileLength) const {
  if (fileLength <= fileStart) return 0;
  const uint64_t length = fileLength - fileStart;
  const uint64_t whole = length / sectorSize;
  const uint64_t rest = length % sectorSize;
  // A partial last sector counts only for what lies behind its header, at most 2048 bytes.
  const uint64_t bytes =
      whole * kDataBytes + (rest > header ? std::min<uint64_t>(rest - header, kDataBytes) : 0);
  return bytes > origin ? bytes - origin : 0;
}

int64_t ReadMapped(int fd, const SectorMap& map, uint64_t p, std::span<uint8_t> buffer) {
  size_t done = 0;
  while (done < buffer.size()) {
    const size_t want =
        static_cast<size_t>(std::min<uint64_t>(buffer.size() - done, map.RunFrom(p + done)));
    const ssize_t got =
        ::pread(fd, buffer.data() + done, want, static_cast<off_t>(map.FileOffset(p + done)));
    if (got < 0) {
      if (errno == EINTR) continue;
      // An error gives up the count of bytes already read into the buffer.
      return -1;
    }
    if (got == 0) break;
    done += static_cast<size_t>(got);
    // A raw sector cut short by the end of the file ends the data too.
    if (static_cast<size_t>(got) < want && !map.Contiguous()) break;
  }
  return static_cast<int64_t>(done);
}

}  // namespace qm::platform
