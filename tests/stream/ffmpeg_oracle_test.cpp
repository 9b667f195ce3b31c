// Clips made by FFmpeg's Cinepak encoder, wrapped into stream files, must decode as FFmpeg's own
// decoder decodes them, up to the rounding of green that the two colour formulas differ in.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "platform/file_handle.h"
#include "stream/cinepak_decoder.h"
#include "stream/stream_reader.h"
#include "stream_test_files.h"
#include "tools/stream/avi_frames.h"
#include "tools/stream/stream_builder.h"

namespace qm::stream {
namespace {

struct Clip {
  const char* name;
  const char* source;  // an FFmpeg lavfi source with its fixed options
  int width, height, frames, gop;
  const char* pixFmt;
  std::set<int> chunkIds;  // what the clip must exercise
};

void PrintTo(const Clip& c, std::ostream* os) { *os << c.name; }

// Every chunk id inside the strips of a frame.
void CollectChunkIds(std::span<const uint8_t> f, std::set<int>& ids) {
  auto be16 = [&](size_t at) { return at + 2 <= f.size() ? (f[at] << 8 | f[at + 1]) : 0; };
  size_t pos = 10;
  for (int s = be16(8); s > 0 && pos + 12 <= f.size(); --s) {
    const size_t end = pos + static_cast<size_t>(be16(pos + 2));
    for (size_t q = pos + 12; q + 4 <= end && be16(q + 2) >= 4;
         q += static_cast<size_t>(be16(q + 2))) {
      ids.insert(be16(q));
    }
    if (end <= pos) break;
    pos = end;
  }
}

class FfmpegOracleTest : public TempDirTest, public ::testing::WithParamInterface<Clip> {
 protected:
  bool Run(const std::string& args) {
    const std::string cmd = "ffmpeg -hide_banner -loglevel error -nostdin -y " + args;
    return std::system(cmd.c_str()) == 0;
  }
};

TEST_P(FfmpegOracleTest, DecodesAsFfmpegDoes) {
  const Clip& c = GetParam();
  const std::string avi = (dir_ / "clip.avi").string();
  const std::string rgb = (dir_ / "clip.rgb").string();
  const std::string size = std::to_string(c.width) + "x" + std::to_string(c.height);
  ASSERT_TRUE(Run(std::string("-f lavfi -i ") + c.source + ":size=" + size + ":rate=10 -frames:v " +
                  std::to_string(c.frames) + " -g " + std::to_string(c.gop) + " -pix_fmt " +
                  c.pixFmt + " -c:v cinepak -max_strips 1 " + avi))
      << "ffmpeg is needed (tools/install-deps.sh installs it)";
  ASSERT_TRUE(Run("-i " + avi + " -f rawvideo -pix_fmt rgb24 " + rgb));
  const auto frames = streamgen::ExtractAviVideoFramesFromFile(avi);
  ASSERT_EQ(frames.size(), static_cast<size_t>(c.frames));
  std::string expected;
  ASSERT_TRUE(platform::ReadWholeFile(rgb, expected));
  const size_t frameBytes = size_t(c.width) * c.height * 3;
  ASSERT_EQ(expected.size(), frameBytes * frames.size());

  std::set<int> ids;
  streamgen::StreamBuilder b;
  b.FilmHeader(c.width, c.height, c.frames);
  for (const auto& f : frames) {
    CollectChunkIds(f, ids);
    b.Chunk("SNDS", streamgen::ByteVector(64, 0x80)).FilmFrame(6, f);
  }
  for (int id : c.chunkIds) EXPECT_TRUE(ids.count(id)) << std::hex << id;

  StreamState s;
  still::PictureBuffer pic;
  ASSERT_EQ(OpenStream(s, pic, Write("clip.str", b.Bytes())), kOpenOk);
  int greenLow = 0, greenHigh = 0, otherMax = 0;
  size_t greenOff = 0, mode24Off = 0;
  // The same frames decoded alone in the 24-bit mode must give the same colours.
  auto ctx24 = CreateCinepakContext();
  std::vector<uint8_t> pic24(size_t(c.width) * c.height * 3);
  auto decode24 = [&](int frame) {
    const auto& f = frames[size_t(frame)];
    ASSERT_EQ(DecodeCinepakFrame(*ctx24, f, int32_t(f.size()), pic24, uint32_t(c.width),
                                 uint32_t(c.height), 24),
              0);
  };
  auto compare = [&](int frame) {
    const auto* want =
        reinterpret_cast<const uint8_t*>(expected.data()) + frameBytes * size_t(frame);
    for (size_t i = 0; i < size_t(c.width) * c.height; ++i) {
      const uint32_t p = pic.PicturePixels[i];
      const int dr = int(p >> 16 & 255) - want[3 * i];
      const int dg = int(p >> 8 & 255) - want[3 * i + 1];
      const int db = int(p & 255) - want[3 * i + 2];
      otherMax = std::max({otherMax, std::abs(dr), std::abs(db), int(p >> 24)});
      greenLow = std::min(greenLow, dg);
      greenHigh = std::max(greenHigh, dg);
      greenOff += dg != 0;
      mode24Off += pic24[3 * i] != (p & 255) || pic24[3 * i + 1] != (p >> 8 & 255) ||
                   pic24[3 * i + 2] != (p >> 16 & 255);
    }
  };
  decode24(0);
  compare(0);
  for (int f = 1; f < c.frames; ++f) {
    ASSERT_EQ(NextStreamFrame(s, pic), 0) << f;
    decode24(f);
    compare(f);
  }
  // Past the last frame: the film header once, then the first frame (a key frame) again.
  EXPECT_EQ(NextStreamFrame(s, pic), kNextNotFrame);
  ASSERT_EQ(NextStreamFrame(s, pic), 0);
  decode24(0);
  compare(0);
  CloseStream(s);

  // Red, blue and the fourth byte are exact. Green takes minus half of U rounded down here and
  // rounded toward zero in FFmpeg: for odd positive U ours is one lower, never otherwise.
  EXPECT_EQ(otherMax, 0);
  EXPECT_EQ(mode24Off, 0u);
  EXPECT_GE(greenLow, -1);
  EXPECT_EQ(greenHigh, 0);
  if (std::string(c.pixFmt) == "gray") {
    EXPECT_EQ(greenOff, 0u);
  }
  std::printf("[ %s ] green off by one in %zu of %zu pixels\n", c.name, greenOff,
              size_t(c.width) * c.height * size_t(c.frames + 1));
}

INSTANTIATE_TEST_SUITE_P(
    Clips, FfmpegOracleTest,
    ::testing::Values(
        Clip{"IntraAndInter",
             "testsrc=decimals=0",
             64,
             48,
             12,
             5,
             "rgb24",
             {0x2000, 0x2200, 0x3000, 0x3100}},
        Clip{"V1Only", "gradients=seed=7", 64, 48, 6, 3, "rgb24", {0x3200, 0x3100}},
        Clip{"Grey", "testsrc2=alpha=0", 40, 24, 8, 4, "gray", {0x2400, 0x2600, 0x3000, 0x3100}},
        Clip{"Full320x240", "mandelbrot=maxiter=100", 320, 240, 3, 2, "rgb24", {0x3000, 0x3100}}),
    [](const ::testing::TestParamInfo<Clip>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace qm::stream
