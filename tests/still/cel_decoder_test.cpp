#include "still/cel_decoder.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include "tests/still/cel_fixtures.h"

namespace qm::still {
namespace {

using stillgen::ByteVec;
using stillgen::kTransparent;
using stillgen::PackedRowWriter;
using testing::DecodeBytes;
using testing::DistinctPlut;
using testing::ExpectedColour;

struct Variant {
  int bpp;
  bool coded;
  bool packed;
};

std::string Name(const Variant& v) {
  return std::to_string(v.bpp) + (v.coded ? " coded" : " uncoded") +
         (v.packed ? " packed" : " unpacked");
}

// Values over the whole range of the depth, with repeats longer than a packet and transparent
// runs, so the packer uses every packet type.
std::vector<int32_t> TestValues(int32_t width, int32_t height, int bpp) {
  std::vector<int32_t> values;
  const uint32_t mask = bpp == 16 ? 0xFFFFu : (1u << bpp) - 1;
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) {
      const int32_t band = (x / 9 + y) % 5;
      if (band == 3) {
        values.push_back(kTransparent);
      } else if (band == 2 || x >= 70) {
        values.push_back(static_cast<int32_t>((y * 977u + 13u) & mask));  // long runs
      } else {
        values.push_back(static_cast<int32_t>((x * 2654435761u + y * 40503u) >> 7 & mask));
      }
    }
  }
  return values;
}

TEST(CelDecoder, EveryDepthPackingAndCodingDecodesToTheFormatsColours) {
  const auto plut = DistinctPlut();
  for (const Variant v : {Variant{1, true, false}, Variant{1, true, true}, Variant{2, true, false},
                          Variant{2, true, true}, Variant{4, true, false}, Variant{4, true, true},
                          Variant{6, true, false}, Variant{6, true, true}, Variant{8, true, false},
                          Variant{8, true, true}, Variant{8, false, false}, Variant{8, false, true},
                          Variant{16, true, false}, Variant{16, true, true},
                          Variant{16, false, false}, Variant{16, false, true}}) {
    for (const int32_t width : {1, 5, 33, 150}) {
      const int32_t height = 4;
      const auto values = TestValues(width, height, v.bpp);
      const ByteVec bytes = v.packed ? stillgen::PackPackedRows(values, width, height, v.bpp)
                                     : stillgen::PackUnpackedRows(values, width, height, v.bpp);
      auto decoded = DecodeBytes(bytes, width, height, v.bpp, v.packed, v.coded, plut);
      ASSERT_EQ(decoded.result, 0) << Name(v);
      ASSERT_EQ(decoded.picture.PixelCount, static_cast<size_t>(width * height));
      for (size_t i = 0; i < values.size(); ++i) {
        const uint32_t want =
            values[i] == kTransparent && v.packed
                ? kCelUnpainted
                : ExpectedColour(values[i] == kTransparent ? 0 : values[i], v.bpp, v.coded, plut);
        ASSERT_EQ(decoded.picture.PicturePixels[i], want)
            << Name(v) << " width " << width << " pixel " << i;
      }
    }
  }
}

