#pragma once
// One file as the reader cascade hands it to each reader: opened once, its bytes read once when
// the first reader asks for them. The still-picture readers take the bytes; a stream takes the
// open file itself and keeps it.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "disc/image_cache.h"
#include "platform/file_handle.h"
#include "still/whole_file.h"

namespace qm::viewer {

class FileInput {
 public:
  // With `extended`, a path through a disc image (game.iso/Art/title.cel) opens the file inside
  // it, read in place.
  // `buffer`, when given, holds the bytes instead of the input's own vector: one kept from file
  // to file is allocated once for a whole batch.
  // `images`, when given, keeps the disc images and folders met from file to file.
  explicit FileInput(std::string path, bool extended = false,
                     std::vector<uint8_t>* buffer = nullptr, disc::ImageCache* images = nullptr)
      : path_(std::move(path)),
        extended_(extended),
        images_(images),
        bytes_(buffer ? buffer : &own_) {}
  FileInput(const FileInput&) = delete;
  FileInput& operator=(const FileInput&) = delete;

  const std::string& Path() const { return path_; }

  // The whole file, as the still-picture readers take it; see BytesResult for why it is empty.
  std::span<const uint8_t> Bytes();
  still::WholeFileResult BytesResult();

  // The first bytes of the file (at most kHeadBytes), enough for the still readers' tests of
  // their tags and headers; the whole file is read only for a reader that goes on to decode it.
  static constexpr size_t kHeadBytes = 4096;
  std::span<const uint8_t> Head();
  // As BytesResult, known from the head and the file's length.
  still::WholeFileResult HeadResult();

  // The open file (not open when opening failed). A reader may take it (a stream keeps it
  // open for stepping); the next call then opens the file again.
  platform::FileHandle& File();

 private:
  void ReadBytes();
  void ReadHead();

  std::string path_;
  bool extended_ = false;
  disc::ImageCache* images_ = nullptr;
  platform::FileHandle file_;
  bool openFailed_ = false;
  bool bytesRead_ = false;
  bool headRead_ = false;
  still::WholeFileResult headResult_ = still::WholeFileResult::CannotOpen;
  std::vector<uint8_t> head_;
  still::WholeFileResult bytesResult_ = still::WholeFileResult::CannotOpen;
  std::vector<uint8_t> own_;
  std::vector<uint8_t>* bytes_;
};

}  // namespace qm::viewer
