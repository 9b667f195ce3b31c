#include "viewer/file_input.h"

#include <algorithm>
#include <new>

#include "still/be_data.h"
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
    // The first bytes, when the first tests read them, are not read again.
    const size_t from = front_ ? std::min(front_->size(), bytes->size()) : 0;
    if (from > 0) std::copy_n(front_->begin(), from, bytes->begin());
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
  platform::FileHandle file = Opened().Duplicate();
  if (front_) file.ServeFront(front_);
  return file;
}

std::shared_ptr<const stream::StreamIndex> FileInput::Stream() {
  if (!streamTried_) {
    streamTried_ = true;
    stream_ = stream::IndexStream(File());
  }
  return stream_;
}

std::span<const uint8_t> FileInput::Front(size_t n) {
  if (held_) return std::span<const uint8_t>(*held_).first(std::min(n, held_->size()));
  const int64_t length = Length();
  if (length < 0) return {};
  n = static_cast<size_t>(std::min<int64_t>(length, static_cast<int64_t>(n)));
  if (n == 0) return {};
  const size_t have = front_ ? front_->size() : 0;
  if (have < n) {
    try {
      auto bytes = std::make_shared<std::vector<uint8_t>>(n);
      if (have > 0) std::copy_n(front_->begin(), have, bytes->begin());
      const int64_t got = file_.ReadAt(have, std::span<uint8_t>(*bytes).subspan(have));
      if (got < 0) return {};
      if (count_) count_->bytes += static_cast<uint64_t>(got);
      bytes->resize(have + static_cast<size_t>(got));
      front_ = std::move(bytes);
    } catch (const std::bad_alloc&) {
      return {};
    }
  }
  return std::span<const uint8_t>(*front_).first(std::min(n, front_->size()));
}

bool FileInput::HoldsWordTag(const char (&tag)[5]) {
  const auto found = [&](std::span<const uint8_t> b) {
    return still::FindChunkTag(b, static_cast<int32_t>(b.size()), tag) >= 0;
  };
  if (bytesRead_ || Hold()) return found(Bytes());
  // Several rows ask for the same word: the file is searched once.
  const std::string word(tag, 4);
  for (const auto& [seen, in] : wordsSearched_) {
    if (seen == word) return in;
  }
  const bool in = SearchWordTag(tag);
  wordsSearched_.emplace_back(word, in);
  return in;
}

bool FileInput::SearchWordTag(const char (&tag)[5]) {
  const auto found = [&](std::span<const uint8_t> b) {
    return still::FindChunkTag(b, static_cast<int32_t>(b.size()), tag) >= 0;
  };
  platform::FileHandle file = File();
  if (!file.IsOpen() || file.Length() > still::kMaxStillFileBytes) return false;
  // A whole number of words, so that every window starts on a word boundary.
  std::vector<uint8_t> window(size_t{1} << 20);
  for (uint64_t at = 0;;) {
    size_t filled = 0;
    while (filled < window.size()) {
      const int64_t got = file.ReadAt(at + filled, std::span(window).subspan(filled));
      if (got <= 0) break;
      filled += static_cast<size_t>(got);
    }
    if (count_) count_->bytes += filled;
    if (found(std::span<const uint8_t>(window).first(filled))) return true;
    if (filled < window.size()) return false;
    at += filled;
  }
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
  // Read in place: the archive probe tests its index header here even in a file too long for a
  // still picture.
  const auto want = static_cast<size_t>(std::min<int64_t>(length, kHeadBytes));
  if (Front(want).size() < want) return;
  headResult_ = length > still::kMaxStillFileBytes ? still::WholeFileResult::TooLong
                                                   : still::WholeFileResult::Read;
}

std::span<const uint8_t> FileInput::Head() {
  ReadHead();
  const std::span<const uint8_t> bytes = held_    ? *held_
                                         : front_ ? *front_
                                                  : std::span<const uint8_t>();
  return bytes.first(std::min(bytes.size(), kHeadBytes));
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
