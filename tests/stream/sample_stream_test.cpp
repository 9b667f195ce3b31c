// The stream sample shipped with the viewer plays through and wraps like any film.

#include <gtest/gtest.h>

#include "stream/stream_info.h"
#include "stream/stream_reader.h"

namespace qm::stream {
namespace {

TEST(SampleStream, PlaysThroughAndWraps) {
  const std::string path = QM_SAMPLES_DIR "/mandelbrot-zoom.str";
  StreamInfo info;
  ASSERT_EQ(DescribeStream(path, info), 0);
  ASSERT_EQ(info.Frames.size(), static_cast<size_t>(info.FrameCount));
  EXPECT_GT(info.ChunkKinds.size(), 3u);  // sound and control chunks between the frames

  StreamState s;
  still::PictureBuffer pic;
  ASSERT_EQ(OpenStream(s, pic, path), 0);
  EXPECT_EQ(pic.PictureWidth, info.Width);
  const std::vector<uint32_t> first(pic.PicturePixels.get(),
                                    pic.PicturePixels.get() + pic.PixelCount);
  for (int i = 1; i < info.FrameCount; ++i) ASSERT_EQ(NextStreamFrame(s, pic), 0) << i;
  EXPECT_EQ(NextStreamFrame(s, pic), kNextNotFrame);
  ASSERT_EQ(NextStreamFrame(s, pic), 0);
  EXPECT_TRUE(std::equal(first.begin(), first.end(), pic.PicturePixels.get()));
  CloseStream(s);
}

}  // namespace
}  // namespace qm::stream
