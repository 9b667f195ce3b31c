/*
 * Builds IMAG files in memory, runs them through the extended reader and compares pixels, result
 * codes and facts with values worked out here. A test makes a header with Fields, adds pixel bytes
 * and perhaps a VDL chunk through the stillgen builders, and passes the file to Load. Expected
 * colours come from Rgb and Ramp, or from the plain reader where both must agree. The result code
 * is asserted before pixels are looked at, because At does no checking of its own.
 */
#include "still/imag_extended.h"

#include <gtest/gtest.h>

#include <vector>

#include "still/be_data.h"
#include "still/imag_pixels.h"
#include "still/image_reader.h"
#include "tools/still/imag_builder.h"

namespace qm::still {
namespace {

using stillgen::BackgroundWord;
using stillgen::ByteVec;
using stillgen::ColourWord;
using stillgen::ColumnWord;
using stillgen::ImagFields;
using stillgen::VdlRecord;

// Red is the low byte, so masking a pixel with 0xFF gives its red.
constexpr uint32_t Rgb(uint32_t r, uint32_t g, uint32_t b) { return r | g << 8 | b << 16; }
// Scales 0..31 to 0..255, rounded to nearest: 1 becomes 270 / 31 = 8 and 31 becomes 255. Colour
// registers are expected to hold this value until a record writes them.
uint8_t Ramp(uint32_t v) { return static_cast<uint8_t>((255 * v + 15) / 31); }

// The defaults give the paired 16-bit layout that the plain reader takes. A negative width wraps
// as unsigned in bytesPerRow, which is well defined.
ImagFields Fields(int32_t w, int32_t h, uint8_t bpp = 16, uint8_t order = 1) {
  ImagFields f;
  f.width = w;
  f.height = h;
  f.bitsPerPixel = bpp;
  f.pixelOrder = order;
  f.bytesPerRow = static_cast<uint32_t>(w) * (bpp / 8u);
  return f;
}

struct Read {
  int32_t result;
  PictureBuffer picture;
  ImagFacts facts;
};

Read Load(const ByteVec& bytes) {
  Read r{0, {}, {}};
  r.result = LoadImagExtendedBytes(r.picture, bytes, &r.facts);
  return r;
}

// Pixels lie row after row; the picture must have been read and (x, y) must be inside it.
uint32_t At(const Read& r, int32_t x, int32_t y) {
  return r.picture.PicturePixels[static_cast<size_t>(y * r.picture.PictureWidth + x)];
}

// A 4x2 picture whose pixels are 15-bit values p[i] and a VDL of the given records.
Read LoadVdl(const std::vector<uint16_t>& p, int32_t w, int32_t h,
             const std::vector<VdlRecord>& records, bool shortRecords = false) {
  return Load(stillgen::BuildImagFile(Fields(w, h), stillgen::Pixels16(w, h, p, 1),
                                      stillgen::BuildVdlChunk(records, shortRecords)));
}

// Red register i holds 255 - 8i: far from the ramp, so a decoder that ignores it is caught.
std::vector<uint32_t> FallingRed() {
  std::vector<uint32_t> words;
  for (uint32_t i = 0; i < 32; ++i)
    words.push_back(ColourWord(i, static_cast<uint8_t>(255 - 8 * i), Ramp(i), Ramp(i)));
  return words;
}

// Arguments must be 0..31, as nothing is masked: P(1, 2, 3) is 1024 + 64 + 3 = 1091.
uint16_t P(uint32_t r, uint32_t g, uint32_t b) {
  return static_cast<uint16_t>(r << 10 | g << 5 | b);
}

// No record length is passed in, so the reader must tell 144 from 160 bytes by the chunk. P(1, 2,
// 3) must give red 247, green Ramp(2) = 16 and blue Ramp(3) = 25. Pixel 0 is value 0 and still
// goes through the tables, since no background word was sent.
TEST(ImagVdl, OneRecordColoursEveryLine) {
  for (bool shortRecords : {false, true}) {
    const std::vector<uint16_t> p = {P(0, 0, 0), P(1, 2, 3),  P(31, 31, 31), P(10, 0, 5),
                                     P(3, 3, 3), P(30, 1, 0), P(16, 16, 16), P(2, 0, 0)};
    const Read r = LoadVdl(p, 4, 2, {{1, FallingRed()}}, shortRecords);
    ASSERT_EQ(r.result, kImagXRead);
    EXPECT_EQ(r.facts.vdl.records, 1);
    EXPECT_EQ(r.facts.vdl.recordBytes, shortRecords ? 144 : 160);
    for (int32_t i = 0; i < 8; ++i) {
      const uint16_t v = p[static_cast<size_t>(i)];
      EXPECT_EQ(At(r, i % 4, i / 4), Rgb(255 - 8 * (v >> 10), Ramp(v >> 5 & 31), Ramp(v & 31)))
          << "pixel " << i << (shortRecords ? " (144-byte records)" : "");
    }
  }
}

TEST(ImagVdl, RecordsCoverLinesByPersistenceAndTheLastOneCarriesOn) {
  // Column 0 of every line is value 1 through red; each record gives red[1] its own value.
  auto red1 = [](uint8_t v) { return std::vector<uint32_t>{ColumnWord(3, 1, v)}; };
  const int32_t h = 6;
  std::vector<uint16_t> p(static_cast<size_t>(h), P(1, 0, 0));
  struct Case {
    const char* name;
    std::vector<VdlRecord> records;
    std::vector<uint8_t> redByLine;
  };
  const Case cases[] = {
      {"persistence 1, 1, then 0 to the bottom",
       {{1, red1(10)}, {1, red1(20)}, {0, red1(30)}, {1, red1(40)}},
       {10, 20, 30, 30, 30, 30}},
      {"fewer records than lines", {{1, red1(10)}, {1, red1(20)}}, {10, 20, 20, 20, 20, 20}},
      {"persistence 2 and 3", {{2, red1(10)}, {3, red1(20)}}, {10, 10, 20, 20, 20, 20}},
      {"more records than lines",
       {{4, red1(10)}, {4, red1(20)}, {1, red1(30)}},
       {10, 10, 10, 10, 20, 20}},
  };
  for (const Case& c : cases) {
    const Read r = LoadVdl(p, 1, h, c.records);
    ASSERT_EQ(r.result, kImagXRead) << c.name;
    for (int32_t y = 0; y < h; ++y) {
      EXPECT_EQ(At(r, 0, y) & 0xFF, c.redByLine[static_cast<size_t>(y)])
          << c.name << ", line " << y;
    }
  }
}

TEST(ImagVdl, RegistersARecordDoesNotWriteKeepTheirValues) {
  const std::vector<uint16_t> p = {P(3, 3, 3), P(4, 4, 4), P(3, 3, 3),
                                   P(4, 4, 4), P(3, 3, 3), P(4, 4, 4)};
  const Read r = LoadVdl(
      p, 2, 3,
      {{1, {ColourWord(3, 200, 201, 202), ColourWord(4, 100, 101, 102)}},
       {1, {ColourWord(3, 50, 51, 52)}},
       {1, {ColumnWord(3, 4, 1), ColumnWord(2, 4, 2), ColumnWord(1, 3, 7), stillgen::kVdlNullop}}});
  ASSERT_EQ(r.result, kImagXRead);
  EXPECT_EQ(At(r, 0, 0), Rgb(200, 201, 202));
  EXPECT_EQ(At(r, 1, 0), Rgb(100, 101, 102));
  EXPECT_EQ(At(r, 0, 1), Rgb(50, 51, 52));
  EXPECT_EQ(At(r, 1, 1), Rgb(100, 101, 102));
  // Red-only, green-only and blue-only words change one column each.
  EXPECT_EQ(At(r, 0, 2), Rgb(50, 51, 7));
  EXPECT_EQ(At(r, 1, 2), Rgb(1, 2, 102));
}

TEST(ImagVdl, BackgroundPixelsUseRegister32OnlyOnceABackgroundWordCame) {
  const std::vector<uint16_t> p = {0, P(0, 0, 1), 0, P(0, 0, 1)};
  // Line 0: a tool's "entry 32" written as 0x20rrggbb is a blue-only write to register 0, and
  // pixel 0 goes through the tables. Line 1: a real background word.
  const Read r = LoadVdl(
      p, 2, 2,
      {{1, {ColourWord(0, 9, 9, 9), 0x20112233u}}, {1, {BackgroundWord(0x44, 0x55, 0x66)}}});
  ASSERT_EQ(r.result, kImagXRead);
  EXPECT_EQ(At(r, 0, 0), Rgb(9, 9, 0x33));
  EXPECT_EQ(At(r, 1, 0), Rgb(9, 9, Ramp(1)));
  EXPECT_EQ(At(r, 0, 1), Rgb(0x44, 0x55, 0x66));
  EXPECT_EQ(At(r, 1, 1), Rgb(9, 9, Ramp(1)));
}

// Starts from a valid chunk of two records and breaks one property at a time. Byte 11 is the low
// byte of the big-endian record count.
TEST(ImagVdl, DamagedChunksGiveAResultNotACrash) {
  const std::vector<uint16_t> p(8, P(1, 1, 1));
  ByteVec vdl = stillgen::BuildVdlChunk({{1, FallingRed()}, {1, FallingRed()}});
  auto withVdl = [&](const ByteVec& v) {
    return Load(stillgen::BuildImagFile(Fields(4, 2), stillgen::Pixels16(4, 2, p, 1), v)).result;
  };
  ByteVec countZero = vdl;
  countZero[11] = 0;
  EXPECT_EQ(withVdl(countZero), kImagXBadVdl);
  ByteVec countLarge = vdl;
  countLarge[11] = 9;
  EXPECT_EQ(withVdl(countLarge), kImagXBadVdl);
  // Taking 40 bytes off leaves 280 for two records, 140 each, which is neither 144 nor 160. The
  // size field is rewritten to match, so the record length is what fails.
  ByteVec oddSize = vdl;
  oddSize.resize(vdl.size() - 40);
  oddSize[7] = static_cast<uint8_t>(oddSize.size());
  oddSize[6] = static_cast<uint8_t>(oddSize.size() >> 8);
  EXPECT_EQ(withVdl(oddSize), kImagXBadVdl);

  // A header claiming two billion lines: the lines' colours are runs by record, so reading the VDL
  // holds one state, and the picture is refused for its size, not by running out of memory.
  VdlLines lines;
  ASSERT_EQ(ReadVdlLines(std::span<const uint8_t>(vdl).subspan(8), 0x7FFFFFFF, lines), kVdlRead);
  EXPECT_EQ(lines.states.size(), 2u);
  EXPECT_EQ(
      Load(stillgen::BuildImagFile(Fields(4, 0x7FFFFFFF), stillgen::Pixels16(4, 2, p, 1), vdl))
          .result,
      kImagXBadSize);

  // Cut anywhere: whatever comes out, nothing is read or written outside a buffer.
  const ByteVec whole = stillgen::BuildImagFile(Fields(4, 2), stillgen::Pixels16(4, 2, p, 1), vdl);
  // Each prefix is copied into a vector that ends at the cut. Results are ignored because they
  // vary with the cut.
  for (size_t n = 0; n < whole.size(); ++n) {
    Load(ByteVec(whole.begin(), whole.begin() + static_cast<ptrdiff_t>(n)));
  }
}

TEST(ImagPixels32, PairsGiveBackTheirSourceExactly) {
  // Hand-worked pixels: (A, B) = all 31 / all 0 and (16, 24, 15) / (7, 0, 15).
  ByteVec pixels;
  stillgen::PutBE32(pixels, (P(31, 31, 31) << 16) | P(0, 0, 0));
  stillgen::PutBE32(pixels, (uint32_t{P(16, 24, 15)} << 16) | P(7, 0, 15));
  const Read hand = Load(stillgen::BuildImagFile(Fields(2, 1, 32, 3), pixels));
  ASSERT_EQ(hand.result, kImagXRead);
  EXPECT_EQ(At(hand, 0, 0), Rgb(0, 0, 0));
  EXPECT_EQ(At(hand, 1, 0), Rgb(127, 56, 255));

  // Every channel value through the tool's split and back.
  std::vector<uint8_t> rgb;
  // Red counts up, green counts down and blue is red with 0x55 flipped. Each channel meets all 256
  // values and the three differ within every pixel (c = 0 gives 0, 255, 85), so swapped channels
  // show.
  for (int c = 0; c < 256; ++c) {
    for (int k = 0; k < 3; ++k)
      rgb.push_back(static_cast<uint8_t>(k == 0 ? c : k == 1 ? 255 - c : c ^ 0x55));
  }
  const Read all =
      Load(stillgen::BuildImagFile(Fields(16, 16, 32, 3), stillgen::Pixels32(16, 16, rgb)));
  ASSERT_EQ(all.result, kImagXRead);
  for (int i = 0; i < 256; ++i) {
    EXPECT_EQ(all.picture.PicturePixels[static_cast<size_t>(i)],
              Rgb(rgb[3 * i], rgb[3 * i + 1], rgb[3 * i + 2]))
        << "c = " << i;
  }
}

// The plain reader's picture of order 1 is the reference for the other layouts. Order 1 is not in
// the loop because the extended reader answers kImagXPlain for it.
TEST(ImagLayouts, PixelOrdersAndChunkyDepthsReadTheSamePicture) {
  const int32_t w = 6, h = 4;
  std::vector<uint16_t> p;
  for (int32_t i = 0; i < w * h; ++i) p.push_back(static_cast<uint16_t>((i * 0x0947 + 1) & 0x7FFF));
  PictureBuffer plain;
  ASSERT_EQ(
      LoadImageBytes(plain, stillgen::BuildImagFile(Fields(w, h), stillgen::Pixels16(w, h, p, 1))),
      kImageRead);
  for (uint8_t order : {0, 2}) {
    const Read r =
        Load(stillgen::BuildImagFile(Fields(w, h, 16, order), stillgen::Pixels16(w, h, p, order)));
    ASSERT_EQ(r.result, kImagXRead) << "order " << int{order};
    EXPECT_EQ(r.facts.extra, ImagExtra::Layout);
    for (size_t i = 0; i < p.size(); ++i) {
      ASSERT_EQ(r.picture.PicturePixels[i], plain.PicturePixels[i])
          << "order " << int{order} << " pixel " << i;
    }
  }
  // 24-bit chunky: the bytes are the colour. 8-bit 332: each field at the top of its 5 bits.
  ByteVec rgb24, rgb8;
  for (size_t i = 0; i < p.size(); ++i) {
    // Moving a 5-bit field up by 3 gives the byte the plain reader produces, 31 becoming 0xF8, so
    // the pictures compare directly.
    for (int s : {10, 5, 0}) rgb24.push_back(static_cast<uint8_t>((p[i] >> s & 31) << 3));
    rgb8.push_back(static_cast<uint8_t>(i * 37));
  }
  const Read r24 = Load(stillgen::BuildImagFile(Fields(w, h, 24, 0), rgb24));
  const Read r8 = Load(stillgen::BuildImagFile(Fields(w, h, 8, 0), rgb8));
  ASSERT_EQ(r24.result, kImagXRead);
  ASSERT_EQ(r8.result, kImagXRead);
  for (size_t i = 0; i < p.size(); ++i) {
    EXPECT_EQ(r24.picture.PicturePixels[i], plain.PicturePixels[i]) << "24-bit pixel " << i;
    // Value 37 is 001 001 01 in binary: red 1 << 5 = 32, green 32, blue 1 << 6 = 64.
    const uint32_t v = rgb8[i];
    EXPECT_EQ(r8.picture.PicturePixels[i], Rgb((v >> 5) << 5, (v >> 2 & 7) << 5, (v & 3) << 6))
        << "8-bit pixel " << i;
  }
}

// kImagXPlain marks a file in the layout the plain reader handles; the other codes refuse it. The
// 24-bit case has its full 12 bytes, so the layout is the cause and not missing data.
TEST(ImagExtended, LeavesWhatThePlainReaderReadsAndRefusesWhatNoToolWrote) {
  const std::vector<uint16_t> p(4, 1);
  struct Case {
    const char* name;
    ByteVec bytes;
    int32_t result;
  };
  ImagFields coded = Fields(2, 2, 16, 0);
  coded.numComponents = 1;
  ImagFields planar = Fields(2, 2, 16, 0);
  planar.numPlanes = 3;
  ByteVec noPdat = stillgen::BuildImagFile(Fields(2, 2, 16, 0), {});
  noPdat.resize(28);
  const Case cases[] = {
      {"plain paired rows", stillgen::BuildImagFile(Fields(2, 2), stillgen::Pixels16(2, 2, p, 1)),
       kImagXPlain},
      {"no IMAG chunk", stillgen::Pixels16(2, 2, p, 1), kImagXNotImag},
      {"no PDAT", noPdat, kImagXNoPdat},
      {"coded pixels", stillgen::BuildImagFile(coded, stillgen::Pixels16(2, 2, p, 0)),
       kImagXUnsupported},
      {"planar", stillgen::BuildImagFile(planar, stillgen::Pixels16(2, 2, p, 0)),
       kImagXUnsupported},
      {"24 bits, paired", stillgen::BuildImagFile(Fields(2, 2, 24, 1), ByteVec(12)),
       kImagXUnsupported},
      {"huge", stillgen::BuildImagFile(Fields(1 << 14, 1 << 14, 16, 0), {}), kImagXBadSize},
      {"negative width", stillgen::BuildImagFile(Fields(-2, 2, 16, 0), {}), kImagXBadSize},
  };
  for (const Case& c : cases) EXPECT_EQ(Load(c.bytes).result, c.result) << c.name;
}

// Missing pixel bytes are not an error. The outer chunk's size counts its own 8 header bytes as
// well as the file inside.
TEST(ImagExtended, ShortPixelDataReadsAsZeroAndWrappedFilesAreRead) {
  const std::vector<uint16_t> p = {P(1, 2, 3), P(4, 5, 6), P(7, 8, 9), P(10, 11, 12)};
  ByteVec pixels = stillgen::Pixels16(2, 2, p, 0);
  pixels.resize(4);  // the second row is missing
  const Read shortRead = Load(stillgen::BuildImagFile(Fields(2, 2, 16, 0), pixels));
  ASSERT_EQ(shortRead.result, kImagXRead);
  EXPECT_EQ(At(shortRead, 1, 0), Rgb555ToPixel(p[1]));
  EXPECT_EQ(At(shortRead, 0, 1), 0u);

  const ByteVec inner =
      stillgen::BuildImagFile(Fields(2, 2, 16, 0), stillgen::Pixels16(2, 2, p, 0));
  ByteVec wrapped;
  stillgen::PutTag(wrapped, "3DO ");
  stillgen::PutBE32(wrapped, static_cast<uint32_t>(8 + inner.size()));
  wrapped.insert(wrapped.end(), inner.begin(), inner.end());
  const Read r = Load(wrapped);
  ASSERT_EQ(r.result, kImagXRead);
  EXPECT_EQ(At(r, 1, 1), Rgb555ToPixel(p[3]));
}

// Asking for one kind on a file of another gives kImagXPlain. The null check after
// CheckImagExtendedBytes relies on the two earlier calls leaving no pixels in the shared picture.
TEST(ImagExtended, EachKindIsAReaderOfItsOwnAndCheckingDecodesNothing) {
  const std::vector<uint16_t> p(4, 1);
  const ByteVec vdl = stillgen::BuildImagFile(Fields(2, 2), stillgen::Pixels16(2, 2, p, 1),
                                              stillgen::BuildVdlChunk({{0, {}}, {1, {}}}));
  const ByteVec pairs = stillgen::BuildImagFile(Fields(2, 2, 32, 3), ByteVec(16));
  PictureBuffer picture;
  ImagFacts facts;
  EXPECT_EQ(LoadImagExtendedBytes(picture, vdl, &facts, ImagExtra::Pixels32), kImagXPlain);
  EXPECT_EQ(LoadImagExtendedBytes(picture, pairs, &facts, ImagExtra::Vdl), kImagXPlain);
  ASSERT_EQ(CheckImagExtendedBytes(picture, vdl, &facts, ImagExtra::Vdl), kImagXRead);
  EXPECT_EQ(picture.PictureWidth, 2);
  EXPECT_EQ(picture.PicturePixels, nullptr);
  EXPECT_EQ(DescribeImagFacts(facts),
            "IMAG image, 2 x 2, 16 bits per pixel, pixel order 1, VDL: 2 records (one per line), "
            "160-byte records");
  ASSERT_EQ(CheckImagExtendedBytes(picture, pairs, &facts), kImagXRead);
  EXPECT_EQ(DescribeImagFacts(facts), "IMAG image, 2 x 2, 32-bit pairs (24-bit colour)");
  // A code numbered above kImagXBadVdl needs this bound raised to have its text checked.
  for (int32_t code = 0; code <= kImagXBadVdl; ++code) {
    EXPECT_STRNE(ImagExtendedResultText(code), "unknown result") << code;
  }
}

}  // namespace
}  // namespace qm::still
