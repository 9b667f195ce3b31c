#include "viewer/file_input.h"

#include <algorithm>

#include "viewer/image_folders.h"

namespace qm::viewer {

platform::FileHandle& FileInput::File() {
  if (!file_.IsOpen() && !openFailed_) {
    file_ = OpenFileOrInImage(path_, extended_, images_);
    openFailed_ = !file_.IsOpen();
  }
  return file_;
}

void FileInput::ReadBytes() {
  if (bytesRead_) return;
  bytesRead_ = true;
  bytesResult_ = still::ReadStillFile(File(), *bytes_);
}

void FileInput::ReadHead() {
  if (headRead_ || bytesRead_) return;
  headRead_ = true;
  platform::FileHandle& file = File();
  const int64_t length = file.IsOpen() ? file.Length() : -1;
  if (length < 0) return;
  if (length > still::kMaxStillFileBytes) {
    headResult_ = still::WholeFileResult::TooLong;
    return;
  }
  head_.assign(static_cast<size_t>(std::min<int64_t>(length, kHeadBytes)), 0);
  // Read in place: a stream that takes the file later finds it where it was.
  if (file.ReadAt(0, head_) < 0) return;
  headResult_ = still::WholeFileResult::Read;
}

std::span<const uint8_t> FileInput::Head() {
  ReadHead();
  if (!bytesRead_) return head_;
  return std::span<const uint8_t>(*bytes_).first(std::min(bytes_->size(), kHeadBytes));
}

still::WholeFileResult FileInput::HeadResult() {
  ReadHead();
  return bytesRead_ ? bytesResult_ : headResult_;
}

std::span<const uint8_t> FileInput::Bytes() {
  ReadBytes();
  return *bytes_;
}

still::WholeFileResult FileInput::BytesResult() {
  ReadBytes();
  return bytesResult_;
}

}  // namespace qm::viewer
