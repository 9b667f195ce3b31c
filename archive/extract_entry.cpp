#include "archive/extract_entry.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <span>

#include "platform/unique_fd.h"

namespace qm::archive {
namespace {

// Where the kernel cannot copy between the two files, entries are copied in pieces of this size
// through one fixed buffer.
constexpr size_t kCopyPiece = 2048;

using platform::WriteAll;

std::string SystemReason(int err) { return std::strerror(err); }

std::string ShortArchive(const archdata& entry, uint64_t remaining) {
  const uint64_t copied = uint64_t{entry.length} - remaining;
  return "the archive ends after " + std::to_string(uint64_t{entry.offset} + copied) + " bytes, " +
         std::to_string(remaining) + " bytes before the end of this entry (" +
         std::to_string(copied) + " of " + std::to_string(entry.length) +
         " bytes copied); was the archive changed since it was opened?";
}

// Lets the kernel copy as much of the entry as it will, from the entry's offset, without the
// bytes passing through user space. remaining drops by what was copied. Nothing when the
// entry is done or the kernel stopped short (unsupported set: the caller goes on by hand).
std::optional<std::string> CopyInKernel(int in, const archdata& entry, int out,
                                        const std::string& outPath, uint64_t& remaining,
                                        bool& unsupported) {
  loff_t at = static_cast<loff_t>(entry.offset);
  while (remaining > 0) {
    const ssize_t n = ::copy_file_range(in, &at, out, nullptr, remaining, 0);
    if (n > 0) {
      remaining -= static_cast<uint64_t>(n);
      continue;
    }
    // 0 is the end of the archive, or a file system that copies nothing this way: the piece
    // copy finds out which.
    if (n == 0) {
      unsupported = true;
      return std::nullopt;
    }
    if (errno == EINTR) continue;
    if (errno == EXDEV || errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP ||
        errno == EBADF || errno == ETXTBSY || errno == EPERM) {
      unsupported = true;
      return std::nullopt;
    }
    // The kernel does not tell whether the read or the write side failed.
    return "cannot copy the archive's bytes into " + outPath + ": " + SystemReason(errno);
  }
  return std::nullopt;
}

// Copies the rest of the entry through one fixed buffer, a piece at a time, from the archive's
// current position. archiveEnded is set when the archive ran out before the entry did.
std::optional<std::string> CopyPieces(platform::FileHandle& archive, const archdata& entry, int out,
                                      const std::string& outPath, uint64_t& remaining,
                                      bool& archiveEnded) {
  std::array<uint8_t, kCopyPiece> buffer{};
  while (remaining > 0) {
    const size_t n = static_cast<size_t>(std::min<uint64_t>(remaining, kCopyPiece));
    const int64_t got = archive.Read(std::span<uint8_t>(buffer.data(), n));
    if (got < 0) return "cannot read the archive: " + SystemReason(errno);
    if (int err = WriteAll(out, std::span<const uint8_t>(buffer.data(), static_cast<size_t>(got))))
      return "cannot write " + outPath + ": " + SystemReason(err);
    remaining -= static_cast<uint64_t>(got);
    if (static_cast<size_t>(got) < n) {
      archiveEnded = true;
      return ShortArchive(entry, remaining);
    }
  }
  return std::nullopt;
}

std::optional<std::string> CopyEntry(platform::FileHandle& archive, const archdata& entry, int out,
                                     const std::string& outPath, bool& archiveEnded) {
  uint64_t remaining = entry.length;
  bool unsupported = false;
  if (auto failure =
          CopyInKernel(archive.NativeHandle(), entry, out, outPath, remaining, unsupported))
    return failure;
  if (!unsupported) return std::nullopt;
  const uint64_t resumeAt = uint64_t{entry.offset} + (entry.length - remaining);
  if (archive.Seek(static_cast<int64_t>(resumeAt), platform::SeekOrigin::Start) < 0)
    return "cannot seek to byte " + std::to_string(resumeAt) +
           " of the archive: " + SystemReason(errno);
  return CopyPieces(archive, entry, out, outPath, remaining, archiveEnded);
}

}  // namespace

std::optional<std::string> ExtractBigEntry(platform::FileHandle& archive, const archdata& entry,
                                           const OutputDirectory& dir) {
  const std::string outPath = dir.Path() + "/" + entry.name;
  if (!OutputDirectory::IsPlainName(entry.name))
    return "refused: entry name \"" + entry.name + "\" is not a plain file name";
  // Only a regular file is ever replaced: a pipe would hang the copy or swallow it, a link or
  // device would take it elsewhere.
  if (const auto what = dir.Obstacle(entry.name))
    return "cannot create " + outPath + ": " + *what + " is in its place; it was left alone";
  if (archive.Seek(entry.offset, platform::SeekOrigin::Start) < 0)
    return "cannot seek to byte " + std::to_string(entry.offset) +
           " of the archive: " + SystemReason(errno);

  // The entry is written as a fresh file that takes the name only when complete, so a hard
  // link to the old file never receives it and a failed write leaves an earlier copy whole.
  TemporaryFile out = dir.CreateTemporary();
  if (!out.IsOpen())
    return "cannot create " + outPath + ": no temporary file in " + dir.Path() + ": " +
           SystemReason(errno);

  bool archiveEnded = false;
  std::optional<std::string> failure = CopyEntry(archive, entry, out.Get(), outPath, archiveEnded);
  // One cut short because the archive itself now ends early keeps every byte the archive still
  // holds; the failure says so.
  if (failure && !archiveEnded) return failure;
  if (const std::string why = dir.Publish(out, entry.name); !why.empty())
    return "cannot create " + outPath + ": " + why;
  return failure;
}

}  // namespace qm::archive
