#pragma once
// A byte buffer reused from file to file: it grows only when a bigger file needs it and is never
// zero-filled, since every byte handed out is written before it is read.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <utility>

namespace qm::viewer {

class GrowBuffer {
 public:
  GrowBuffer() = default;
  GrowBuffer(GrowBuffer&& other) noexcept { *this = std::move(other); }
  GrowBuffer& operator=(GrowBuffer&& other) noexcept {
    data_ = std::move(other.data_);
    size_ = std::exchange(other.size_, 0);
    capacity_ = std::exchange(other.capacity_, 0);
    return *this;
  }

  // `size` bytes of unspecified content (the previous ones are not kept when it grows).
  uint8_t* Resize(size_t size) {
    if (size > capacity_) {
      data_.reset();
      data_ = std::make_unique_for_overwrite<uint8_t[]>(size);
      capacity_ = size;
    }
    size_ = size;
    return data_.get();
  }
  void Shrink(size_t size) {
    if (size < size_) size_ = size;
  }
  uint8_t* Data() { return data_.get(); }
  size_t Size() const { return size_; }
  std::span<const uint8_t> Bytes() const { return {data_.get(), size_}; }

 private:
  std::unique_ptr<uint8_t[]> data_;
  size_t size_ = 0;
  size_t capacity_ = 0;
};

}  // namespace qm::viewer
