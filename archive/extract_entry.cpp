#include "archive/extract_entry.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <span>

namespace qm::archive {
namespace {

// Entries are copied in pieces of this size through one fixed buffer.
constexpr size_t kCopyPiece = 2048;

// 0 when every byte went out, else the errno.
int WriteAll(int fd, std::span<const uint8_t> bytes) {
  while (!bytes.empty()) {
    const ssize_t w = ::write(fd, bytes.data(), bytes.size());
    if (w < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    bytes = bytes.subspan(static_cast<size_t>(w));
  }
  return 0;
}

std::string SystemReason(int err) { return std::strerror(err); }

// Copies the entry's bytes from the archive's current position; nothing on success.
std::optional<std::string> CopyPieces(platform::FileHandle& archive, const archdata& entry,
                                      int out, const std::string& outPath) {
  std::array<uint8_t, kCopyPiece> buffer{};
  uint64_t remaining = entry.length;
  while (remaining > 0) {
    const size_t n = static_cast<size_t>(std::min<uint64_t>(remaining, kCopyPiece));
    const int64_t got = archive.Read(std::span<uint8_t>(buffer.data(), n));
    if (got < 0) return "cannot read the archive: " + SystemReason(errno);
    if (int err = WriteAll(out, std::span<const uint8_t>(buffer.data(), static_cast<size_t>(got))))
      return "cannot write " + outPath + ": " + SystemReason(err);
    remaining -= static_cast<uint64_t>(got);
    if (static_cast<size_t>(got) < n) {
      const uint64_t copied = uint64_t{entry.length} - remaining;
      return "the archive ends after " + std::to_string(uint64_t{entry.offset} + copied) +
             " bytes, " + std::to_string(remaining) + " bytes before the end of this entry (" +
             std::to_string(copied) + " of " + std::to_string(entry.length) +
             " bytes copied); was the archive changed since it was opened?";
    }
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::string> ExtractBigEntry(platform::FileHandle& archive, const archdata& entry,
                                           const OutputDirectory& dir) {
  const std::string outPath = dir.Path() + "/" + entry.name;
  if (!OutputDirectory::IsPlainName(entry.name))
    return "refused: entry name \"" + entry.name + "\" is not a plain file name";
  if (archive.Seek(entry.offset, platform::SeekOrigin::Start) < 0)
    return "cannot seek to byte " + std::to_string(entry.offset) + " of the archive: " +
           SystemReason(errno);

  UniqueFd out = dir.CreateFile(entry.name);
  if (!out.IsOpen()) return "cannot create " + outPath + ": " + SystemReason(errno);

  std::optional<std::string> failure = CopyPieces(archive, entry, out.Get(), outPath);
  if (const int err = out.Close(); err != 0 && !failure)
    failure = "cannot write " + outPath + ": " + SystemReason(err);
  // A partial file must not pass for the entry.
  if (failure) dir.RemoveFile(entry.name);
  return failure;
}

}  // namespace qm::archive
