#include "disc/disc_copy.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/unique_fd.h"

namespace qm::disc {
namespace {

using platform::SectorMap;

// Raw sectors are read this many at a time (about 1 MiB).
constexpr uint64_t kRawRun = 448;
constexpr size_t kPiece = 1 << 20;

std::string ImageEnds(const std::string& outPath, uint64_t left) {
  return "the image ends " + std::to_string(left) + " bytes before the end of " + outPath +
         "; was it changed since it was opened?";
}

std::optional<std::string> WriteAll(int fd, const uint8_t* data, size_t size,
                                    const std::string& outPath) {
  if (const int err = platform::WriteAll(fd, {data, size}))
    return "cannot write " + outPath + ": " + std::strerror(err);
  return std::nullopt;
}

int64_t PreadAll(int fd, uint8_t* data, size_t size, uint64_t at) {
  size_t done = 0;
  while (done < size) {
    const ssize_t got = ::pread(fd, data + done, size - done, static_cast<off_t>(at + done));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return -1;
    if (got == 0) break;
    done += static_cast<size_t>(got);
  }
  return static_cast<int64_t>(done);
}

// Reads the whole sectors holding the next data bytes (from p, at most left) and packs their data
// parts at the start of the buffer. The count packed, 0 at the end of the image, or -1.
int64_t ReadRawRun(const DiscImage& image, uint64_t p, uint64_t left,
                   std::vector<uint8_t>& buffer) {
  const SectorMap& map = image.Container().map;
  const uint64_t within = (map.origin + p) % SectorMap::kDataBytes;
  const uint64_t sectors =
      std::min(kRawRun, (within + left + SectorMap::kDataBytes - 1) / SectorMap::kDataBytes);
  const uint64_t first = map.FileOffset(p) - map.header - within;
  const int64_t got = PreadAll(image.Container().file.NativeHandle(), buffer.data(),
                               static_cast<size_t>(sectors * map.sectorSize), first);
  if (got < 0) return -1;
  uint64_t packed = 0;
  for (uint64_t k = 0; k < sectors && packed < left; ++k) {
    const uint64_t start = k * map.sectorSize + map.header + (k == 0 ? within : 0);
    const uint64_t length = std::min(SectorMap::kDataBytes - (k == 0 ? within : 0), left - packed);
    const uint64_t end = std::min<uint64_t>(start + length, static_cast<uint64_t>(got));
    if (end <= start) break;
    std::memmove(buffer.data() + packed, buffer.data() + start, static_cast<size_t>(end - start));
    packed += end - start;
    if (end < start + length) break;
  }
  return static_cast<int64_t>(packed);
}

// Through a buffer, data byte p on: raw sectors, and images the kernel cannot copy from.
std::optional<std::string> CopyThroughBuffer(const DiscImage& image, uint64_t p, uint64_t left,
                                             int out, const std::string& outPath) {
  const SectorMap& map = image.Container().map;
  std::vector<uint8_t> buffer(map.Contiguous() ? kPiece : kRawRun * map.sectorSize);
  while (left > 0) {
    const int64_t got = map.Contiguous()
                            ? PreadAll(image.Container().file.NativeHandle(), buffer.data(),
                                       static_cast<size_t>(std::min<uint64_t>(left, buffer.size())),
                                       map.FileOffset(p))
                            : ReadRawRun(image, p, left, buffer);
    if (got < 0) return "cannot read the image: " + std::string(std::strerror(errno));
    if (got == 0) return ImageEnds(outPath, left);
    if (auto failure = WriteAll(out, buffer.data(), static_cast<size_t>(got), outPath))
      return failure;
    p += static_cast<uint64_t>(got);
    left -= static_cast<uint64_t>(got);
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::string> CopyDiscBytes(const DiscImage& image, const DiscEntry& file, int outFd,
                                         const std::string& outPath) {
  const SectorMap& map = image.Container().map;
  uint64_t left = file.byteCount;
  uint64_t p = file.dataStart;
  if (map.Contiguous()) {
    loff_t at = static_cast<loff_t>(map.FileOffset(p));
    while (left > 0) {
      const ssize_t n =
          ::copy_file_range(image.Container().file.NativeHandle(), &at, outFd, nullptr, left, 0);
      if (n > 0) {
        left -= static_cast<uint64_t>(n);
        p += static_cast<uint64_t>(n);
        continue;
      }
      if (n < 0 && errno == EINTR) continue;
      // 0 is the end of the image, or a file system that copies nothing this way; an error may be
      // a pair of files the kernel cannot copy between. The buffer copy finds out which.
      break;
    }
  }
  return left == 0 ? std::nullopt : CopyThroughBuffer(image, p, left, outFd, outPath);
}

}  // namespace qm::disc
