#pragma once
// One file as the reader cascade hands it to each reader: opened once, its bytes read once. A
// file of up to kHeldBytes is read whole the first time a reader needs more than its head, and
// every reader after that (the still readers, a stream's chunk walk and frames, its sound)
// reads those bytes; a larger file is read in place through another handle on the same open
// file, its first bytes (those the first tests read) served from memory, and a stream in it is
// walked once for every reader (Stream()).

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "disc/image_cache.h"
#include "platform/file_handle.h"
#include "still/whole_file.h"
#include "stream/stream_index.h"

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
  // The first `n` bytes of the file (fewer in a shorter file), read once and kept: the disc-label
  // test looks at the first MiB of a file too large to hold.
  std::span<const uint8_t> Front(size_t n);

  // Whether the file holds `tag` on a word boundary, as the IMAG reader searches it: a file
  // too large to hold is searched a window at a time, so that one holding no such word is never
  // read whole (nor kept in memory).
  bool HoldsWordTag(const char (&tag)[5]);

  // The whole file when it is of a size to be held (kHeldBytes), else nothing.
  std::span<const uint8_t> Held();

  // A handle on the file for a reader to keep (a stream keeps it open for stepping), at the
  // file's start: over the bytes held, or on the one open file. Not open when opening failed.
  platform::FileHandle File();

  // The stream in the file as one walk of it finds it, made the first time a reader asks and
  // shared by all (its film, frame index, timing and sound tracks); null when the file cannot
  // be opened.
  std::shared_ptr<const stream::StreamIndex> Stream();

 private:
  platform::FileHandle& Opened();
  bool SearchWordTag(const char (&tag)[5]);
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
  // The file's first bytes read so far (the head, or the front the disc-label test read).
  std::shared_ptr<const std::vector<uint8_t>> front_;
  std::shared_ptr<const stream::StreamIndex> stream_;
  bool streamTried_ = false;
  still::WholeFileResult bytesResult_ = still::WholeFileResult::CannotOpen;
  std::vector<uint8_t> large_;
  std::vector<std::pair<std::string, bool>>
      wordsSearched_;  // a file over kHeldBytes, read whole for a still reader
};

}  // namespace qm::viewer
