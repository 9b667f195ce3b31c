#pragma once
// The chunked array that holds an archive's index. Elements live in blocks of 64 reached through a
// small block table; growing copies only the table's descriptors, so an element never moves and a
// reference to it stays valid until the array itself is destroyed (across appends and clears).

#include <cassert>
#include <cstdint>
#include <memory>
#include <utility>

namespace qm::archive {

// One block: its elements allocated together, or nothing yet.
template <typename T>
struct Vorn_Array {
  std::unique_ptr<T[]> items;
  int32_t count = 0;

  void Allocate(int32_t n) {
    items = std::make_unique<T[]>(static_cast<size_t>(n));
    count = n;
  }
  void Release() {
    items.reset();
    count = 0;
  }
};

// The block table: a growable array of block descriptors, one per allocated block. `count` is the
// number of descriptors (blocks); `reserved` slots behind them stay empty (null, 0) until used.
template <typename T>
struct Vorn_String {
  std::unique_ptr<T[]> items;
  int32_t count = 0;
  int32_t reserved = 0;

  // Grows the table by one empty descriptor. When the slots run out they double, so an index of
  // millions of entries (a large file probed on selection) costs linear time, not quadratic. Only
  // descriptors move (pointer and count); the blocks they point to stay where they are.
  void AddBlock() {
    if (count == reserved) {
      const int32_t grownSlots = reserved < 4 ? 4 : reserved * 2;
      auto grown = std::make_unique<T[]>(static_cast<size_t>(grownSlots));
      for (int32_t i = 0; i < count; ++i) grown[i] = std::move(items[i]);
      items = std::move(grown);
      reserved = grownSlots;
    }
    ++count;
  }
};

template <typename T>
class Vorn_CSDinamic_Array {
 public:
  static constexpr int32_t kBlockSize = 64;

  Vorn_CSDinamic_Array() = default;
  ~Vorn_CSDinamic_Array() { ReleaseBlocks(); }

  // A copy holds copies of the elements in use, in fresh blocks.
  Vorn_CSDinamic_Array(const Vorn_CSDinamic_Array& other) {
    for (int32_t i = 0; i < other.count_; ++i) Add(other.Get(i));
  }
  Vorn_CSDinamic_Array& operator=(const Vorn_CSDinamic_Array& other) {
    if (this != &other) {
      Vorn_CSDinamic_Array copy(other);
      Swap(copy);
    }
    return *this;
  }
  // Moving hands the blocks over; the elements themselves stay where they are.
  Vorn_CSDinamic_Array(Vorn_CSDinamic_Array&& other) noexcept { Swap(other); }
  Vorn_CSDinamic_Array& operator=(Vorn_CSDinamic_Array&& other) noexcept {
    if (this != &other) {
      Vorn_CSDinamic_Array taken(std::move(other));
      Swap(taken);
    }
    return *this;
  }

  // Appends a copy at position Count(); a new block only when every slot is in use. Always 0.
  int32_t Add(T e) {
    if (count_ == capacity_) {
      blocks_.AddBlock();
      blocks_.items[count_ / blockSize_].Allocate(blockSize_);
      capacity_ += blockSize_;
    }
    Slot(count_) = std::move(e);
    ++count_;
    return 0;
  }

  // Callers pass 0 <= i < Count().
  T& Get(int32_t i) {
    assert(i >= 0 && i < count_);
    return Slot(i);
  }
  const T& Get(int32_t i) const {
    assert(i >= 0 && i < count_);
    return blocks_.items[i / blockSize_].items[i % blockSize_];
  }

  // Forgets the elements but keeps the blocks (and the old elements in them) for reuse.
  void Clear() { count_ = 0; }

  int32_t Count() const { return count_; }
  int32_t Capacity() const { return capacity_; }
  int32_t BlockSize() const { return blockSize_; }
  int32_t BlockCount() const { return blocks_.count; }

 private:
  T& Slot(int32_t i) {
    assert(i >= 0 && i < capacity_);
    return blocks_.items[i / blockSize_].items[i % blockSize_];
  }
  void ReleaseBlocks() {
    for (int32_t b = 0; b < blocks_.count; ++b) blocks_.items[b].Release();
  }
  void Swap(Vorn_CSDinamic_Array& other) noexcept {
    std::swap(blocks_.items, other.blocks_.items);
    std::swap(blocks_.count, other.blocks_.count);
    std::swap(blocks_.reserved, other.blocks_.reserved);
    std::swap(count_, other.count_);
    std::swap(capacity_, other.capacity_);
  }

  Vorn_String<Vorn_Array<T>> blocks_;
  int32_t count_ = 0;
  int32_t capacity_ = 0;
  int32_t blockSize_ = kBlockSize;
};

}  // namespace qm::archive
