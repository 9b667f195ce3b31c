#pragma once
// One file as the reader cascade hands it to each reader: opened once, its bytes read once. A
// file of up to kHeldBytes is read whole the first time a reader needs more than its head, and
// every reader after that (the still readers, a stream's chunk walks and frames, its sound)
// reads those bytes; a larger file is read in place through another handle on the same open file.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "disc/image_cache.h"
#include "platform/file_handle.h"
#include "still/whole_file.h"

namespace qm::viewer {

// What the files a viewer read cost: opens of a file (or of the disc image it lies in) and the
// bytes read from it. Carried by the viewer state when a test asks for it (viewer_state.h).
struct FileReadCount {
  int opens = 0;
  uint64_t bytes = 0;
};

class FileInput {
 public:
  // With `extended`, a path through a disc image (game.iso/Art/title.cel) opens the file inside
  // it, read in place.
  // `buffer`, when given, lends its storage to the bytes: one kept from file to file is
  // allocated once for a whole batch (it has it back when the input is gone).
  // `images`, when given, keeps the disc images and folders met from file to file.
  // `count`, when given, adds this input's opens and bytes read.
  explicit FileInput(std::string path, bool extended = false,
                     std::vector<uint8_t>* buffer = nullptr, disc::ImageCache* images = nullptr,
                     FileReadCount* count = nullptr)
      : path_(std::move(path)),
        extended_(extended),
        images_(images),
        buffer_(buffer),
        count_(count) {}
  ~FileInput();
  FileInput(const FileInput&) = delete;
  FileInput& operator=(const FileInput&) = delete;

  const std::string& Path() const { return path_; }

  // A file up to this size is held in memory once read: a stream walked for its film, then for
  // its sound, then stepped, reads each byte once. Larger files are read in place (memory stays
  // bounded for a long stream).
  static constexpr int64_t kHeldBytes = int64_t{16} << 20;

  // The whole file, as the still-picture readers take it; see BytesResult for why it is empty.
  std::span<const uint8_t> Bytes();
  still::WholeFileResult BytesResult();

  // The first bytes of the file (at most kHeadBytes), enough for the still readers' tests of
  // their tags and headers and the archive probe's index header; the whole file is read only
  // for a reader that goes on to decode it.
  static constexpr size_t kHeadBytes = 4096;
  std::span<const uint8_t> Head();
  // As BytesResult, known from the head and the file's length.
  still::WholeFileResult HeadResult();
  // The file's length, or -1 when it cannot be opened.
  int64_t Length();

  // The whole file when it is of a size to be held (kHeldBytes), else nothing.
  std::span<const uint8_t> Held();

  // A handle on the file for a reader to keep (a stream keeps it open for stepping), at the
  // file's start: over the bytes held, or on the one open file. Not open when opening failed.
  platform::FileHandle File();

 private:
  platform::FileHandle& Opened();
  bool Hold();
  void ReadBytes();
  void ReadHead();

  std::string path_;
  bool extended_ = false;
  disc::ImageCache* images_ = nullptr;
  std::vector<uint8_t>* buffer_ = nullptr;
  FileReadCount* count_ = nullptr;
  platform::FileHandle file_;
  bool opened_ = false;
  bool holdTried_ = false;
  std::shared_ptr<std::vector<uint8_t>> held_;
  bool bytesRead_ = false;
  bool headRead_ = false;
  still::WholeFileResult headResult_ = still::WholeFileResult::CannotOpen;
  std::vector<uint8_t> head_;
  still::WholeFileResult bytesResult_ = still::WholeFileResult::CannotOpen;
  std::vector<uint8_t> large_;  // a file over kHeldBytes, read whole for a still reader
};

}  // namespace qm::viewer
