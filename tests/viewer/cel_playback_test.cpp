/*
 * Glues three cels into one file, opens it as a list of frames and drives it by hand with
 * StepCelFrame and by time with CelPlaybackTick. The picture's width, 2, 3 or 4, tells which cel
 * is shown. Stepping wraps around, while playing stops on the last cel.
 */
#include "viewer/cel_playback.h"

#include <gtest/gtest.h>

#include "tests/viewer/viewer_fixtures.h"
#include "viewer/viewer_state.h"

namespace qm::viewer {
namespace {

using testing::Bytes;

// Three one-colour cels of different sizes glued together, with an ANIM chunk giving rate
// `rate` (none when 0).
Bytes ThreeCels(uint32_t rate) {
  Bytes file;
  if (rate != 0) {
    stillgen::PutTag(file, "ANIM");
    // 8 bytes of tag and size and six words of 4 bytes make 32.
    stillgen::PutBE32(file, 32);
    for (uint32_t w : {0u, 1u, 3u, rate, 0u, 0u}) stillgen::PutBE32(file, w);
  }
  for (int i = 0; i < 3; ++i) {
    stillgen::CelPicture p;
    p.width = 2 + i;
    p.height = 1 + i;
    p.bpp = 16;
    p.coded = false;
    p.values.assign(static_cast<size_t>(p.width * p.height), 0x0401 << i);
    const Bytes cel = stillgen::BuildCel(p);
    file.insert(file.end(), cel.begin(), cel.end());
  }
  return file;
}

TEST(CelPlayback, StepsWrapAroundAndPlayStopsOnTheLastCel) {
  testing::TempDir dir;
  ViewerState v;
  ASSERT_TRUE(OpenCelFrames(v, dir.Write("three.cel", ThreeCels(0))));
  std::vector<int32_t> widths;
  for (int i = 0; i < 4; ++i) {
    ASSERT_EQ(StepCelFrame(v), 0);
    widths.push_back(v.picture.PictureWidth);
  }
  EXPECT_EQ(widths, (std::vector<int32_t>{3, 4, 2, 3}));

  // At 4/60 s a cel, 7 ticks of 10 ms each; from the second cel the third is the last.
  ASSERT_EQ(CelFrameTicks(v.cels.list), 7);
  PlayCelFrames(v);
  int ticks = 0;
  while (!CelPlaybackTick(v)) ASSERT_LT(++ticks, 100);
  // Six ticks pass without a change and the seventh shows the third cel.
  EXPECT_EQ(ticks, 6);
  EXPECT_EQ(v.picture.PictureWidth, 4);
  EXPECT_FALSE(v.cels.playing);
  // Twenty ticks are more than two cel times of 7, so playing on would show here.
  for (int i = 0; i < 20; ++i) EXPECT_FALSE(CelPlaybackTick(v));
}

TEST(CelPlayback, TheAnimRateTimesTheCelsAndOneCelIsNoFilm) {
  testing::TempDir dir;
  ViewerState v;
  ASSERT_TRUE(OpenCelFrames(v, dir.Write("anim.cel", ThreeCels(31))));
  EXPECT_EQ(CelFrameTicks(v.cels.list), 52);  // 31/60 s = 516.7 ms

  stillgen::CelPicture one;
  one.width = one.height = 1;
  one.bpp = 16;
  one.coded = false;
  one.values = {1};
  // `v` still holds the three cels; the refused file must not leave them open.
  EXPECT_FALSE(OpenCelFrames(v, dir.Write("one.cel", stillgen::BuildCel(one))));
  EXPECT_FALSE(CelFramesOpen(v));
  EXPECT_NE(StepCelFrame(v), 0);
  PlayCelFrames(v);
  EXPECT_FALSE(CelPlaybackTick(v));
}

}  // namespace
}  // namespace qm::viewer
