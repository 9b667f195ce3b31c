/*
 * Checks the extended cel decoder against three kinds of answer: pixel pairs written by hand, a
 * linear cel of the same picture, and a table of palette and black-pixel cases with their expected
 * colours. Picture makes the pixel values, the stillgen builders turn them into file bytes, and
 * Decode runs the reader and then one of the two pixel decoders. ExpectSame compares two such
 * results pixel by pixel. Decode starts with a new CelState on every call, so no palette or
 * control word passes from one case to the next.
 */
#include "still/cel_extended.h"

#include <gtest/gtest.h>

#include <vector>

#include "still/be_data.h"
#include "still/cel_decoder.h"
#include "still/cel_reader.h"
#include "tests/still/cel_fixtures.h"
#include "tools/still/lrform_builder.h"

namespace qm::still {
namespace {

using stillgen::ByteVec;
using stillgen::CelPicture;
using testing::DistinctPlut;

// A decode of -1 means the read failed, so the pixel decoder was not run.
struct Decoded {
  int32_t read = -1;
  int32_t decode = -1;
  PictureBuffer picture;
};

Decoded Decode(const ByteVec& file, bool extended) {
  Decoded d;
  CelState cel;
  d.read = LoadCelBytes(d.picture, cel, file);
  if (d.read == kCelRead) {
    d.decode = extended ? DecodeCelPixelsExtended(d.picture, cel) : DecodeCelPixels(d.picture, cel);
  }
  return d;
}

CelPicture Picture(int32_t w, int32_t h, int bpp, bool coded = true) {
  CelPicture p;
  p.width = w;
  p.height = h;
  p.bpp = bpp;
  p.coded = coded;
  // Values that never decode to colour 000, so the black rules stay out of the way.
  const uint32_t mask = bpp >= 16 ? 0x7FFF : (1u << bpp) - 1;
  // The product wraps as unsigned and scatters the index; the final | 1 makes each value odd, so
  // never zero. At 4 bits, i = 0 gives 1 and i = 1 gives 3; at 1 bit every value is 1.
  for (int32_t i = 0; i < w * h; ++i)
    p.values.push_back(static_cast<int32_t>((i * 2654435761u >> 7) & mask) | 1);
  p.plut = DistinctPlut();
  return p;
}

// The sizes are compared first because the loop's range comes from want but also indexes got. A
// failed ASSERT leaves only this helper, so a caller's loop goes on to its next case.
void ExpectSame(const Decoded& got, const Decoded& want, const std::string& name) {
  ASSERT_EQ(got.decode, kCelDecoded) << name;
  ASSERT_EQ(got.picture.PictureWidth, want.picture.PictureWidth) << name;
  ASSERT_EQ(got.picture.PictureHeight, want.picture.PictureHeight) << name;
  for (size_t i = 0; i < want.picture.PixelCount; ++i) {
    ASSERT_EQ(got.picture.PicturePixels[i], want.picture.PicturePixels[i])
        << name << ", pixel " << i;
  }
}

TEST(CelLrform, HandMadePairsOfA16BitCel) {
  // 2x2 uncoded: one word per column holds the upper pixel, then the lower one.
  stillgen::CelFileParts parts;
  parts.pre0 = stillgen::DepthCode(16) | stillgen::kPre0Uncoded;  // one pair
  parts.pre1 = (0u << 16) | stillgen::kPre1Lrform | 1;            // two words a pair: offset 0
  parts.width = 2;
  parts.height = 2;
  // Column 0 is 7C00 over 03E0 and column 1 is 001F over 0421, so reading by rows gives 7C00,
  // 001F, 03E0, 0421.
  parts.pixels = {0x7C, 0x00, 0x03, 0xE0, 0x00, 0x1F, 0x04, 0x21};
  const Decoded d = Decode(stillgen::BuildCelFile(parts), true);
  ASSERT_EQ(d.decode, kCelDecoded);
  EXPECT_EQ(d.picture.PicturePixels[0], Rgb555ToPixel(0x7C00));
  EXPECT_EQ(d.picture.PicturePixels[1], Rgb555ToPixel(0x001F));
  EXPECT_EQ(d.picture.PicturePixels[2], Rgb555ToPixel(0x03E0));
  EXPECT_EQ(d.picture.PicturePixels[3], Rgb555ToPixel(0x0421));
}

TEST(CelLrform, EveryDepthReadsAsItsLinearTwin) {
  struct Case {
    const char* name;
    int32_t w, h;
    int bpp;
    bool coded;
    std::optional<uint32_t> woffset;
  };
  // The offset is a word count less two. A linear row of ten 16-bit pixels fills 5 words, which
  // gives the 3 of the second case; the 9 means 11 words a pair where five columns need 5.
  const Case cases[] = {
      {"16 bits uncoded 4x4", 4, 4, 16, false, {}},
      {"16 bits, the linear formula's offset (a tool's)", 10, 6, 16, false, 3},
      {"16 bits, odd height", 6, 3, 16, false, {}},
      {"16 bits, pairs wider than the cel", 5, 4, 16, false, 9},
      {"16 bits coded", 7, 4, 16, true, {}},
      {"8 bits uncoded", 9, 6, 8, false, {}},
      {"6 bits", 5, 4, 6, true, {}},
      {"4 bits", 11, 4, 4, true, {}},
      {"2 bits", 13, 2, 2, true, {}},
      {"1 bit mask", 40, 6, 1, true, {}},
  };
  for (const Case& c : cases) {
    const CelPicture p = Picture(c.w, c.h, c.bpp, c.coded);
    ExpectSame(Decode(stillgen::BuildLrformCel(p, c.woffset), true),
               Decode(stillgen::BuildCel(p), false), c.name);
  }
}

TEST(CelLrform, PackedCelsIgnoreTheBitAndShortDataStopsTheRows) {
  CelPicture p = Picture(6, 4, 8, false);
  p.packed = true;
  ByteVec packed = stillgen::BuildCel(p);
  packed[68] |= 0x08;  // PRE1 bit 11 in the CCB (words: id, size, version, flags, ..., PRE0, PRE1)
  ExpectSame(Decode(packed, true), Decode(packed, false), "packed with the bit set");

  CelPicture q = Picture(4, 6, 16, false);
  // Without a PLUT chunk the PDAT starts at byte 80, which the fixed index below relies on.
  q.plut.reset();
  ByteVec cut = stillgen::BuildLrformCel(q);
  cut.resize(cut.size() - 16);                           // the last pair's data is gone
  cut[80 + 7] = static_cast<uint8_t>(cut[80 + 7] - 16);  // PDAT size, right after the CCB
  const Decoded d = Decode(cut, true);
  ASSERT_EQ(d.decode, kCelDecoded);
  // With 4 pixels a row, index 12 opens row 3, the last row with data; 16 opens row 4 and 23 ends
  // row 5, both in the lost pair.
  EXPECT_NE(d.picture.PicturePixels[3 * 4], kCelUnpainted);
  EXPECT_EQ(d.picture.PicturePixels[4 * 4], kCelUnpainted);
  EXPECT_EQ(d.picture.PicturePixels[6 * 4 - 1], kCelUnpainted);
}

TEST(CelRules, PlutaBitsAndBlackPixels) {
  std::array<uint16_t, 32> plut = DistinctPlut();
  plut[0] = 0;
  plut[18] = 0;
  struct Case {
    const char* name;
    int bpp;
    uint32_t flags;  // besides the preamble flag
    int32_t value;
    uint32_t want;
  };
  // A shallow pixel takes its missing upper index bits from PLUTA. At 1 bit, PLUTA 9 gives 9 * 2 +
  // 1 = 19; at 2 bits, PLUTA 7 loses its low bit and gives 3 * 4 + 2 = 14.
  const Case cases[] = {
      {"1 bit, PLUTA 9: entry 19", 1, 0x20 | 0x10 | 9, 1, Rgb555ToPixel(plut[19])},
      {"2 bits, PLUTA 7: bit 0 unused, entry 12 + 2", 2, 0x30 | 7, 2, Rgb555ToPixel(plut[14])},
      {"4 bits, PLUTA 9: entry 16 + 5", 4, 0x30 | 9, 5, Rgb555ToPixel(plut[21])},
      {"8 bits: no PLUTA", 8, 0x30 | 9, 5, Rgb555ToPixel(plut[5])},
      {"BGND 0: black is transparent", 4, 0x10, 0, kCelUnpainted},
      {"BGND 1, NOBLK 0: black written as 100", 4, 0x20, 0, 0x08},
      {"BGND 1, NOBLK 1: black stays black", 4, 0x30, 0, 0},
      {"1 bit, PLUTA 1: entry 2", 1, 0x30 | 1, 0, Rgb555ToPixel(plut[2])},
      {"PLUTA 9 leads a 1-bit 0 to black entry 18", 1, 0x20 | 9, 0, 0x08},
  };
  for (const Case& c : cases) {
    CelPicture p = Picture(2, 2, c.bpp);
    p.values.assign(4, c.value);
    p.plut = plut;
    ByteVec file = stillgen::BuildCel(p);
    // Replaces the whole low byte, so PLUTA, BGND and NOBLK come from the case alone; the preamble
    // flag lies in a higher byte and survives.
    file[15] = static_cast<uint8_t>(c.flags);  // low byte of the CCB flags
    const Decoded d = Decode(file, true);
    ASSERT_EQ(d.decode, kCelDecoded) << c.name;
    EXPECT_EQ(d.picture.PicturePixels[3], c.want) << c.name;
  }
}

}  // namespace
}  // namespace qm::still
