// The two copy rules from the picture buffer to the screen bitmaps.

#include "viewer/picture_copy.h"

#include <gtest/gtest.h>

namespace qm::viewer {
namespace {

still::PictureBuffer Picture(std::vector<uint32_t> words, int32_t w, int32_t h) {
  still::PictureBuffer p;
  p.PictureWidth = w;
  p.PictureHeight = h;
  EXPECT_TRUE(still::AllocatePicture(p));
  std::copy(words.begin(), words.end(), p.PicturePixels.get());
  return p;
}

TEST(PictureCopy, StillExchangesBytesZeroAndTwoStreamKeepsThemFourthByteKept) {
  // Bytes 0x33, 0x22, 0x11, 0x00 in memory order, and the same with a fourth byte of 0xFF.
  auto p = Picture({0x00112233u, 0xFF112233u}, 2, 1);
  ScreenBitmap still, stream;
  CopyShownPicture(p, still);
  p.Channels = still::ChannelOrder::RedHigh;
  CopyShownPicture(p, stream);
  EXPECT_EQ(still.Words, (std::vector<uint32_t>{0x00332211u, 0xFF332211u}));
  EXPECT_EQ(stream.Words, (std::vector<uint32_t>{0x00112233u, 0xFF112233u}));
}

TEST(PictureCopy, PlaybackFrameCopyClearsTheFourthByteAndRefillsAnEmptiedBitmap) {
  const auto p = Picture({0xAB112233u, 0xFF000001u, 0x00FFFFFFu, 0x12345678u}, 2, 2);
  ScreenBitmap frame;  // 0 x 0, as after the list was re-read
  CopyStreamFrame(p, frame);
  EXPECT_EQ(frame.Width, 2);
  EXPECT_EQ(frame.Height, 2);
  EXPECT_EQ(frame.Words,
            (std::vector<uint32_t>{0x00112233u, 0x00000001u, 0x00FFFFFFu, 0x00345678u}));
}

}  // namespace
}  // namespace qm::viewer
