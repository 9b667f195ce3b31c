/*
 * Checks how a file of many chunks is split into frames, each a CCB, an optional PLUT and a PDAT,
 * and how those frames load. BuildChunks makes tiny files from a string of letters, so that the
 * expected pairing can be written as letter positions. Other tests glue whole cels together and
 * compare each frame with the same cel read alone, or list and load every shortened form of a
 * file. The last test checks how DescribeCelExtra sorts files into plain, Lrform and Frames.
 */
#include "still/cel_frames.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "still/cel_decoder.h"
#include "still/cel_extra.h"
#include "still/cel_reader.h"
#include "tests/still/cel_fixtures.h"
#include "tools/still/cel_builder.h"
#include "tools/still/lrform_builder.h"

namespace qm::still {
namespace {

using stillgen::ByteVec;

// A file of small chunks named by letters: C = "CCB ", L = "PLUT", D = "PDAT", A = "ANIM"
// (10 frames, rate 31), O = "OFST", X = "XTRA", W = a "3DO " wrapper around the rest.
struct Built {
  // The file bytes, complete with the wrapper size if there is one.
  ByteVec bytes;
  std::map<size_t, int> indexAt;  // chunk offset -> position in the letters
};

// Writes one chunk per letter and records where it starts. A wrapper gets no entry in indexAt but
// still uses up a position, so the first CCB of "WCDCD" is at position 1.
Built BuildChunks(const std::string& letters) {
  Built b;
  for (size_t i = 0; i < letters.size(); ++i) {
    const char l = letters[i];
    if (l == 'W') {
      stillgen::PutTag(b.bytes, "3DO ");
      stillgen::PutBE32(b.bytes, 0);  // filled in below: the rest of the file
      continue;
    }
    b.indexAt[b.bytes.size()] = static_cast<int>(i);
    const char* tag = l == 'C'   ? "CCB "
                      : l == 'L' ? "PLUT"
                      : l == 'D' ? "PDAT"
                      : l == 'A' ? "ANIM"
                      : l == 'O' ? "OFST"
                                 : "XTRA";
    for (int k = 0; k < 4; ++k) b.bytes.push_back(static_cast<uint8_t>(tag[k]));
    // An ANIM body is ten words, with the frame count in word 2 and the rate in word 3; the other
    // chunks get two zero words, 16 bytes in all with the header.
    const uint32_t body = l == 'A' ? 40 : 8;
    stillgen::PutBE32(b.bytes, 8 + body);
    for (uint32_t k = 0; k < body / 4; ++k) {
      stillgen::PutBE32(b.bytes, l == 'A' && k == 2 ? 10u : l == 'A' && k == 3 ? 31u : 0u);
    }
  }
  if (!letters.empty() && letters[0] == 'W') {
    // The size counts the wrapper's own 8 bytes too: "WCDCD" gives 8 + 4 * 16 = 72. It can be
    // written only now, when the length is known.
    const auto n = static_cast<uint32_t>(b.bytes.size());
    for (int k = 0; k < 4; ++k)
      b.bytes[4 + static_cast<size_t>(k)] = static_cast<uint8_t>(n >> (24 - 8 * k));
  }
  return b;
}

TEST(CelFrames, FramesOfEveryShapeRealFilesHave) {
  struct Case {
    const char* name;
    std::string letters;
    std::vector<std::vector<int>> frames;  // {CCB, PLUT or -1, PDAT} as letter positions
    int skipped;
  };
  // Where a PDAT comes before the first PLUT, a frame's palette is settled at the next PDAT or at
  // the end. In "CDLDDL" the PDAT at 1 gets PLUT 2, the one at 3 also gets 2 because no new PLUT
  // comes before 4, and the one at 4 gets 5.
  const Case cases[] = {
      {"one cel", "CLD", {{0, 1, 2}}, 0},
      {"CCB/PDAT pairs, no ANIM", "CDCDCD", {{0, -1, 1}, {2, -1, 3}, {4, -1, 5}}, 0},
      {"single CCB, 3 PDATs", "CDDD", {{0, -1, 1}, {0, -1, 2}, {0, -1, 3}}, 0},
      {"PLUT before each PDAT", "CLDLDLD", {{0, 1, 2}, {0, 3, 4}, {0, 5, 6}}, 0},
      {"PLUT after each PDAT", "CDLDLDL", {{0, 2, 1}, {0, 4, 3}, {0, 6, 5}}, 0},
      {"PLUTs after, one missing: the frame keeps the one current",
       "CDLDDL",
       {{0, 2, 1}, {0, 2, 3}, {0, 5, 4}},
       0},
      {"animator output: OFST, ANIM, XTRA", "OACXDDD", {{2, -1, 4}, {2, -1, 5}, {2, -1, 6}}, 0},
      // The first PLUT comes after a PDAT: every frame takes the PLUT current at the next PDAT,
      // the uncoded picture cels too, which do not use it.
      {"anti-aliased pairs", "CDCLDCDCLD", {{0, 3, 1}, {2, 3, 4}, {5, 8, 6}, {7, 8, 9}}, 0},
      {"PDAT and PLUT before any CCB", "DLCDD", {{2, -1, 3}, {2, -1, 4}}, 2},
      {"wrapped", "WCDCD", {{1, -1, 2}, {3, -1, 4}}, 0},
  };
  for (const Case& c : cases) {
    const Built b = BuildChunks(c.letters);
    const CelFrameList list = FindCelFrames(b.bytes);
    // Must stop here on a mismatch, since the loop below indexes both lists with the same i.
    ASSERT_EQ(list.frames.size(), c.frames.size()) << c.name;
    EXPECT_EQ(list.skipped, c.skipped) << c.name;
    for (size_t i = 0; i < c.frames.size(); ++i) {
      const CelFrame& f = list.frames[i];
      // The lookup uses at(), which throws for an offset that is not the start of a recorded
      // chunk, so a misplaced frame cannot pass unnoticed.
      const std::vector<int> got = {b.indexAt.at(f.ccb.offset),
                                    f.plut ? b.indexAt.at(f.plut->offset) : -1,
                                    b.indexAt.at(f.pdat.offset)};
      EXPECT_EQ(got, c.frames[i]) << c.name << ", frame " << i;
    }
  }
  const CelFrameList anim = FindCelFrames(BuildChunks("OACXDDD").bytes);
  EXPECT_TRUE(anim.hasAnim);
  EXPECT_EQ(anim.animFrameCount, 10u);
  EXPECT_EQ(anim.frameRate, 31u);
}

TEST(CelFrames, EachFrameReadsAsTheCelItWasMadeFrom) {
  // Three cels of different sizes and depths glued together, the second without a palette.
  std::vector<ByteVec> cels;
  std::vector<stillgen::CelPicture> pictures;
  for (int i = 0; i < 3; ++i) {
    stillgen::CelPicture p;
    p.width = 3 + i;
    p.height = 2 + i;
    p.bpp = i == 1 ? 16 : 4;
    p.coded = i != 1;
    p.packed = i == 2;
    // The third cel's pixel 3 has value (3 * 5 + 2) % 16 = 1, so it shows the one palette entry
    // that differs between the cels.
    for (int32_t k = 0; k < p.width * p.height; ++k)
      p.values.push_back((k * 5 + i) % (p.bpp == 16 ? 0x7FFF : 16));
    if (i != 1) {
      p.plut = testing::DistinctPlut();
      (*p.plut)[1] = static_cast<uint16_t>(0x1234 + i);
    }
    pictures.push_back(p);
    cels.push_back(stillgen::BuildCel(p));
  }
  ByteVec file;
  for (const ByteVec& c : cels) file.insert(file.end(), c.begin(), c.end());
  const CelFrameList list = FindCelFrames(file);
  ASSERT_EQ(list.frames.size(), 3u);
  // One state serves all three frames, while each reference cel gets its own. Anything wrongly
  // kept from an earlier frame would show up as a difference.
  CelState carried;
  for (size_t i = 0; i < 3; ++i) {
    PictureBuffer got, want;
    CelState alone;
    ASSERT_EQ(LoadCelFrame(got, carried, file, list.frames[i]), kCelRead);
    ASSERT_EQ(DecodeCelPixels(got, carried), kCelDecoded);
    ASSERT_EQ(LoadCelBytes(want, alone, cels[i]), kCelRead);
    ASSERT_EQ(DecodeCelPixels(want, alone), kCelDecoded);
    ASSERT_EQ(got.PixelCount, want.PixelCount) << "frame " << i;
    for (size_t k = 0; k < want.PixelCount; ++k) {
      ASSERT_EQ(got.PicturePixels[k], want.PicturePixels[k]) << "frame " << i << ", pixel " << k;
    }
  }
}

TEST(CelFrames, CutFilesGiveTheFramesTheyHold) {
  const Built b = BuildChunks("CDCDCD");
  // Tries every length from 0 to 95 bytes, which cuts through tags, sizes and bodies alike. The
  // results are not checked; listing and loading just have to return.
  for (size_t n = 0; n < b.bytes.size(); ++n) {
    const std::span<const uint8_t> cut(b.bytes.data(), n);
    const CelFrameList list = FindCelFrames(cut);
    for (const CelFrame& f : list.frames) {
      PictureBuffer p;
      CelState cel;
      LoadCelFrame(p, cel, cut, f);
    }
  }
}

TEST(CelExtra, WhatThePlainReaderMisses) {
  stillgen::CelPicture p;
  p.width = p.height = 2;
  p.bpp = 16;
  p.coded = false;
  p.values = {1, 2, 3, 4};
  const ByteVec plain = stillgen::BuildCel(p);
  ByteVec pdatPreamble = stillgen::BuildLrformCel(p, std::nullopt, 0);  // PRE1 opens the PDAT
  ByteVec two = plain;
  two.insert(two.end(), plain.begin(), plain.end());
  struct Case {
    const char* name;
    ByteVec bytes;
    CelExtra extra;
    size_t frames;
  };
  // Lrform is reported wherever the preamble lies. Frames covers more than a frame count above
  // one: a single cel behind an OFST chunk is also reported so.
  const Case cases[] = {
      {"one plain cel", plain, CelExtra::None, 1},
      {"LRFORM, preamble in the CCB", stillgen::BuildLrformCel(p), CelExtra::Lrform, 1},
      {"LRFORM, preamble in the PDAT", pdatPreamble, CelExtra::Lrform, 1},
      {"two cels", two, CelExtra::Frames, 2},
      {"one cel after an OFST chunk", BuildChunks("OCD").bytes, CelExtra::Frames, 1},
      {"not a cel", ByteVec(40, 7), CelExtra::None, 0},
  };
  for (const Case& c : cases) {
    const CelExtraFacts f = DescribeCelExtra(c.bytes);
    EXPECT_EQ(f.extra, c.extra) << c.name;
    EXPECT_EQ(f.frames, c.frames) << c.name;
  }
}

}  // namespace
}  // namespace qm::still