TEST(CelDecoder, ColourRulesOfEachDepth) {
  auto plut = DistinctPlut();
  auto one = [&](const ByteVec& bytes, int bpp, bool coded, size_t x = 0) {
    return DecodeBytes(bytes, 1 + static_cast<int32_t>(x), 1, bpp, false, coded, plut)
        .picture.PicturePixels[x];
  };
  // Uncoded 8 bits: 3-3-2, each channel at the top of its field.
  EXPECT_EQ(one({0xFF, 0, 0, 0}, 8, false), 0xC0E0E0u);
  EXPECT_EQ(one({0x92, 0, 0, 0}, 8, false), 0x808080u);
  EXPECT_EQ(one({0xE0, 0, 0, 0}, 8, false), 0xE0u);
  EXPECT_EQ(one({0x1C, 0, 0, 0}, 8, false), 0xE000u);
  EXPECT_EQ(one({0x03, 0, 0, 0}, 8, false), 0xC00000u);
  // Coded 6 and 8 bits drop their top bits; 4 bits reach entry 15 at most.
  const uint32_t entry5 = Rgb555ToPixel(plut[5]);
  EXPECT_EQ(one({0x25, 0, 0, 0}, 8, true), entry5);
  EXPECT_EQ(one({0xA5, 0, 0, 0}, 8, true), entry5);
  EXPECT_EQ(one({0x05 << 2, 0, 0, 0}, 6, true), entry5);
  EXPECT_EQ(one({0x25 << 2, 0, 0, 0}, 6, true), entry5);
  EXPECT_EQ(one({0x90, 0, 0, 0}, 4, true), Rgb555ToPixel(plut[9]));
  // The coded bit is ignored below 8 bits.
  EXPECT_EQ(one({0x90, 0, 0, 0}, 4, false), Rgb555ToPixel(plut[9]));
  EXPECT_EQ(one({0x7F, 0xFF, 0, 0}, 16, false), 0xF8F8F8u);
  EXPECT_EQ(one({0xFF, 0xFF, 0, 0}, 16, false), 0xF8F8F8u);
  EXPECT_EQ(one({0x00, 0x23, 0, 0}, 16, true), Rgb555ToPixel(plut[3]));
}

TEST(CelDecoder, UnpackedRowsAreWholeWords) {
  // 1 bit, width 33: rows of 8 bytes; row 1 starts at byte 8.
  ByteVec bits(16, 0);
  bits[8] = 0x80;
  auto a = DecodeBytes(bits, 33, 2, 1, false, true);
  EXPECT_EQ(a.picture.PicturePixels[33], Rgb555ToPixel(DistinctPlut()[1]));
  EXPECT_EQ(a.picture.PicturePixels[0], Rgb555ToPixel(DistinctPlut()[0]));
  // 6 bits, width 5 (30 bits): rows of 4 bytes.
  ByteVec six{0, 0, 0, 0, 0b00001100, 0, 0, 0};
  auto b = DecodeBytes(six, 5, 2, 6, false, true);
  EXPECT_EQ(b.picture.PicturePixels[5], Rgb555ToPixel(DistinctPlut()[3]));
  // 16 bits, width 3: rows of four values (8 bytes).
  ByteVec wide{0, 1, 0, 1, 0, 1, 0, 9, 0, 2, 0, 2, 0, 2, 0, 9};
  auto c = DecodeBytes(wide, 3, 2, 16, false, true);
  EXPECT_EQ(c.picture.PicturePixels[3], Rgb555ToPixel(DistinctPlut()[2]));
}

// One packed row from packets, and the colour of value v.
ByteVec Row(int bpp, const std::function<void(PackedRowWriter&)>& packets,
            std::optional<uint32_t> offset = std::nullopt) {
  PackedRowWriter w(bpp);
  packets(w);
  return w.Finish(offset);
}

uint32_t Entry(int v) { return Rgb555ToPixel(DistinctPlut()[static_cast<size_t>(v)]); }

TEST(CelDecoder, PacketTypes) {
  // Literal of one (0x40), repeat of four (0xC3), transparent of 64 (0xBF), then end of row.
  ByteVec row = Row(8, [](PackedRowWriter& w) {
    w.Bits(0x40, 8), w.Value(1);
    w.Bits(0xC3, 8), w.Value(2);
    w.Bits(0xBF, 8);
    w.Bits(0x40, 8), w.Value(3);
    w.Bits(0x3F, 8), w.Bits(0x40, 8), w.Value(4);
  });
  auto d = DecodeBytes(row, 72, 1, 8, true, true);
  const uint32_t* p = d.picture.PicturePixels.get();
  EXPECT_EQ(p[0], Entry(1));
  for (int x = 1; x < 5; ++x) EXPECT_EQ(p[x], Entry(2));
  for (int x = 5; x < 69; ++x) ASSERT_EQ(p[x], kCelUnpainted);
  EXPECT_EQ(p[69], Entry(3));
  // 0x3F is an end of row whatever its count says.
  EXPECT_EQ(p[70], kCelUnpainted);
  EXPECT_EQ(p[71], kCelUnpainted);
}

