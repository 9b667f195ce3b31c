#include "viewer/file_input.h"

#include <algorithm>
#include <new>

#include "viewer/image_folders.h"

namespace qm::viewer {

FileInput::~FileInput() {
  // The storage goes back to the batch's buffer unless a reader (an open stream) still holds it.
  if (buffer_ && held_ && held_.use_count() == 1) *buffer_ = std::move(*held_);
}

platform::FileHandle& FileInput::Opened() {
  if (!opened_) {
    opened_ = true;
    file_ = OpenFileOrInImage(path_, extended_, images_);
    if (count_ && file_.IsOpen()) ++count_->opens;
  }
  return file_;
}

int64_t FileInput::Length() {
  platform::FileHandle& file = Opened();
  return file.IsOpen() ? file.Length() : -1;
}

// Reads a file of up to kHeldBytes whole, once; false for a larger file or a failed read.
bool FileInput::Hold() {
  if (holdTried_) return held_ != nullptr;
  holdTried_ = true;
  const int64_t length = Length();
  if (length < 0 || length > kHeldBytes) return false;
  try {
    auto bytes = std::make_shared<std::vector<uint8_t>>();
    if (buffer_) bytes->swap(*buffer_);
    bytes->assign(static_cast<size_t>(length), 0);
    // The head, when the first tests read it, is not read again.
    const size_t from = headResult_ == still::WholeFileResult::Read ? head_.size() : 0;
    std::copy_n(head_.begin(), from, bytes->begin());
    const int64_t got = file_.ReadAt(from, std::span<uint8_t>(*bytes).subspan(from));
    if (got < 0) return false;
    if (count_) count_->bytes += static_cast<uint64_t>(got);
    held_ = std::move(bytes);
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

std::span<const uint8_t> FileInput::Held() {
  if (!Hold()) return {};
  return *held_;
}

platform::FileHandle FileInput::File() {
  if (Hold()) return platform::FileHandle::OverBytes(held_);
  return Opened().Duplicate();
}

void FileInput::ReadBytes() {
  if (bytesRead_) return;
  bytesRead_ = true;
  if (Hold()) {
    // A read shorter than the length leaves the rest zero, as the still readers expect.
    bytesResult_ = still::WholeFileResult::Read;
    return;
  }
  platform::FileHandle file = Opened().Duplicate();
  bytesResult_ = still::ReadStillFile(file, large_);
  if (count_ && bytesResult_ == still::WholeFileResult::Read) count_->bytes += large_.size();
}

void FileInput::ReadHead() {
  if (headRead_ || held_) return;
  headRead_ = true;
  const int64_t length = Length();
  if (length < 0) return;
  head_.assign(static_cast<size_t>(std::min<int64_t>(length, kHeadBytes)), 0);
  // Read in place: the archive probe tests its index header here even in a file too long for a
  // still picture.
  const int64_t got = file_.ReadAt(0, head_);
  if (got < 0) return;
  if (count_) count_->bytes += static_cast<uint64_t>(got);
  headResult_ = length > still::kMaxStillFileBytes ? still::WholeFileResult::TooLong
                                                   : still::WholeFileResult::Read;
}

std::span<const uint8_t> FileInput::Head() {
  ReadHead();
  if (!held_) return head_;
  return std::span<const uint8_t>(*held_).first(std::min(held_->size(), kHeadBytes));
}

still::WholeFileResult FileInput::HeadResult() {
  ReadHead();
  return held_ ? still::WholeFileResult::Read : headResult_;
}

std::span<const uint8_t> FileInput::Bytes() {
  ReadBytes();
  if (held_) return *held_;
  return large_;
}

still::WholeFileResult FileInput::BytesResult() {
  ReadBytes();
  return bytesResult_;
}

}  // namespace qm::viewer
