// `frames` on hostile streams: a film header that claims more frames than the file holds, and
// steps that fail, which must not look like success.

#include <gtest/gtest.h>

#include <filesystem>

#include "cli_run.h"
#include "tests/stream/real_stream_fixture.h"
#include "tests/viewer/viewer_fixtures.h"
#include "tools/stream/cinepak_frame_builder.h"
#include "tools/stream/stream_builder.h"

namespace qm::cli {
namespace {

using viewer::testing::GreyCinepakFrame;
using viewer::testing::TempDir;

size_t FilesIn(const std::string& dir) {
  size_t n = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir)) ++n;
  return n;
}

TEST(FramesCommand, WithoutCountStepsNoMoreThanTheFramesTheFileHolds) {
  TempDir dir;
  streamgen::StreamBuilder b;
  b.FilmHeader(8, 4, 0x7FFFFFFF);
  b.FilmFrame(3, GreyCinepakFrame(8, 4, 10)).FilmFrame(3, GreyCinepakFrame(8, 4, 20));
  const std::string s = dir.Write("huge.str", b.Bytes());
  const CliRun r = Cli({"frames", "-o", dir.File("out"), s});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "0 0\n1 0\n");
  EXPECT_EQ(FilesIn(dir.File("out")), 2u);
  // -n still steps as often as asked, round the film again.
  EXPECT_EQ(Cli({"frames", "-n", "4", "--format", "none", s}).out, "0 0\n1 0\n2 4\n3 0\n4 0\n");
}

TEST(FramesCommand, FailedStepsAreCountedNamedAndMakeTheStatusOne) {
  TempDir dir;
  // Frames after the first cannot be decoded: their strip is not the whole picture.
  streamgen::ByteVector bad = GreyCinepakFrame(8, 4, 30);
  bad[10 + 8] = 0;  // the strip's bottom word: 4 -> 0 (high byte is 0 already)
  bad[10 + 9] = 2;
  streamgen::StreamBuilder b;
  b.FilmHeader(8, 4, 6).FilmFrame(3, GreyCinepakFrame(8, 4, 10));
  for (int i = 0; i < 5; ++i) b.FilmFrame(3, bad);
  const std::string s = dir.Write("bad.str", b.Bytes());
  const CliRun r = Cli({"frames", "-n", "8", "-o", dir.File("out"), s});
  EXPECT_EQ(r.status, 1);
  // Steps 1-5 fail; step 6 meets the film header on the wrap, which is no failure; 7 and 8 show
  // the first frame again and then fail.
  EXPECT_EQ(r.out, "0 0\n1 8\n2 8\n3 8\n4 8\n5 8\n6 4\n7 0\n8 8\n");
  EXPECT_EQ(r.err, "quillmoor-cli: 6 of 8 steps failed: 1-5, 8\n");
  // Every step still has its frame file: what playback shows at that tick.
  EXPECT_EQ(FilesIn(dir.File("out")), 9u);

  // A clean film exits 0 and says nothing.
  const CliRun ok = Cli({"frames", "--format", "none",
                         dir.Write("ok.str", viewer::testing::GreyStream(8, 4, {1, 2}))});
  EXPECT_EQ(ok.status, 0);
  EXPECT_EQ(ok.err, "");
}

TEST(FramesCommand, ExtendedReadingWalksARealLayoutAndInfoTimesItByTheClock) {
  TempDir dir;
  const std::string s = dir.Write("real.str", stream::testing::RealStream().Bytes());
  // The plain walk stops at the bare FILL tag: one frame.
  EXPECT_EQ(Cli({"frames", "--format", "none", s}).out, "0 0\n");
  const CliRun x = Cli({"frames", "-x", "--format", "none", s});
  EXPECT_EQ(x.status, 0) << x.err;
  EXPECT_EQ(x.out, "0 0\n1 0\n2 0\n");

  const CliRun info = Cli({"info", "-x", s});
  EXPECT_EQ(info.status, 0) << info.err;
  EXPECT_NE(info.out.find("3 frame chunks (the film header says 3)"), std::string::npos)
      << info.out;
  EXPECT_NE(info.out.find("timed by the stream clock: 30 frames per second (8 ticks of 1/240 s "
                          "apart), 0.10 s"),
            std::string::npos)
      << info.out;
  EXPECT_EQ(Cli({"info", s}).out.find("stream clock"), std::string::npos);
}

}  // namespace
}  // namespace qm::cli
