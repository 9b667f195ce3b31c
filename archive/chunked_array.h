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
    for (int32_t i = 0; i < other.count; ++i) Add(other.Get(i));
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
    if (count == capacity) {
      blocks.AddBlock();
      blocks.items[count / blockSize].Allocate(blockSize);
      capacity += blockSize;
    }
    Slot(count) = std::move(e);
    ++count;
    return 0;
  }

  // Callers pass 0 <= i < Count().
  T& Get(int32_t i) {
    assert(i >= 0 && i < count);
    return Slot(i);
  }
  const T& Get(int32_t i) const {
    assert(i >= 0 && i < count);
    return blocks.items[i / blockSize].items[i % blockSize];
  }

  // Forgets the elements but keeps the blocks (and the old elements in them) for reuse.
  void Clear() { count = 0; }
  // Forgets the elements from position n on, likewise (nothing when n >= Count()).
  void Truncate(int32_t n) {
    if (n >= 0 && n < count) count = n;
  }

  int32_t Count() const { return count; }
  int32_t Capacity() const { return capacity; }
  int32_t BlockSize() const { return blockSize; }
  int32_t BlockCount() const { return blocks.count; }

  // The array's state, readable under its own names (as the other containers' fields are); only
  // Add, Clear and Truncate change it.
  Vorn_String<Vorn_Array<T>> blocks;
  int32_t count = 0;
  int32_t capacity = 0;
  int32_t blockSize = kBlockSize;

 private:
  T& Slot(int32_t i) {
    assert(i >= 0 && i < capacity);
    return blocks.items[i / blockSize].items[i % blockSize];
  }
  void ReleaseBlocks() {
    for (int32_t b = 0; b < blocks.count; ++b) blocks.items[b].Release();
  }
  void Swap(Vorn_CSDinamic_Array& other) noexcept {
    std::swap(blocks.items, other.blocks.items);
    std::swap(blocks.count, other.blocks.count);
    std::swap(blocks.reserved, other.blocks.reserved);
    std::swap(count, other.count);
    std::swap(capacity, other.capacity);
  }
};

}  // namespace qm::archive
