#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "archive/big_archive.h"
#include "tests/archive/temp_dir.h"
#include "tools/archive/big_builder.h"

namespace qm::archive {
namespace {

using biggen::BigBytes;
using testing::TempDir;

class BigIndex : public ::testing::Test {
 protected:
  // Probes bytes written as A.BIG, the way selecting a file does.
  int32_t Probe(const std::vector<uint8_t>& bytes) {
    EXPECT_TRUE(biggen::WriteBytes(dir_ / "A.BIG", bytes));
    ResetBigArchive(big_);
    return OpenBigArchive(big_, dir_ / "A.BIG");
  }
  void ExpectNotArchive() {
    EXPECT_EQ(big_.ready, 0);
    EXPECT_EQ(big_.current, -1);
    EXPECT_EQ(big_.flags, 0u);
    EXPECT_EQ(big_.entries.Count(), 0);
    EXPECT_EQ(big_.archiveName, "A.BIG");
  }

  TempDir dir_;
  hackstr big_;
};

TEST_F(BigIndex, SmallestArchiveHasIndexBlockAndEmptyMember) {
  ASSERT_EQ(Probe(BigBytes().Word(1).Fill(12).Record(7, 0, 28).Data()), kBigRead);
  EXPECT_EQ(big_.ready, 1);
  EXPECT_EQ(big_.current, 0);
  EXPECT_EQ(big_.flags, kBigLoadedFlag);
  const auto e = ListBigEntries(big_);
  ASSERT_EQ(e.size(), 2u);
  EXPECT_EQ(e[0].offset, 0u);
  EXPECT_EQ(e[0].length, 28u);
  EXPECT_EQ(e[0].name, "A.BIG.bigh");
  EXPECT_EQ(e[1].offset, 28u);
  EXPECT_EQ(e[1].length, 0u);
  EXPECT_EQ(e[1].name, "A.BIG.big0");
}

// Each case is a whole file that is not a BIG archive, with the check that must catch it.
struct RejectCase {
  const char* what;
  std::vector<uint8_t> bytes;
  int32_t code;
};

TEST_F(BigIndex, RejectsEveryBadIndexWithTheFirstFailingCheck) {
  const uint32_t k2to32minus16 = 0xFFFFFFF0u;
  const RejectCase cases[] = {
      {"count 0, all zero", BigBytes().Fill(64).Data(), kBigCountZero},
      {"shorter than the count", {0, 0, 1}, kBigIndexTooLong},
      {"empty file", {}, kBigIndexTooLong},
      // 16 + 12 x 2^30 is 16 modulo 2^32: only exact arithmetic rejects it.
      {"count 2^30 in a short file", BigBytes().Word(1u << 30).Fill(60).Data(), kBigIndexTooLong},
      // 16 + 12 x 0x15555555 is 12 modulo 2^32, and 0xFFFFFFFF gives 4: both fit 60 bytes if
      // wrapped.
      {"count 0x15555555", BigBytes().Word(0x15555555u).Fill(56).Data(), kBigIndexTooLong},
      {"count 0xFFFFFFFF", BigBytes().Word(0xFFFFFFFFu).Fill(56).Data(), kBigIndexTooLong},
      {"index one byte longer than the file",
       BigBytes().Word(2).Fill(12).Record(0, 0, 0).Fill(11).Data(), kBigIndexTooLong},
      {"byte 4 not zero", BigBytes().Word(1).Word(0x01000000).Fill(8).Record(0, 0, 0).Data(),
       kBigHeaderNotZero},
      {"byte 15 not zero", BigBytes().Word(1).Fill(11).Fill(1, 0xFF).Record(0, 0, 0).Data(),
       kBigHeaderNotZero},
      {"count 0 with garbage after it", BigBytes().Word(0).Word(5).Fill(20).Data(), kBigCountZero},
      {"member one byte past the end", BigBytes().Word(1).Fill(12).Record(0, 5, 24).Data(),
       kBigMemberPastEnd},
      // 32 + (2^32 - 16) is 16 modulo 2^32, inside the file: only exact arithmetic rejects it.
      {"offset + length wraps 32 bits",
       BigBytes().Word(1).Fill(12).Record(0, k2to32minus16, 32).Fill(8).Data(), kBigMemberPastEnd},
      // The first member is good; the second is not, and nothing of the index survives.
      {"second member bad",
       BigBytes().Word(2).Fill(12).Record(0, 4, 40).Record(0, 1, 44).Fill(4).Data(),
       kBigMemberPastEnd},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Probe(c.bytes), c.code);
    ExpectNotArchive();
  }
}

TEST_F(BigIndex, MemberMayEndExactlyAtTheEndAndLieInsideTheIndex) {
  const auto bytes =
      BigBytes().Word(2).Fill(12).Record(0, 5, 40).Record(0, 40, 0).Fill(5, 9).Data();
  ASSERT_EQ(bytes.size(), 45u);  // the index ends at 40; member 0 covers 40..44, member 1 0..39
  ASSERT_EQ(Probe(bytes), kBigRead);
  const auto e = ListBigEntries(big_);
  ASSERT_EQ(e.size(), 3u);
  EXPECT_EQ(e[1].offset + e[1].length, 45u);
  EXPECT_EQ(e[2].offset, 0u);
}

TEST_F(BigIndex, SeventyMembersFillTwoBlocksAndAnotherProbeReplacesThem) {
  std::vector<std::vector<uint8_t>> members(70, std::vector<uint8_t>{1, 2, 3});
  ASSERT_EQ(Probe(biggen::MakeBigArchive(members)), kBigRead);
  EXPECT_EQ(big_.entries.Count(), 71);
  EXPECT_EQ(big_.entries.BlockCount(), 2);
  EXPECT_EQ(BigEntry(big_, 70).name, "A.BIG.big69");
  EXPECT_EQ(BigEntry(big_, 70).offset, 16u + 12u * 70u + 69u * 3u);

  ASSERT_EQ(Probe(biggen::MakeBigArchive({{4}})), kBigRead);
  EXPECT_EQ(big_.entries.Count(), 2);
  EXPECT_EQ(big_.entries.BlockCount(), 2);  // blocks kept for the next archive
}

TEST_F(BigIndex, ResetAndUnopenableFiles) {
  ASSERT_EQ(Probe(biggen::MakeBigArchive({{1}})), kBigRead);
  // A file that cannot be opened leaves the state as it was.
  EXPECT_EQ(OpenBigArchive(big_, dir_ / "missing"), kBigCannotOpen);
  EXPECT_EQ(big_.ready, 1);
  EXPECT_EQ(OpenBigArchive(big_, dir_.Path()), kBigCannotOpen);  // a directory is not a file
  EXPECT_EQ(big_.ready, 1);

  ResetBigArchive(big_);
  EXPECT_EQ(big_.ready, 0);
  EXPECT_EQ(big_.current, -1);
  EXPECT_EQ(big_.flags, 0u);
  EXPECT_TRUE(big_.archiveName.empty());
  EXPECT_EQ(big_.entries.Count(), 0);
  EXPECT_TRUE(ListBigEntries(big_).empty());
}

// An index of more members than can be held is refused before any is read, and the loaded
// archive is kept; the index lies in a sparse file, so the test costs no disk space.
TEST_F(BigIndex, AnIndexTooLargeToHoldIsRefused) {
  ASSERT_EQ(Probe(biggen::MakeBigArchive({{1}, {2}})), kBigRead);
  const std::string path = dir_ / "HUGE.BIG";
  ASSERT_TRUE(biggen::WriteBytes(path, BigBytes().Word(kMaxBigMembers + 1).Fill(12).Data()));
  std::filesystem::resize_file(path, biggen::BigIndexBytes(kMaxBigMembers + 1));
  platform::FileHandle f = platform::FileHandle::OpenRead(path);
  EXPECT_EQ(ReadBigIndex(f, static_cast<int64_t>(biggen::BigIndexBytes(kMaxBigMembers + 1)), big_),
            kBigTooManyMembers);
  EXPECT_EQ(big_.entries.Count(), 3);
  EXPECT_EQ(BigEntry(big_, 2).name, "A.BIG.big1");
  EXPECT_EQ(OpenBigArchive(big_, path), kBigTooManyMembers);
  EXPECT_EQ(big_.ready, 0);
  EXPECT_EQ(big_.entries.Count(), 0);
}

// The file shrinks between measuring its length and reading its records.
TEST_F(BigIndex, RecordsCutShortByAShrunkFileFailWholly) {
  const auto bytes = BigBytes().Word(3).Fill(12).Record(0, 0, 0).Record(0, 0, 0).Data();
  ASSERT_TRUE(biggen::WriteBytes(dir_ / "A.BIG", bytes));
  platform::FileHandle f = platform::FileHandle::OpenRead(dir_ / "A.BIG");
  big_.archiveName = "A.BIG";
  EXPECT_EQ(ReadBigIndex(f, 52, big_), kBigShortRecord);
  EXPECT_EQ(big_.entries.Count(), 0);
}

TEST(BigResult, EveryCodeHasAText) {
  for (int32_t code = kBigRead; code <= kBigOutOfMemory; ++code)
    EXPECT_STRNE(BigResultText(code), "unknown result") << code;
}

}  // namespace
}  // namespace qm::archive
