#include "archive/chunked_array.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "archive/big_archive.h"

namespace qm::archive {
namespace {

archdata Entry(uint32_t i) {
  std::string name = "e";
  name += std::to_string(i);
  return archdata{i, i * 2, name};
}

TEST(ChunkedArray, GrowsOneBlockOfSixtyFourAtATime) {
  Vorn_CSDinamic_Array<archdata> a;
  EXPECT_EQ(a.Count(), 0);
  EXPECT_EQ(a.Capacity(), 0);
  EXPECT_EQ(a.BlockCount(), 0);
  a.Add(Entry(0));
  EXPECT_EQ(a.Capacity(), 64);
  EXPECT_EQ(a.BlockCount(), 1);
  for (uint32_t i = 1; i < 64; ++i) a.Add(Entry(i));
  EXPECT_EQ(a.BlockCount(), 1);
  EXPECT_EQ(a.Add(Entry(64)), 0);
  EXPECT_EQ(a.Capacity(), 128);
  EXPECT_EQ(a.BlockCount(), 2);
  EXPECT_EQ(a.Get(64).name, "e64");
  // The block table itself: one descriptor per block, each block one array of 64.
  EXPECT_EQ(a.blockSize, 64);
  ASSERT_EQ(a.blocks.count, 2);
  EXPECT_EQ(a.blocks.items[1].count, 64);
  EXPECT_EQ(&a.blocks.items[1].items[0], &a.Get(64));
}

TEST(ChunkedArray, ClearKeepsBlocksAndReusesSlots) {
  Vorn_CSDinamic_Array<archdata> a;
  for (uint32_t i = 0; i < 70; ++i) a.Add(Entry(i));
  const archdata* slot0 = &a.Get(0);
  const archdata* slot65 = &a.Get(65);
  a.Clear();
  EXPECT_EQ(a.Count(), 0);
  for (uint32_t i = 100; i < 110; ++i) a.Add(Entry(i));
  EXPECT_EQ(a.Count(), 10);
  EXPECT_EQ(a.Capacity(), 128);
  EXPECT_EQ(a.BlockCount(), 2);
  EXPECT_EQ(&a.Get(0), slot0);
  EXPECT_EQ(a.Get(0).name, "e100");
  EXPECT_EQ(a.Get(9).offset, 109u);
  for (uint32_t i = 0; i < 56; ++i) a.Add(Entry(i));
  EXPECT_EQ(&a.Get(65), slot65);  // the second block was reused, not reallocated
  EXPECT_EQ(a.BlockCount(), 2);
}

TEST(ChunkedArray, ElementsNeverMove) {
  Vorn_CSDinamic_Array<archdata> a;
  for (uint32_t i = 0; i < 4; ++i) a.Add(Entry(i));
  archdata& third = a.Get(3);
  for (uint32_t i = 4; i < 204; ++i) a.Add(Entry(i));
  EXPECT_EQ(&third, &a.Get(3));
  EXPECT_EQ(third.name, "e3");
  EXPECT_EQ(a.BlockCount(), 4);

  // Moving the array (as a viewer state moves) hands the blocks over untouched.
  Vorn_CSDinamic_Array<archdata> moved = std::move(a);
  EXPECT_EQ(&third, &moved.Get(3));
  EXPECT_EQ(moved.Count(), 204);

  // A copy is independent of its source.
  Vorn_CSDinamic_Array<archdata> copy = moved;
  copy.Get(3).name = "changed";
  EXPECT_EQ(moved.Get(3).name, "e3");
  EXPECT_EQ(copy.Count(), 204);
}

// Thousands of blocks, as a large index needs: the table still counts exactly its blocks, every
// descriptor keeps its block through the table's regrowths, and no element moves.
TEST(ChunkedArray, ManyBlocksKeepTheirPlacesThroughTableGrowth) {
  constexpr int32_t kBlocks = 1000;
  Vorn_CSDinamic_Array<archdata> a;
  std::vector<const archdata*> firsts;
  for (uint32_t i = 0; i < uint32_t{kBlocks} * 64; ++i) {
    a.Add(Entry(i));
    if (i % 64 == 0) {
      firsts.push_back(&a.Get(static_cast<int32_t>(i)));
      EXPECT_EQ(a.BlockCount(), static_cast<int32_t>(firsts.size()));
    }
  }
  EXPECT_EQ(a.Capacity(), kBlocks * 64);
  for (int32_t b = 0; b < kBlocks; ++b) {
    ASSERT_EQ(&a.Get(b * 64), firsts[static_cast<size_t>(b)]) << "block " << b;
    EXPECT_EQ(a.Get(b * 64 + 63).offset, static_cast<uint32_t>(b * 64 + 63));
  }
}

TEST(ChunkedArray, ArchiveStateStartsEmpty) {
  hackstr BigArchive;
  EXPECT_EQ(BigArchive.flags, 0u);
  EXPECT_EQ(BigArchive.current, 0);
  EXPECT_EQ(BigArchive.ready, 0);
  EXPECT_TRUE(BigArchive.archiveName.empty());
  EXPECT_EQ(BigArchive.entries.Count(), 0);
  EXPECT_EQ(BigArchive.entries.BlockCount(), 0);
}

}  // namespace
}  // namespace qm::archive
