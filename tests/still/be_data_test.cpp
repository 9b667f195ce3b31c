/*
 * Checks the helpers that turn big-endian picture data into pixels and find chunk tags, and the
 * allocation and release of a picture's pixel buffer. The buffer test runs on one picture
 * throughout, so each step starts from the state the last one left.
 */
#include "still/be_data.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>

#include "still/picture_buffer.h"

namespace qm::still {
namespace {

TEST(BeData, ColourConversionTable) {
  struct Case {
    uint16_t in;
    uint32_t out;
  };
  // Red lands in the low byte and blue in the third: 0x7C00 has red 31, and 31 << 3 = 0xF8. The
  // top bit of the input changes nothing.
  for (auto [in, out] : std::array<Case, 6>{{{0x7FFF, 0xF8F8F8},
                                             {0xFFFF, 0xF8F8F8},
                                             {0x7C00, 0xF8},
                                             {0x001F, 0xF80000},
                                             {0x03E0, 0xF800},
                                             {0, 0}}}) {
    EXPECT_EQ(Rgb555ToPixel(in), out) << std::hex << in;
  }
}

TEST(BeData, ByteSwap) { EXPECT_EQ(ByteSwap32(0x11223344u), 0x44332211u); }

// The result counts 32-bit words, not bytes: the tag at byte 8 is word 2, and the first match
// wins.
TEST(BeData, FindChunkTagOnlyAlignedAndWithinLength) {
  std::array<uint8_t, 32> buf{};
  std::memcpy(buf.data() + 8, "PLUT", 4);
  std::memcpy(buf.data() + 24, "PLUT", 4);
  EXPECT_EQ(FindChunkTag(buf, 32, "PLUT"), 2);
  EXPECT_EQ(FindChunkTag(buf, 0, "PLUT"), -1);
  EXPECT_EQ(FindChunkTag(buf, -8, "PLUT"), -1);
  EXPECT_EQ(FindChunkTag(buf, 11, "PLUT"), -1);   // the word at 8 is cut short
  EXPECT_EQ(FindChunkTag(buf, 1000, "PLUT"), 2);  // never past the buffer
  std::array<uint8_t, 16> odd{};
  std::memcpy(odd.data() + 6, "PDAT", 4);
  EXPECT_EQ(FindChunkTag(odd, 16, "PDAT"), -1);
  std::array<uint8_t, 7> seven{'P', 'D', 'A', 'T', 'P', 'D', 'A'};
  EXPECT_EQ(FindChunkTag(seven, 7, "PDAT"), 0);
}

TEST(PictureBuffer, FreeTwiceAndAllocationLimits) {
  PictureBuffer pic;
  CelState cel;
  FreePicture(pic, cel);
  pic.PictureWidth = 3;
  pic.PictureHeight = 2;
  ASSERT_TRUE(AllocatePicture(pic));
  EXPECT_EQ(pic.Pixels().size(), 6u);
  FreePicture(pic, cel);
  FreePicture(pic, cel);
  EXPECT_EQ(pic.PicturePixels, nullptr);
  EXPECT_EQ(cel.CelData, nullptr);
  pic.PictureWidth = -1;
  EXPECT_FALSE(AllocatePicture(pic));
  // The product is about 2^62 pixels, which a 32-bit multiplication would wrap to a small number.
  pic.PictureWidth = 0x7FFFFFFF;
  pic.PictureHeight = 0x7FFFFFFF;
  EXPECT_FALSE(AllocatePicture(pic));
  EXPECT_EQ(pic.PicturePixels, nullptr);
}

}  // namespace
}  // namespace qm::still