TEST(CelDecoder, PackedRowEndsAtFirstEndHeaderOrAtTheRowsEnd) {
  // Row 0 opens with an end header; row 1 has a repeat longer than the row and then a literal
  // that must never be read; row 2 is still found through row 1's offset.
  ByteVec data = Row(4, [](PackedRowWriter& w) { w.Header(0, 1), w.Header(1, 1), w.Value(5); });
  const ByteVec second =
      Row(4, [](PackedRowWriter& w) { w.Header(3, 64), w.Value(6), w.Header(1, 1), w.Value(7); });
  ByteVec third =
      Row(4, [](PackedRowWriter& w) { w.Header(2, 2), w.Header(1, 2), w.Value(8), w.Value(9); });
  data.insert(data.end(), second.begin(), second.end());
  data.insert(data.end(), third.begin(), third.end());
  auto d = DecodeBytes(data, 4, 3, 4, true, true);
  const uint32_t* p = d.picture.PicturePixels.get();
  for (int x = 0; x < 4; ++x) EXPECT_EQ(p[x], kCelUnpainted);
  for (int x = 4; x < 8; ++x) EXPECT_EQ(p[x], Entry(6));
  EXPECT_EQ(p[8], kCelUnpainted);
  EXPECT_EQ(p[9], kCelUnpainted);
  EXPECT_EQ(p[10], Entry(8));
  EXPECT_EQ(p[11], Entry(9));
}

TEST(CelDecoder, HeadersFollowValuesWithoutAlignment) {
  // 4 bits: after a literal of three values the next header starts mid-byte.
  ByteVec row = Row(4, [](PackedRowWriter& w) {
    w.Header(1, 3), w.Value(1), w.Value(2), w.Value(3);
    w.Header(3, 2), w.Value(10);
  });
  EXPECT_EQ(row[1], 0x42);         // literal header, three values: 0100 0010
  EXPECT_EQ(row[3] & 0x0F, 0x0C);  // the repeat header's top half shares a byte with value 3
  auto d = DecodeBytes(row, 5, 1, 4, true, true);
  const uint32_t* p = d.picture.PicturePixels.get();
  EXPECT_EQ(p[0], Entry(1));
  EXPECT_EQ(p[2], Entry(3));
  EXPECT_EQ(p[3], Entry(10));
  EXPECT_EQ(p[4], Entry(10));
}

TEST(CelDecoder, RowOffsetsChainTheRows) {
  // Offset byte 0: an 8-byte row. 16-bit offset 3 at 8 bits: the next row 20 bytes on.
  ByteVec small = Row(
      2, [](PackedRowWriter& w) { w.Header(3, 2), w.Value(1); }, 0);
  ASSERT_EQ(small.size(), 8u);
  const ByteVec next = Row(2, [](PackedRowWriter& w) { w.Header(3, 2), w.Value(2); });
  small.insert(small.end(), next.begin(), next.end());
  EXPECT_EQ(DecodeBytes(small, 2, 2, 2, true, true).picture.PicturePixels[2], Entry(2));

  ByteVec eight = Row(
      8, [](PackedRowWriter& w) { w.Header(3, 2), w.Value(1); }, 3);
  eight.resize(20, 0xFF);
  const ByteVec after = Row(8, [](PackedRowWriter& w) { w.Header(3, 2), w.Value(4); });
  eight.insert(eight.end(), after.begin(), after.end());
  EXPECT_EQ(DecodeBytes(eight, 2, 2, 8, true, true).picture.PicturePixels[3], Entry(4));
}

TEST(CelDecoder, SixteenBitLiteralStepsOverValuesPastTheRowsEnd) {
  // A literal of three in a row of width 2 skips the third value; a repeat then fills row 1.
  ByteVec row{0x00, 0x01, 0x42, 0x00, 0x01, 0x00, 0x02, 0x00, 0x03, 0x00, 0x00, 0x00};
  ByteVec next{0x00, 0x00, 0xC1, 0x00, 0x05, 0x00, 0x00, 0x00};
  row.insert(row.end(), next.begin(), next.end());
  auto d = DecodeBytes(row, 2, 2, 16, true, true);
  const uint32_t* p = d.picture.PicturePixels.get();
  EXPECT_EQ(p[0], Entry(1));
  EXPECT_EQ(p[1], Entry(2));
  EXPECT_EQ(p[2], Entry(5));
  EXPECT_EQ(p[3], Entry(5));
}

