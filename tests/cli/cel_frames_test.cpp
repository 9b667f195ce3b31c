// frames -x on a file of several cels: every cel written once, as convert writes a picture.

#include <gtest/gtest.h>

#include <filesystem>

#include "cli_run.h"
#include "tests/viewer/viewer_fixtures.h"
#include "tools/still/cel_builder.h"

namespace qm::cli {
namespace {

TEST(CelFramesCommand, WritesEveryCelWithTheSwitchAndOnlyTheStreamPathWithout) {
  viewer::testing::TempDir dir;
  viewer::testing::Bytes file;
  for (int i = 0; i < 3; ++i) {
    stillgen::CelPicture p;
    p.width = 2 + i;
    p.height = 1;
    p.bpp = 16;
    p.coded = false;
    p.values.assign(static_cast<size_t>(p.width), 0x0421 * (i + 1));
    const auto cel = stillgen::BuildCel(p);
    file.insert(file.end(), cel.begin(), cel.end());
  }
  const std::string cels = dir.Write("three.cel", file);
  const CliRun r = Cli({"frames", "-x", "-o", dir.File("out"), cels});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "0 0\n1 0\n2 0\n");
  for (const char* name : {"frame_0000.bmp", "frame_0001.bmp", "frame_0002.bmp"}) {
    EXPECT_TRUE(std::filesystem::exists(dir.File("out/") + name)) << name;
  }
  EXPECT_EQ(Cli({"frames", "-x", "-n", "4", "--format", "none", cels}).out,
            "0 0\n1 0\n2 0\n3 0\n4 0\n");
  // Without the switch the file is not a stream, as before.
  EXPECT_EQ(Cli({"frames", "--format", "none", cels}).status, 1);
  // convert writes the first cel either way.
  const CliRun c = Cli({"convert", "-x", "-o", dir.File("first.bmp"), cels});
  EXPECT_EQ(c.status, 0) << c.err;
}

TEST(CelFramesCommand, ACelAnimationInAStreamStepsLikeAFileOfCels) {
  viewer::testing::TempDir dir;
  const std::string anim = dir.Write("anim.str", viewer::testing::SanmStream());
  const CliRun r = Cli({"frames", "-x", "-o", dir.File("out"), anim});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "0 0\n1 0\n2 0\n3 0\n");
  EXPECT_TRUE(std::filesystem::exists(dir.File("out/frame_0003.bmp")));
  EXPECT_FALSE(std::filesystem::exists(dir.File("out/frame_0004.bmp")));
  const CliRun info = Cli({"info", "-x", anim});
  EXPECT_NE(info.out.find("SANM cel animation: 4 cels on channel 1"), std::string::npos)
      << info.out;
  EXPECT_EQ(Cli({"info", "--json", "-x", anim}).out,
            "{\"file\": \"" + anim +
                "\", \"kind\": \"stream\", \"width\": 2, \"height\": 2, \"depth\": 16, "
                "\"frames\": 4, \"duration_ms\": 800, \"fps\": 5, \"audio\": null}\n");
  const CliRun first = Cli({"convert", "-x", "-o", dir.File("first.bmp"), anim});
  EXPECT_EQ(first.status, 0) << first.err;
  // Without the switch: not a stream the plain reader reads, and the hint says why.
  const CliRun off = Cli({"frames", "--format", "none", anim});
  EXPECT_EQ(off.status, 1);
}

}  // namespace
}  // namespace qm::cli
