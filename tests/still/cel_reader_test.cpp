/*
 * Pins down what the cel reader puts in CelState and PictureBuffer, and which result code it
 * returns, for good, damaged and odd files. Most tests take the bytes of a Standard cel, overwrite
 * a word with SetBE32 and load them through LoadBytes, which can start from a given state. That
 * state matters because the control words and the palette carry over from one cel to the next. The
 * codes seen here are 0 for success, 1 for a file that cannot be opened, 2 for one too long, 3 for
 * no cel, 4 for no PDAT and 5 for a refused size.
 */
#include "still/cel_reader.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "tests/still/cel_fixtures.h"

namespace qm::still {
namespace {

using stillgen::ByteVec;
using stillgen::CelFileParts;
using stillgen::PutBE32;
using stillgen::PutTag;

// The default cel ends in a 16-byte PDAT chunk: 8 bytes of header and 8 of pixels. Tests rely on
// this to find the tag at size - 16 and the chunk size at size - 12. The preamble words are easy
// to recognise when they turn up in CelCcb.
CelFileParts Standard(int32_t width = 4, int32_t height = 2) {
  CelFileParts p;
  p.flags = stillgen::kFlagCcbPreamble;
  p.pre0 = 0x11223345;
  p.pre1 = 0x55667788;
  p.width = width;
  p.height = height;
  p.plut = testing::DistinctPlut();
  p.pixels = ByteVec(static_cast<size_t>(width * height), 0x07);
  return p;
}

struct Read {
  int32_t result;
  PictureBuffer picture;
  CelState cel;
};

// The state is moved in and handed back in the result, so a test can give it old contents and then
// look at what the load changed.
Read LoadBytes(const ByteVec& bytes, CelState cel = {}) {
  Read r{0, {}, std::move(cel)};
  r.result = LoadCelBytes(r.picture, r.cel, bytes);
  return r;
}

// Overwrites four bytes in place without growing the vector, so at + 4 must not pass its end.
void SetBE32(ByteVec& b, size_t at, uint32_t v) {
  ByteVec w;
  PutBE32(w, v);
  std::copy(w.begin(), w.end(), b.begin() + static_cast<ptrdiff_t>(at));
}

TEST(CelReader, StandardCelFillsTheState) {
  const ByteVec file = stillgen::BuildCelFile(Standard());
  auto r = LoadBytes(file);
  ASSERT_EQ(r.result, 0);
  EXPECT_EQ(r.picture.PictureWidth, 4);
  EXPECT_EQ(r.picture.PictureHeight, 2);
  EXPECT_EQ(r.cel.CelCcb[0], stillgen::kFlagCcbPreamble);
  // CelCcb[k] comes from file byte 12 + 4k, so word 6 is at byte 36, and PRE0 and PRE1, words 13
  // and 14, are at 64 and 68.
  EXPECT_EQ(r.cel.CelCcb[6], 1u << 20);  // the words between are kept as stored
  EXPECT_EQ(r.cel.CelCcb[13], 0x11223345u);
  EXPECT_EQ(r.cel.CelCcb[14], 0x55667788u);
  EXPECT_EQ(r.cel.CelPlut, testing::DistinctPlut());
  ASSERT_EQ(r.cel.CelDataLength, 8);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(r.cel.CelData[i], 0x07);
  EXPECT_EQ(r.picture.PicturePixels, nullptr);  // no pixels decoded yet
}

TEST(CelReader, PreambleComesFromThePixelDataWhenTheFlagsSaySo) {
  struct Case {
    uint32_t flags;
    uint32_t pre0, pre1;
    int32_t length;  // pixel bytes given: 12
  };
  const uint32_t ccbPre0 = 0xAAAA0001, ccbPre1 = 0xBBBB0002;
  // With the preamble flag both words come from the CCB and all 12 bytes are pixels. With only the
  // packed flag, PRE0 is taken from the PDAT and 8 bytes remain. With neither, both words are
  // taken and 4 remain.
  for (const Case c :
       {Case{stillgen::kFlagCcbPreamble, ccbPre0, ccbPre1, 12},
        Case{stillgen::kFlagPacked, 0x01020304, ccbPre1, 8}, Case{0, 0x01020304, 0x05060708, 4}}) {
    // A standard cel whose flags, CCB preamble and PDAT data are replaced by this case's.
    const ByteVec data{0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x0B, 0x0C};
    ByteVec file = stillgen::BuildCelFile(Standard());
    SetBE32(file, 12, c.flags);
    SetBE32(file, 64, ccbPre0);
    SetBE32(file, 68, ccbPre1);
    // Keeps the PDAT header, drops the 8 standard pixel bytes and puts the 12 bytes of data in
    // their place, with the chunk size raised to 20 to match.
    const size_t pdat = file.size() - 8 - 8;
    file.resize(pdat + 8);
    SetBE32(file, pdat + 4, 8 + 12);
    file.insert(file.end(), data.begin(), data.end());
    auto r = LoadBytes(file);
    ASSERT_EQ(r.result, 0) << c.flags;
    EXPECT_EQ(r.cel.CelCcb[13], c.pre0) << c.flags;
    EXPECT_EQ(r.cel.CelCcb[14], c.pre1) << c.flags;
    ASSERT_EQ(r.cel.CelDataLength, c.length) << c.flags;
    // The data bytes count up from 1, so the first one tells how many were skipped: with 8 left, 4
    // were taken and the first is 5.
    EXPECT_EQ(r.cel.CelData[0], 12 - c.length + 1) << c.flags;  // the data start
  }
}

TEST(CelReader, ResultCodesInTheOrderOfTheChecks) {
  const ByteVec good = stillgen::BuildCelFile(Standard());
  struct Case {
    const char* what;
    std::function<void(ByteVec&)> spoil;
    int32_t result;
  };
  // Each edit damages a fresh copy of the good file. Where an edit breaks two things, the code
  // shows which check runs first.
  const Case cases[] = {
      {"empty", [](ByteVec& f) { f.clear(); }, 3},
      {"not CCB", [](ByteVec& f) { f[3] = '_'; }, 3},
      {"negative width", [](ByteVec& f) { SetBE32(f, 72, 0xFFFFFFFF); }, 5},
      {"negative height, no PDAT too",
       [](ByteVec& f) {
         // Both the height and the missing PDAT are wrong here; 5 rather than 4 shows that the
         // size is checked before the PDAT is looked for.
         SetBE32(f, 76, 0xFFFFFFFF);
         f.resize(80);
       },
       5},
      {"1001 x 1000",
       [](ByteVec& f) {
         // 1,001,000 pixels is over the limit; the 1,000,000 of a later case is still accepted.
         SetBE32(f, 72, 1001);
         SetBE32(f, 76, 1000);
       },
       5},
      {"65536 x 65536",
       [](ByteVec& f) {
         // The product is 2 to the power 32, which becomes 0 in 32 bits. The limit holds only if
         // the multiplication is done in a wider type or the sides are checked first.
         SetBE32(f, 72, 65536);
         SetBE32(f, 76, 65536);
       },
       5},
      {"1000 x 1000",
       [](ByteVec& f) {
         // Accepted although the PDAT holds only 8 bytes: the reader does not compare the amount
         // of data with the picture size.
         SetBE32(f, 72, 1000);
         SetBE32(f, 76, 1000);
       },
       0},
      {"0 x 7",
       [](ByteVec& f) {
         // An empty picture is not an error; only negative sides and too many pixels are refused.
         SetBE32(f, 72, 0);
         SetBE32(f, 76, 7);
       },
       0},
      {"no PDAT", [](ByteVec& f) { f[f.size() - 16] = 'Q'; }, 4},
      {"PDAT claims 9 bytes past the file",
       [](ByteVec& f) { SetBE32(f, f.size() - 12, 8 + 8 + 9); }, 5},
      {"PDAT data 8 bytes past the file", [](ByteVec& f) { SetBE32(f, f.size() - 12, 8 + 8 + 8); },
       0},
      {"PDAT smaller than its header", [](ByteVec& f) { SetBE32(f, f.size() - 12, 3); }, 0},
  };
  for (const Case& c : cases) {
    ByteVec file = good;
    c.spoil(file);
    EXPECT_EQ(LoadBytes(file).result, c.result) << c.what;
  }
}

// The carried fields of `before`, with no cel data.
CelState StateLike(const CelState& before) {
  // CelData stays as a new CelState has it, so the null checks after a failed load show that no
  // buffer was left behind.
  CelState c;
  c.CelCcb = before.CelCcb;
  c.CelPlut = before.CelPlut;
  c.CelDataLength = before.CelDataLength;
  return c;
}

TEST(CelReader, WhatEachFailureLeavesBehind) {
  // Values that no Standard cel contains, so an untouched field can be told from one that was
  // rewritten.
  CelState before;
  before.CelCcb.fill(0x0BADF00D);
  before.CelPlut.fill(0x1234);
  before.CelDataLength = 77;
  // Size refused: CCB and size overwritten, palette not read.
  ByteVec tooBig = stillgen::BuildCelFile(Standard(1001, 1000));
  auto a = LoadBytes(tooBig, StateLike(before));
  EXPECT_EQ(a.result, 5);
  EXPECT_EQ(a.picture.PictureWidth, 1001);
  EXPECT_EQ(a.cel.CelCcb[13], 0x11223345u);
  EXPECT_EQ(a.cel.CelPlut[0], 0x1234);
  EXPECT_EQ(a.cel.CelDataLength, 77);
  EXPECT_EQ(a.cel.CelData, nullptr);
  // Not a cel: nothing changes, the picture size included.
  ByteVec notCcb = stillgen::BuildCelFile(Standard());
  notCcb[0] = 'c';
  // Built by hand because LoadBytes starts with a new picture, and this check needs a size that
  // was already there.
  Read n{0, {}, StateLike(before)};
  n.picture.PictureWidth = 31;
  n.picture.PictureHeight = 32;
  n.result = LoadCelBytes(n.picture, n.cel, notCcb);
  EXPECT_EQ(n.result, 3);
  EXPECT_EQ(n.picture.PictureWidth, 31);
  EXPECT_EQ(n.picture.PictureHeight, 32);
  EXPECT_EQ(n.cel.CelCcb, before.CelCcb);
  EXPECT_EQ(n.cel.CelPlut, before.CelPlut);
  EXPECT_EQ(n.cel.CelDataLength, 77);
  // No PDAT: the palette is read.
  ByteVec noPdat = stillgen::BuildCelFile(Standard());
  noPdat[noPdat.size() - 16] = 'Q';
  auto b = LoadBytes(noPdat, StateLike(before));
  EXPECT_EQ(b.result, 4);
  EXPECT_EQ(b.cel.CelPlut, testing::DistinctPlut());
  EXPECT_EQ(b.cel.CelDataLength, 77);
  // PDAT too long: its length is kept.
  ByteVec longPdat = stillgen::BuildCelFile(Standard());
  SetBE32(longPdat, longPdat.size() - 12, 1000);
  auto c = LoadBytes(longPdat);
  EXPECT_EQ(c.result, 5);
  // 1000 less the 8 header bytes. The length is stored before the check that refuses it, but no
  // buffer is kept.
  EXPECT_EQ(c.cel.CelDataLength, 992);
  EXPECT_EQ(c.cel.CelData, nullptr);
}

TEST(CelReader, DataLengthIsTheChunkSizeLessHeaderAndPreambleEvenBelowZero) {
  struct Case {
    uint32_t flags;
    int32_t pdatSize;
    int32_t length;
  };
  // The length is the chunk size less 8 for the header, and less 4 or 8 for preamble words in the
  // PDAT. A size of 3 with both words there gives 3 - 8 - 8 = -13, kept as a signed number.
  for (const Case c :
       {Case{stillgen::kFlagCcbPreamble, 8, 0}, Case{stillgen::kFlagPacked, 8, -4}, Case{0, 8, -8},
        Case{0, 12, -4}, Case{0, 3, -13}, Case{stillgen::kFlagCcbPreamble, 3, -5}}) {
    ByteVec file = stillgen::BuildCelFile(Standard());
    SetBE32(file, 12, c.flags);
    SetBE32(file, file.size() - 12, static_cast<uint32_t>(c.pdatSize));
    CelState cel;
    cel.CelCcb[13] = 0x5;  // kept only while the CCB supplies the preamble
    auto r = LoadBytes(file, std::move(cel));
    ASSERT_EQ(r.result, 0) << c.flags << " " << c.pdatSize;
    EXPECT_EQ(r.cel.CelDataLength, c.length) << c.flags << " " << c.pdatSize;
    // A successful load sets CelData even when the length is zero or negative, so a null pointer
    // cannot be used to detect an empty cel.
    EXPECT_NE(r.cel.CelData, nullptr);
    // The length outlives the pixel bytes: releasing the picture keeps it.
    FreePicture(r.picture, r.cel);
    EXPECT_EQ(r.cel.CelData, nullptr);
    EXPECT_EQ(r.cel.CelDataLength, c.length);
  }
}

TEST(CelReader, WidthAndHeightAreTheLastWordsTheBlockCovers) {
  struct Case {
    int32_t size;
    size_t widthAt;
    size_t ccbWords;
  };
  // The width is at byte size - 8 but never before byte 12, and the height follows it. The words
  // from byte 12 up to the width go to CelCcb, at most 15: size 24 gives (16 - 12) / 4 = 1, and
  // size 96 would give 19 but stops at 15.
  for (const Case c : {Case{80, 72, 15}, Case{24, 16, 1}, Case{20, 12, 0}, Case{8, 12, 0},
                       Case{-4, 12, 0}, Case{96, 88, 15}}) {
    ByteVec file;
    PutTag(file, "CCB ");
    PutBE32(file, static_cast<uint32_t>(c.size));
    // The word at byte 4w holds 0x400000 + w: the preamble flag set, so PRE0 and PRE1 stay.
    for (uint32_t w = 2; w < 26; ++w) PutBE32(file, 0x400000 + w);
    SetBE32(file, c.widthAt, 3);
    SetBE32(file, c.widthAt + 4, 5);
    PutTag(file, "PDAT");
    PutBE32(file, 8);
    CelState cel;
    // This filler also has the preamble bit set, so PRE0 and PRE1 stay put even when the block is
    // too short to bring its own flags.
    cel.CelCcb.fill(0xEEEEEEEE);
    auto r = LoadBytes(file, std::move(cel));
    ASSERT_EQ(r.result, 0) << c.size;
    EXPECT_EQ(r.picture.PictureWidth, 3) << c.size;
    EXPECT_EQ(r.picture.PictureHeight, 5) << c.size;
    for (size_t i = 0; i < 15; ++i) {
      // CelCcb[i] is file word 3 + i, whose stored value names its position; words beyond the
      // block must still hold the filler.
      const uint32_t want = i < c.ccbWords ? 0x400000 + 3 + static_cast<uint32_t>(i) : 0xEEEEEEEEu;
      EXPECT_EQ(r.cel.CelCcb[i], want) << c.size << " word " << i;
    }
  }
  // A size that puts the width beyond the file and its slack is refused.
  ByteVec huge = stillgen::BuildCelFile(Standard());
  SetBE32(huge, 4, 0x7FFFFFF0);
  EXPECT_EQ(LoadBytes(huge).result, 5);
}

TEST(CelReader, AShortControlBlockUsesTheFlagsOfTheCelBefore) {
  // A block of 16 bytes holds no flags word: the preamble placement follows what the last cel
  // left in CelCcb word 0.
  struct Case {
    uint32_t carriedFlags;
    uint32_t pre0, pre1;
    int32_t length;
  };
  for (const Case c : {Case{stillgen::kFlagCcbPreamble, 0xAAAA0001, 0xBBBB0002, 8},
                       Case{stillgen::kFlagPacked, 0x00000013, 0xBBBB0002, 4},
                       Case{0, 0x00000013, 0x00000024, 0}}) {
    ByteVec file;
    PutTag(file, "CCB ");
    PutBE32(file, 16);
    PutBE32(file, 0);
    // The width is at byte 12 and the height at byte 16, which is already past the 16 bytes the
    // block claims.
    PutBE32(file, 2);  // width
    PutBE32(file, 1);  // height
    PutTag(file, "PDAT");
    PutBE32(file, 8 + 8);
    PutBE32(file, 0x00000013);
    PutBE32(file, 0x00000024);
    CelState cel;
    cel.CelCcb[0] = c.carriedFlags;
    // Old preamble words that differ from those in the PDAT, so the checks below show which of the
    // two were replaced: none, PRE0 alone, or both.
    cel.CelCcb[13] = 0xAAAA0001;
    cel.CelCcb[14] = 0xBBBB0002;
    auto r = LoadBytes(file, std::move(cel));
    ASSERT_EQ(r.result, 0) << c.carriedFlags;
    EXPECT_EQ(r.picture.PictureWidth, 2);
    EXPECT_EQ(r.picture.PictureHeight, 1);
    EXPECT_EQ(r.cel.CelCcb[0], c.carriedFlags);
    EXPECT_EQ(r.cel.CelCcb[13], c.pre0) << c.carriedFlags;
    EXPECT_EQ(r.cel.CelCcb[14], c.pre1) << c.carriedFlags;
    EXPECT_EQ(r.cel.CelDataLength, c.length) << c.carriedFlags;
  }
}

TEST(CelReader, PaletteCarriesOverAndReadsPastAShortChunk) {
  // A cel without PLUT keeps the palette of the cel before it.
  CelFileParts withPlut = Standard();
  auto first = LoadBytes(stillgen::BuildCelFile(withPlut));
  ASSERT_EQ(first.result, 0);
  CelFileParts without = Standard();
  without.plut.reset();
  // Releases the first cel's pixels before the same state is used again; the palette in it must
  // survive this as well as the second load.
  FreePicture(first.picture, first.cel);
  ASSERT_EQ(LoadCelBytes(first.picture, first.cel, stillgen::BuildCelFile(without)), 0);
  EXPECT_EQ(first.cel.CelPlut, testing::DistinctPlut());

  // A chunk with 16 entries: entries 16 to 31 are the bytes after it (here the PDAT header).
  ByteVec file = stillgen::BuildCelFile(without);
  ByteVec shortPlut;
  PutTag(shortPlut, "PLUT");
  // The chunk claims 16 entries, but 32 are read regardless. Starting at byte 80, its colours run
  // from 92 to 124, where the PDAT tag begins, so entry 16 is "PD" and entry 17 is "AT".
  PutBE32(shortPlut, 12 + 32);
  PutBE32(shortPlut, 16);
  for (uint16_t i = 0; i < 16; ++i) stillgen::PutBE16(shortPlut, i);
  file.insert(file.begin() + 80, shortPlut.begin(), shortPlut.end());
  auto r = LoadBytes(file);
  ASSERT_EQ(r.result, 0);
  EXPECT_EQ(r.cel.CelPlut[15], 15);
  EXPECT_EQ(r.cel.CelPlut[16], ('P' << 8) | 'D');
  EXPECT_EQ(r.cel.CelPlut[17], ('A' << 8) | 'T');
}

TEST(CelReader, OnlyAlignedTagsCountAndTheFirstWins) {
  // "PDAT" two bytes off alignment is not found.
  ByteVec file = stillgen::BuildCelFile(Standard());
  const size_t pdat = file.size() - 16;
  // Moves the tag from byte 156 to 158. The two bytes added at the end bring the file back to a
  // whole number of words, leaving alignment as the only thing wrong.
  file.insert(file.begin() + static_cast<ptrdiff_t>(pdat), {0, 0});
  file.resize(file.size() + 2);
  EXPECT_EQ(LoadBytes(file).result, 4);
  // An aligned "PDAT" inside the CCB wins over the real chunk.
  ByteVec early = stillgen::BuildCelFile(Standard());
  // Bytes 20 to 31 become a small chunk of size 12 inside the control block. The flags at byte 12
  // are left alone, so the preamble still comes from the CCB and all 4 data bytes count as pixels.
  std::memcpy(early.data() + 20, "PDAT", 4);
  SetBE32(early, 24, 8 + 4);
  SetBE32(early, 28, 0xCAFEF00D);
  auto r = LoadBytes(early);
  ASSERT_EQ(r.result, 0);
  ASSERT_EQ(r.cel.CelDataLength, 4);
  EXPECT_EQ(r.cel.CelData[0], 0xCA);
}

TEST(CelReader, DataLengthNotAWholeNumberOfWordsCopiesWholeWords) {
  CelFileParts p = Standard();
  p.pixels = {1, 2, 3, 4, 5, 6};
  auto r = LoadBytes(stillgen::BuildCelFile(p));
  ASSERT_EQ(r.result, 0);
  // The length still says 6, although only the first 4 bytes hold file data.
  ASSERT_EQ(r.cel.CelDataLength, 6);
  EXPECT_EQ(r.cel.CelData[3], 4);
  EXPECT_EQ(r.cel.CelData[4], 0);  // the last part-word is not copied
}

// Gives each test a directory of its own and removes it afterwards. The process id in the name
// keeps test programs that run at the same time apart.
class CelFileTest : public ::testing::Test {
 protected:
  std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("qm_cel_" + std::to_string(::getpid()));
  void SetUp() override { std::filesystem::create_directories(dir); }
  void TearDown() override { std::filesystem::remove_all(dir); }
  // Makes a file of the given length without writing its contents; the added bytes read as zero.
  std::string Sparse(const char* name, uintmax_t size) {
    const auto path = dir / name;
    std::ofstream(path).close();
    std::filesystem::resize_file(path, size);
    return path.string();
  }
};

TEST_F(CelFileTest, OpenAndLengthChecks) {
  PictureBuffer picture;
  CelState cel;
  EXPECT_EQ(LoadCelFile(picture, cel, (dir / "missing.cel").string()), 1);
  EXPECT_EQ(LoadCelFile(picture, cel, dir.string()), 1);  // a directory is no file
  // One byte over the limit is refused by length alone. At exactly 100,000,000 bytes the file is
  // read, and its zeros fail the tag check instead, hence 3.
  EXPECT_EQ(LoadCelFile(picture, cel, Sparse("long", 100'000'001)), 2);
  EXPECT_EQ(LoadCelFile(picture, cel, Sparse("limit", 100'000'000)), 3);  // read, not a cel
  const ByteVec bytes = stillgen::BuildCelFile(Standard());
  const auto path = dir / "good.cel";
  // The stream is a temporary, so it is flushed and closed at the end of this statement, before
  // the file is loaded.
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
  EXPECT_EQ(LoadCelFile(picture, cel, path.string()), 0);
  EXPECT_EQ(picture.PictureWidth, 4);
}

}  // namespace
}  // namespace qm::still
