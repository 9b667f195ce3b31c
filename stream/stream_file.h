#pragma once
// An open stream file read through one 64 KB window: walking chunk headers and reading frames
// costs about one system call per 64 KB of stream, and nothing is allocated after opening.
// Every read is bounded by what the file holds; offsets past 4 GiB are out of a stream's reach
// (chunk offsets are 32-bit), so the size is capped there.

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "platform/file_handle.h"

namespace qm::stream {

class StreamFile {
 public:
  static constexpr size_t kWindowSize = 64 * 1024;
  // Bytes the window has behind its last byte, so that bytes lent in place (PeekInPlace) always
  // have this many writable bytes behind them.
  static constexpr size_t kWindowSlack = 256;

  // False when the file cannot be opened (not a regular file, or memory is short).
  bool Open(const std::string& path);
  // The same on a file already open (the viewer's cascade opens each file once); the handle is
  // taken whatever the outcome.
  bool Open(platform::FileHandle&& file);
  // Reads only what is asked for where it lies apart: the window is filled with as few bytes as
  // a read needs where the bytes asked for lie far apart (a walk of chunk headers, a film's
  // frames between its sound), growing back to the whole window where they lie together, so
  // that a walk does not read the frames and sound that stepping reads later, nor stepping the
  // sound. Gaps of up to `readThrough` bytes are read through (another call costs more).
  void ReadSparsely(uint64_t readThrough = 0) {
    sparse_ = true;
    readThrough_ = readThrough;
  }
  void Close();
  bool IsOpen() const { return file_.IsOpen(); }
  uint64_t Size() const { return size_; }

  // Copies the bytes from `pos` on into `out` as far as the file holds them; returns how many.
  size_t ReadAt(uint64_t pos, std::span<uint8_t> out);
  // Up to `n` (at most kWindowSize) bytes from `pos` on, fewer at the end of the file; the view
  // stays valid until the next call.
  std::span<const uint8_t> Peek(uint64_t pos, size_t n);
  // The same bytes in the window itself, with kWindowSlack bytes behind them that the caller may
  // overwrite until the next call, provided it puts back what it changed: the window still holds
  // the file's bytes afterwards.
  std::span<uint8_t> PeekInPlace(uint64_t pos, size_t n);

  // System calls made so far (reads, each at its own offset): the benchmark shows the
  // buffering works.
  uint64_t Calls() const { return calls_; }

 private:
  bool Fill(uint64_t pos, size_t n);
  size_t FillSize(uint64_t pos, size_t n);
  bool Slide(uint64_t pos, size_t n);
  size_t ReadDirect(uint64_t pos, std::span<uint8_t> out);

  platform::FileHandle file_;
  std::unique_ptr<uint8_t[]> window_;
  uint64_t size_ = 0;
  uint64_t windowPos_ = 0;
  size_t windowLength_ = 0;
  uint64_t calls_ = 0;
  bool sparse_ = false;
  uint64_t readThrough_ = 0;
  size_t fillSize_ = kWindowSize;
};

}  // namespace qm::stream