TEST(CelDecoder, DepthCodesWithoutBitsGiveOneAndAnUnpaintedPicture) {
  for (const uint32_t code : {0u, 7u}) {
    CelState cel;
    cel.CelCcb[13] = code;
    PictureBuffer picture;
    picture.PictureWidth = 3;
    picture.PictureHeight = 2;
    EXPECT_EQ(DecodeCelPixels(picture, cel), 1);
    ASSERT_EQ(picture.PixelCount, 6u);
    for (uint32_t px : picture.Pixels()) EXPECT_EQ(px, kCelUnpainted);
  }
  EXPECT_EQ(CelBitsPerPixel, (std::array<int32_t, 8>{-1, 1, 2, 4, 6, 8, 16, -1}));
}

TEST(CelDecoder, EmptyPictureAndSizeNoReaderAccepts) {
  for (const bool packed : {false, true}) {
    EXPECT_EQ(DecodeBytes({}, 0, 5, 8, packed, true).result, 0);
    EXPECT_EQ(DecodeBytes({}, 5, 0, 8, packed, true).picture.PixelCount, 0u);
    // No pixels: done at once, not after walking a billion empty rows.
    EXPECT_EQ(DecodeBytes({}, 0, 0x50444154, 8, packed, true).result, 0);
  }
  EXPECT_EQ(DecodeBytes({}, -1, 5, 8, false, true).result, kCelNoPicture);
}

// Pixel data that ends early, or row offsets that point past it, stop the decoding there: what
// the data held is painted, everything after it is unpainted, and nothing is read beyond it.
TEST(CelDecoder, ShortDataStopsDecodingAndKeepsWhatWasPainted) {
  for (const Variant v : {Variant{1, true, false}, Variant{6, true, false}, Variant{8, true, false},
                          Variant{16, false, false}, Variant{4, true, true}, Variant{8, true, true},
                          Variant{16, true, true}}) {
    const int32_t width = 21, height = 6;
    const auto values = TestValues(width, height, v.bpp);
    const ByteVec full = v.packed ? stillgen::PackPackedRows(values, width, height, v.bpp)
                                  : stillgen::PackUnpackedRows(values, width, height, v.bpp);
    const auto whole = DecodeBytes(full, width, height, v.bpp, v.packed, v.coded);
    for (size_t cut = 0; cut < full.size(); cut += 3) {
      const ByteVec part(full.begin(), full.begin() + static_cast<ptrdiff_t>(cut));
      const auto d = DecodeBytes(part, width, height, v.bpp, v.packed, v.coded);
      ASSERT_EQ(d.result, 0);
      // Every pixel is either what the whole data gives or unpainted, and once a pixel is
      // unpainted in the cut picture while painted in the whole one, all later rows are too.
      bool stopped = false;
      for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
          const uint32_t got = d.picture.PicturePixels[y * width + x];
          const uint32_t want = whole.picture.PicturePixels[y * width + x];
          ASSERT_TRUE(got == want || got == kCelUnpainted) << Name(v) << " cut " << cut;
          if (stopped) {
            ASSERT_EQ(got, kCelUnpainted) << Name(v) << " cut " << cut << " y " << y;
          }
        }
        for (int32_t x = 0; x < width; ++x) {
          if (d.picture.PicturePixels[y * width + x] !=
              whole.picture.PicturePixels[y * width + x]) {
            stopped = true;
          }
        }
      }
    }
  }
  // An offset that jumps past the data leaves the rows after it unpainted.
  ByteVec jump = Row(
      8, [](PackedRowWriter& w) { w.Header(3, 2), w.Value(1); }, 0x4000);
  auto d = DecodeBytes(jump, 2, 3, 8, true, true);
  EXPECT_EQ(d.picture.PicturePixels[0], Entry(1));
  for (int i = 2; i < 6; ++i) EXPECT_EQ(d.picture.PicturePixels[i], kCelUnpainted);
}

}  // namespace
}  // namespace qm::still
