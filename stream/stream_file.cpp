#include "stream/stream_file.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace qm::stream {

bool StreamFile::Open(const std::string& path) {
  return Open(platform::FileHandle::OpenRead(path));
}

bool StreamFile::Open(platform::FileHandle&& handle) {
  Close();
  platform::FileHandle file = std::move(handle);
  if (!file.IsOpen()) return false;
  const int64_t length = file.Length();
  if (length < 0) return false;
  if (!window_) {
    try {
      window_ = std::make_unique_for_overwrite<uint8_t[]>(kWindowSize + kWindowSlack);
      std::memset(window_.get() + kWindowSize, 0, kWindowSlack);
    } catch (const std::bad_alloc&) {
      return false;
    }
  }
  file_ = std::move(file);
  size_ = std::min<uint64_t>(static_cast<uint64_t>(length), UINT32_MAX);
  return true;
}

void StreamFile::Close() {
  file_.Close();
  size_ = 0;
  windowPos_ = 0;
  windowLength_ = 0;
}

size_t StreamFile::ReadDirect(uint64_t pos, std::span<uint8_t> out) {
  if (pos >= size_) return 0;
  out = out.first(static_cast<size_t>(std::min<uint64_t>(out.size(), size_ - pos)));
  ++calls_;
  const int64_t got = file_.ReadAt(pos, out);
  return got < 0 ? 0 : static_cast<size_t>(got);
}

// A sparse reader starts small. Where the bytes asked for lie right behind the last read (or
// within readThrough_ of it: a gap of a few KB costs less to read through than another call), its
// reads double; where they lie further on, they halve.
size_t StreamFile::FillSize(uint64_t pos, size_t n) {
  if (!sparse_) return kWindowSize;
  constexpr size_t kLeast = 256;
  const uint64_t end = windowPos_ + windowLength_;
  const uint64_t gap = pos > end ? pos - end : 0;
  if (windowLength_ == 0) {
    fillSize_ = kLeast;
  } else if (gap <= readThrough_) {
    fillSize_ = std::min(fillSize_ * 2, kWindowSize);
  } else {
    fillSize_ = std::max(fillSize_ / 2, kLeast);
  }
  return std::max(fillSize_, n);
}

bool StreamFile::Fill(uint64_t pos, size_t n) {
  const size_t want = FillSize(pos, n);
  windowPos_ = pos;
  windowLength_ = ReadDirect(pos, {window_.get(), want});
  return windowLength_ > 0;
}

bool StreamFile::Slide(uint64_t pos, size_t n) {
  // The bytes from `pos` on that the window holds move to its front and the rest is read behind
  // them.
  const size_t keep = windowLength_ - static_cast<size_t>(pos - windowPos_);
  const size_t want = std::clamp(FillSize(pos, n), keep + 1, kWindowSize);
  std::memmove(window_.get(), window_.get() + (windowLength_ - keep), keep);
  const size_t got = ReadDirect(windowPos_ + windowLength_, {window_.get() + keep, want - keep});
  windowPos_ = pos;
  windowLength_ = keep + got;
  return windowLength_ > 0;
}

std::span<const uint8_t> StreamFile::Peek(uint64_t pos, size_t n) {
  if (!window_ || pos >= size_) return {};
  n = std::min(n, kWindowSize);
  const bool inside = pos >= windowPos_ && pos - windowPos_ <= windowLength_;
  const uint64_t want = std::min<uint64_t>(n, size_ - pos);
  if (!inside || windowLength_ - (pos - windowPos_) < want) {
    if (!(inside ? Slide(pos, n) : Fill(pos, n))) return {};
  }
  const size_t at = static_cast<size_t>(pos - windowPos_);
  return {window_.get() + at, std::min(n, windowLength_ - at)};
}

std::span<uint8_t> StreamFile::PeekInPlace(uint64_t pos, size_t n) {
  const std::span<const uint8_t> view = Peek(pos, n);
  if (view.empty()) return {};
  return {window_.get() + (view.data() - window_.get()), view.size()};
}

size_t StreamFile::ReadAt(uint64_t pos, std::span<uint8_t> out) {
  if (out.size() >= kWindowSize) return ReadDirect(pos, out);
  const std::span<const uint8_t> view = Peek(pos, out.size());
  if (!view.empty()) std::memcpy(out.data(), view.data(), view.size());
  return view.size();
}

}  // namespace qm::stream
