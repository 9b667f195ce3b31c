#include "platform/be_bytes.h"

#include <gtest/gtest.h>

#include <array>

namespace qm::platform {
namespace {

TEST(BeBytes, BigEndianReadsAndSlack) {
  const std::array<uint8_t, 6> b{0x80, 0x01, 0xFF, 0xFF, 0xFF, 0xFE};
  EXPECT_EQ(Be16(b, 0), 32769);
  EXPECT_EQ(BeS32(b, 2), -2);
  EXPECT_EQ(Be32(b, 2), 0xFFFFFFFEu);
  const std::array<uint8_t, 4> eighty{0, 0, 0, 0x50};
  EXPECT_EQ(BeS32(eighty, 0), 80);
  // Past the end reads as the zeroed slack after a file's data would.
  EXPECT_EQ(BeS32(b, 4), static_cast<int32_t>(0xFFFE0000u));
  EXPECT_EQ(Be16(b, 100), 0);
  EXPECT_EQ(Be32(b, SIZE_MAX), 0u);  // an offset near the top of size_t does not wrap
  EXPECT_EQ(Be16(b, SIZE_MAX), 0);
}

}  // namespace
}  // namespace qm::platform
