#pragma once
// The low-level file operations the readers and the extraction rely on, as one RAII handle.
// Every operation reports failure as -1, like the runtime calls the file formats were written
// against; the handle closes itself when it goes out of scope.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/sector_map.h"

namespace qm::platform {

enum class SeekOrigin { Start, End };

class FileHandle {
 public:
  FileHandle() = default;
  ~FileHandle();
  FileHandle(FileHandle&& other) noexcept;
  FileHandle& operator=(FileHandle&& other) noexcept;
  FileHandle(const FileHandle&) = delete;
  FileHandle& operator=(const FileHandle&) = delete;

  // An existing file, read-only, bytes exactly as stored.
  static FileHandle OpenRead(const std::string& path);
  // A new file, or an existing one truncated to 0, for reading and writing.
  static FileHandle Create(const std::string& path);
  // A file inside a disc image, read in place: `length` data bytes from data position `start`
  // of the image file, through its sector map. Seek, Read and Length see only those bytes, as
  // for a file of its own; it cannot be written.
  static FileHandle OpenWindow(const std::string& imagePath, const SectorMap& map, uint64_t start,
                               uint64_t length);
  // A file's bytes already read into memory, read as the file itself (from its start; it cannot
  // be written): a file read once can be handed to each of its readers without another read.
  static FileHandle OverBytes(std::shared_ptr<const std::vector<uint8_t>> bytes);
  // A window (as OpenWindow) on this open image file, without opening it again: the files of a
  // disc image opened once are read in place through it.
  FileHandle WindowOn(const SectorMap& map, uint64_t start, uint64_t length) const;
  // Another handle on the same open file, at its start, without opening the file again. Both
  // share the system's file position: a reader that uses Read seeks first.
  FileHandle Duplicate() const;
  // ReadAt takes the file's first bytes from `front` (read before, and the same bytes) rather
  // than reading them again; the rest from the file.
  void ServeFront(std::shared_ptr<const std::vector<uint8_t>> front) { front_ = std::move(front); }

  bool IsOpen() const { return fd_ >= 0 || held_.has_value(); }
  // New position from the start, or -1. Offsets are signed 64-bit so that a large file never
  // wraps; callers that keep the 32-bit view check the range themselves.
  int64_t Seek(int64_t offset, SeekOrigin origin);
  // Bytes read (fewer only at the end of the file, 0 there), or -1.
  int64_t Read(std::span<uint8_t> buffer);
  // The same from `offset` on, in one system call where one suffices; the position is left
  // unchanged. (A reader that jumps about needs no seek before each read.)
  int64_t ReadAt(uint64_t offset, std::span<uint8_t> buffer);
  // Bytes written, or -1. Retries short writes until all bytes are out or an error occurs.
  int64_t Write(std::span<const uint8_t> buffer);
  // 0, or -1 (for a file being written, a failed close can mean lost data).
  int Close();
  // The file's length, or -1; the position is left unchanged.
  int64_t Length() const;
  // The descriptor, for system calls that take one; -1 for a window, whose offsets are not the
  // descriptor's, and for bytes in memory (callers then go through Seek and Read).
  int NativeHandle() const { return window_ ? -1 : fd_; }
  bool IsWindow() const { return window_.has_value(); }

 private:
  struct Window {
    SectorMap map;
    uint64_t start = 0, length = 0, position = 0;
  };
  struct Held {
    std::shared_ptr<const std::vector<uint8_t>> bytes;
    uint64_t position = 0;
  };
  explicit FileHandle(int fd) : fd_(fd) {}
  int64_t ReadHeld(uint64_t offset, std::span<uint8_t> buffer) const;
  int64_t ReadFile(uint64_t offset, std::span<uint8_t> buffer);
  int fd_ = -1;
  std::optional<Window> window_;
  std::optional<Held> held_;
  std::shared_ptr<const std::vector<uint8_t>> front_;
};

// Reads a whole file into memory; false when it cannot be opened or read.
bool ReadWholeFile(const std::string& path, std::string& out);

}  // namespace qm::platform
