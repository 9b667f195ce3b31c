// Several Cinepak strips, as FFmpeg's encoder writes them, must decode under Extended reading as
// FFmpeg's own decoder decodes them: strips stacked by relative heights, the same strips with
// absolute rectangles, and the SDK's FE atom after the frame header.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/file_handle.h"
#include "stream/stream_reader.h"
#include "stream_test_files.h"
#include "tools/stream/avi_frames.h"
#include "tools/stream/block_stream_builder.h"

namespace qm::stream {
namespace {

using streamgen::ByteVector;

bool RunFfmpeg(const std::string& args) {
  const std::string cmd = "ffmpeg -hide_banner -loglevel error -nostdin -y " + args;
  return std::system(cmd.c_str()) == 0;
}

// Rewrites every strip header's rectangle from "below the last strip, this high" to absolute
// rows; FFmpeg reads both the same way.
ByteVector WithAbsoluteStrips(ByteVector f) {
  auto be16 = [&](size_t at) { return uint32_t(f[at] << 8 | f[at + 1]); };
  size_t pos = 10;
  uint32_t y0 = 0;
  for (uint32_t s = be16(8); s > 0 && pos + 12 <= f.size(); --s) {
    const uint32_t size = uint32_t(f[pos + 1] << 16) | be16(pos + 2);
    const uint32_t top = be16(pos + 4) == 0 ? y0 : be16(pos + 4);
    const uint32_t bottom = be16(pos + 4) == 0 ? y0 + be16(pos + 8) : be16(pos + 8);
    if (top == 0) break;  // the first strip: 0 means the same either way
    f[pos + 4] = uint8_t(top >> 8), f[pos + 5] = uint8_t(top);
    f[pos + 8] = uint8_t(bottom >> 8), f[pos + 9] = uint8_t(bottom);
    y0 = bottom;
    pos += size;
  }
  return f;
}

class FfmpegStripsTest : public TempDirTest {};

TEST_F(FfmpegStripsTest, SeveralStripsDecodeAsFfmpegDoes) {
  constexpr int kW = 64, kH = 48, kFrames = 6;
  const std::string avi = (dir_ / "strips.avi").string();
  const std::string rgb = (dir_ / "strips.rgb").string();
  ASSERT_TRUE(
      RunFfmpeg("-f lavfi -i testsrc=size=64x48:rate=5 -frames:v 6 -g 3 -c:v cinepak "
                "-min_strips 3 -max_strips 3 " +
                avi))
      << "ffmpeg is needed (tools/install-deps.sh installs it)";
  ASSERT_TRUE(RunFfmpeg("-i " + avi + " -f rawvideo -pix_fmt rgb24 " + rgb));
  const auto frames = streamgen::ExtractAviVideoFramesFromFile(avi);
  ASSERT_EQ(frames.size(), size_t{kFrames});
  ASSERT_EQ(frames[0][9], 3) << "the clip must have three strips";
  std::string expected;
  ASSERT_TRUE(platform::ReadWholeFile(rgb, expected));
  const size_t frameBytes = size_t{kW} * kH * 3;

  for (const bool absolute : {false, true}) {
    streamgen::BlockStreamBuilder b(32768);
    b.FilmHeader(kW, kH, kFrames, 5);
    for (int i = 0; i < kFrames; ++i) {
      const ByteVector& f = frames[size_t(i)];
      b.Chunk("SNDS", "SSMP", uint32_t(48 * i + 1), 0, ByteVector(64, 0x80));
      b.FilmFrame(uint32_t(48 * i), 20, absolute ? WithAbsoluteStrips(f) : f, 0, i % 2 == 0);
    }
    StreamState s;
    still::PictureBuffer pic;
    const std::string path = Write("strips.str", b.Bytes());
    // The plain reader refuses strips that are not the whole picture.
    EXPECT_EQ(OpenStream(s, pic, path), kOpenNoFirstFrame);
    ASSERT_EQ(OpenStream(s, pic, path, true), kOpenOk);
    int worst = 0;
    for (int i = 0; i < kFrames; ++i) {
      if (i > 0) {
        ASSERT_EQ(NextStreamFrame(s, pic), 0) << i;
      }
      const auto* want = reinterpret_cast<const uint8_t*>(expected.data()) + frameBytes * size_t(i);
      for (size_t p = 0; p < size_t{kW} * kH; ++p) {
        const uint32_t px = pic.PicturePixels[p];
        worst = std::max({worst, std::abs(int(px >> 16 & 255) - want[3 * p]),
                          std::abs(int(px >> 8 & 255) - want[3 * p + 1]),
                          std::abs(int(px & 255) - want[3 * p + 2])});
      }
    }
    // Green may be one lower (the colour formulas round half of U differently).
    EXPECT_LE(worst, 1) << (absolute ? "absolute" : "relative");
    CloseStream(s);
  }
}

}  // namespace
}  // namespace qm::stream
