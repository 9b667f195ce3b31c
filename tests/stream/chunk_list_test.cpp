// The robust chunk walk over streams as real writers lay them out, and over hostile ones.

#include "stream/chunk_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "real_stream_fixture.h"
#include "stream/stream_index.h"
#include "stream_test_files.h"

namespace qm::stream {
namespace {

std::string Tag(uint32_t t) {
  std::string s;
  for (int i = 3; i >= 0; --i) s += static_cast<char>(t >> (8 * i));
  return s;
}

// "TYPE/SUB@time:channel" for each chunk.
std::vector<std::string> Names(const StreamChunkList& list) {
  std::vector<std::string> out;
  for (const StreamChunk& c : list.Chunks) {
    out.push_back(Tag(c.Type) + "/" + Tag(c.Subtype) + "@" + std::to_string(c.Time) + ":" +
                  std::to_string(c.Channel));
  }
  return out;
}

class ChunkListTest : public TempDirTest {
 protected:
  // The walk as every reader takes it: the stream's one pass, through its sparse window.
  StreamChunkList List(const streamgen::ByteVector& bytes) {
    const auto walked = IndexStream(platform::FileHandle::OpenRead(Write("s.str", bytes)));
    EXPECT_TRUE(walked);
    return walked ? walked->Chunks : StreamChunkList{};
  }
};

TEST_F(ChunkListTest, WalksBlocksPaddingAndOddChunksOfARealLayout) {
  auto b = testing::RealStream();
  const StreamChunkList list = List(b.Bytes());
  EXPECT_TRUE(list.StreamHeader);
  EXPECT_EQ(list.BlockSize, 4096u);
  const std::vector<std::string> want = {std::string("SHDR/") + std::string(4, '\0') + "@0:0",
                                         "FILM/FHDR@0:0",
                                         "SNDS/SHDR@1:0",
                                         "FILM/FRME@0:0",
                                         "CTRL/SYNC@0:0",
                                         "XYZW/ABCD@4:3",
                                         "SNDS/SSMP@1:0",
                                         "FILM/FRME@8:0",
                                         "SNDS/SSMP@9:0",
                                         "FILM/FRME@16:0",
                                         "CTRL/ALRM@24:0",
                                         "CTRL/GOTO@24:0",
                                         "FILM/FRME@24:0",
                                         "SNDS/SSMP@25:0"};
  EXPECT_EQ(Names(list), want);
  EXPECT_EQ(list.UnknownChunks, 1u);
  EXPECT_TRUE(list.Truncated);
  // The second frame starts the second block, right after the bare FILL tag.
  EXPECT_EQ(list.Chunks[7].Offset, 4096u);
  EXPECT_EQ(list.Chunks.back().Size, b.Bytes().size() - list.Chunks.back().Offset);
}

TEST_F(ChunkListTest, BareChunkListsAndHostileHeaders) {
  using streamgen::BlockStreamBuilder;
  using streamgen::ByteVector;
  // No stream header: blocks of 32 768; a FILL whose size reads as a tag is the bare tag.
  BlockStreamBuilder bare(32768, false);
  bare.Chunk("SNDS", "SSMP", 3, 1, ByteVector(8, 0));
  bare.Raw({'F', 'I', 'L', 'L', 'C', 'T', 'R', 'L'});
  const StreamChunkList l = List(bare.Bytes());
  EXPECT_FALSE(l.StreamHeader);
  EXPECT_EQ(Names(l), std::vector<std::string>{"SNDS/SSMP@3:1"});

  // Sizes under 8 cannot be chunks: the walk goes on at the next block, never loops.
  BlockStreamBuilder tiny(4096);
  tiny.Chunk("SNDS", "SSMP", 0, 0, {}, 3).EndBlock(BlockStreamBuilder::Pad::Zeros);
  tiny.Chunk("CTRL", "SYNC", 5, 0, testing::Word(5));
  const StreamChunkList t = List(tiny.Bytes());
  EXPECT_EQ(t.DamagedChunks, 1u);
  EXPECT_EQ(Names(t).back(), "CTRL/SYNC@5:0");

  // A stream header with a block size no writer uses falls back to 32 768.
  BlockStreamBuilder odd(4096);
  streamgen::SetBE32(odd.Bytes(), 0x18, 3);
  EXPECT_EQ(List(odd.Bytes()).BlockSize, 32768u);
}

TEST_F(ChunkListTest, EveryCutOfARealLayoutEndsCleanly) {
  const auto full = testing::RealStream().Bytes();
  for (size_t cut = 0; cut <= full.size(); cut += 37) {
    const StreamChunkList l = List({full.begin(), full.begin() + static_cast<long>(cut)});
    for (const StreamChunk& c : l.Chunks) {
      ASSERT_LE(uint64_t{c.Offset} + c.Size, cut) << cut;
    }
  }
}

}  // namespace
}  // namespace qm::stream
