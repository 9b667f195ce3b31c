/*
 * Checks how a codebook entry's bytes become four pixels and how those pixels land in a block. The
 * same bytes go through the 32-bit loader, which fills a PixelQuad, and the 24-bit loader, which
 * fills the entry's own colour fields, and both must match one table. The writers are then run on
 * small 4 x 4 buffers whose full or partial contents are compared.
 */
#include "stream/cinepak_codebook.h"

#include <gtest/gtest.h>

#include <vector>

namespace qm::stream {
namespace {

struct Rgb {
  int r, g, b;
  bool operator==(const Rgb&) const = default;
};

// Drops the top byte, so a comparison through this cannot see stray bits there; the loop checks
// them separately.
Rgb FromWord(uint32_t p) { return {int(p >> 16 & 255), int(p >> 8 & 255), int(p & 255)}; }

TEST(CinepakCodebook, ColourEntryBothModesAgree) {
  struct Case {
    // Four luma bytes, then U and V as signed bytes: 0xFE is -2, so blue is 100 - 4 = 96, and V =
    // 10 makes red 100 + 20 = 120.
    std::vector<uint8_t> bytes;
    Rgb pixels[4];
  };
  const Case cases[] = {
      // U = -2: green gets +1 (half of U rounded down), red is clamped from 270.
      {{100, 150, 200, 250, 0xFE, 10},
       {{120, 91, 96}, {170, 141, 146}, {220, 191, 196}, {255, 241, 246}}},
      // Extremes: red to 0, blue to 255.
      {{16, 16, 16, 16, 127, 0x80}, {{0, 80, 255}, {0, 80, 255}, {0, 80, 255}, {0, 80, 255}}},
      // U = 1 rounds green down by one (the one place FFmpeg's decoder differs).
      {{50, 50, 50, 50, 1, 0}, {{50, 49, 52}, {50, 49, 52}, {50, 49, 52}, {50, 49, 52}}},
  };
  for (const auto& c : cases) {
    CodebookEntry e32, e24;
    PixelQuad q32;
    LoadCodebookEntry32(e32, q32, c.bytes.data(), false);
    LoadCodebookEntry24(e24, c.bytes.data(), false);
    const uint32_t words[4] = {q32.P0, q32.P1, q32.P2, q32.P3};
    const Rgb bytes24[4] = {{e24.R0, e24.G0, e24.B0},
                            {e24.R1, e24.G1, e24.B1},
                            {e24.R2, e24.G2, e24.B2},
                            {e24.R3, e24.G3, e24.B3}};
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(FromWord(words[i]), c.pixels[i]) << i;
      EXPECT_EQ(bytes24[i], c.pixels[i]) << i;
      EXPECT_EQ(words[i] >> 24, 0u);
    }
    // The 32-bit loader leaves the 24-bit colours alone.
    EXPECT_EQ(e32.R0 | e32.G3 | e32.B2, 0);
  }
  CodebookEntry e;
  PixelQuad q;
  const uint8_t first[6] = {100, 150, 200, 250, 0xFE, 10};
  LoadCodebookEntry32(e, q, first, false);
  EXPECT_EQ(q.P0, 120u * 65536 + 91 * 256 + 96);
  EXPECT_EQ(e.U, -2);
  EXPECT_EQ(e.V, 10);
}

TEST(CinepakCodebook, GreyEntryRepeatsLuma) {
  const uint8_t bytes[4] = {0, 128, 255, 7};
  CodebookEntry e;
  PixelQuad q;
  // Non-zero on purpose: a grey load has to reset both, not merely leave them.
  e.U = 5;
  e.V = 5;
  LoadCodebookEntry32(e, q, bytes, true);
  EXPECT_EQ(q.P0, 0u);
  EXPECT_EQ(q.P1, 0x808080u);
  EXPECT_EQ(q.P2, 0xFFFFFFu);
  EXPECT_EQ(q.P3, 0x070707u);
  EXPECT_EQ(e.U, 0);
  EXPECT_EQ(e.V, 0);
  LoadCodebookEntry24(e, bytes, true);
  EXPECT_EQ(e.R1, 128);
  EXPECT_EQ(e.G2, 255);
  EXPECT_EQ(e.B3, 7);
}

TEST(CinepakCodebook, ClampTableEnds) {
  // Colour sums stay inside these ends: red runs from 0 - 2 * 128 = -256 to 255 + 2 * 127 = 509.
  EXPECT_EQ(ClampTable[-512], 0);
  EXPECT_EQ(ClampTable[-1], 0);
  EXPECT_EQ(ClampTable[0], 0);
  EXPECT_EQ(ClampTable[255], 255);
  EXPECT_EQ(ClampTable[256], 255);
  EXPECT_EQ(ClampTable[511], 255);
  EXPECT_EQ(ClampTable[77], 77);
}

TEST(CinepakCodebook, WritersPlacePixels) {
  PixelQuad e[4];
  for (int i = 0; i < 4; ++i) {
    // The high hex digit names the entry and the low one the pixel, so 0x23 is P2 of e[2].
    e[i].P0 = 0x10 * i + 1, e[i].P1 = 0x10 * i + 2, e[i].P2 = 0x10 * i + 3, e[i].P3 = 0x10 * i + 4;
  }
  std::vector<uint32_t> px(16, 0);
  auto* dst = reinterpret_cast<uint8_t*>(px.data());
  // The stride is in bytes: 4 pixels of 4 bytes.
  WriteV1Block32(dst, 16, e[0]);
  EXPECT_EQ(px, (std::vector<uint32_t>{1, 1, 2, 2, 1, 1, 2, 2, 3, 3, 4, 4, 3, 3, 4, 4}));
  WriteV4Block32(dst, 16, e[0], e[1], e[2], e[3]);
  EXPECT_EQ(px, (std::vector<uint32_t>{0x01, 0x02, 0x11, 0x12, 0x03, 0x04, 0x13, 0x14,  //
                                       0x21, 0x22, 0x31, 0x32, 0x23, 0x24, 0x33, 0x34}));
  // Clipped: two rows, three columns.
  std::fill(px.begin(), px.end(), 0);
  // The third column cuts e[1] in half, so 0x12 and 0x14 are dropped, and e[2] and e[3] fall
  // wholly outside.
  WriteV4Block32Clipped(dst, 16, 2, 3, e[0], e[1], e[2], e[3]);
  EXPECT_EQ(px, (std::vector<uint32_t>{0x01, 0x02, 0x11, 0, 0x03, 0x04, 0x13, 0, 0, 0, 0, 0, 0, 0,
                                       0, 0}));
}

TEST(CinepakCodebook, TwentyFourBitV1WritesBlueGreenRed) {
  CodebookEntry e;
  e.R0 = 1, e.G0 = 2, e.B0 = 3;
  std::vector<uint8_t> px(48, 0);
  // Here a row is 4 pixels of 3 bytes, hence 12; P0's colour covers the first two pixels.
  WriteV1Block24(px.data(), 12, e);
  EXPECT_EQ(std::vector<uint8_t>(px.begin(), px.begin() + 6),
            (std::vector<uint8_t>{3, 2, 1, 3, 2, 1}));
}

}  // namespace
}  // namespace qm::stream
