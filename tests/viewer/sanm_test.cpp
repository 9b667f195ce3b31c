// Streamed cel animations (SANM) under Extended reading: the first cel shows on selection, ">"
// steps and "->" plays the cels at their stream-clock times, `info` says what they are.

#include <gtest/gtest.h>

#include "stream/sanm_cels.h"
#include "stream/stream_index.h"
#include "stream/stream_reader.h"
#include "tests/viewer/viewer_fixtures.h"
#include "viewer/cel_playback.h"
#include "viewer/display_file.h"
#include "viewer/viewer_state.h"

namespace qm::viewer {
namespace {

using Pixels = std::vector<uint32_t>;

Pixels Shown(const ViewerState& v) {
  const auto p = v.picture.Pixels();
  return Pixels(p.begin(), p.end());
}

// Each cel as the cel reader shows it from a file of its own (the last with the third's
// palette, which the stream carries to it).
std::vector<Pixels> CelsAlone(const testing::TempDir& dir) {
  std::vector<testing::Bytes> files = testing::SanmCelFiles();
  std::vector<Pixels> out;
  for (size_t i = 0; i < files.size(); ++i) {
    ViewerState v;
    v.extended = true;
    ScreenBitmap shownBitmap, frame;
    const std::string path = dir.Write("cel" + std::to_string(i) + ".cel", files[i]);
    EXPECT_EQ(DisplayFile(v, path, shownBitmap, frame), kDisplayShown) << i;
    out.push_back(Shown(v));
  }
  return out;
}

TEST(Sanm, FirstCelShowsThenStepsAndPlaysAtTheStreamClock) {
  testing::TempDir dir;
  const std::vector<Pixels> alone = CelsAlone(dir);
  const std::string path = dir.Write("anim.str", testing::SanmStream());
  ViewerState v;
  v.extended = true;
  ScreenBitmap shownBitmap, frame;
  DisplayTrace t;
  ASSERT_EQ(DisplayFile(v, path, shownBitmap, frame, &t), kDisplayShown);
  EXPECT_STREQ(t.shownBy->name, "SANM cels");
  EXPECT_EQ(t.Code("stream"), stream::kOpenNoFilmChunk);  // the film reader went first
  ASSERT_TRUE(CelFramesOpen(v));
  ASSERT_EQ(v.cels.list.frames.size(), 4u);  // not the frame behind the GOTO
  EXPECT_EQ(Shown(v), alone[0]);
  EXPECT_EQ(shownBitmap.Width, 2);
  // ">" through the four cels and back to the first: each as its own cel file shows it (a new
  // ACCB changes the size and depth; the fourth draws with the PLUT the third brought).
  for (size_t i : {1, 2, 3, 0}) {
    ASSERT_EQ(StepCelFrame(v), 0) << i;
    EXPECT_EQ(Shown(v), alone[i]) << i;
  }

  // 48 ticks of 1/240 s are 20 timer ticks of 10 ms; playing stops on the last cel.
  PlayCelFrames(v);
  std::vector<int> waits;
  while (v.cels.playing) {
    int ticks = 1;
    while (!CelPlaybackTick(v)) ASSERT_LT(++ticks, 1000);
    waits.push_back(ticks);
  }
  EXPECT_EQ(waits, (std::vector<int>{20, 20, 20}));
  EXPECT_EQ(v.cels.index, 3u);
}

TEST(Sanm, InfoSaysWhatItIsAndTheSwitchOffGivesTheHint) {
  testing::TempDir dir;
  const std::string path = dir.Write("anim.str", testing::SanmStream());
  ViewerState off;
  ScreenBitmap shownBitmap, frame;
  DisplayTrace t;
  EXPECT_EQ(DisplayFile(off, path, shownBitmap, frame, &t), kDisplayNotShown);
  ASSERT_NE(t.extendedHint, nullptr);
  EXPECT_STREQ(t.extendedHint, "read its cel animation (SANM)");

  ViewerState on;
  on.extended = true;
  const DisplayTrace c = CheckFile(on, path);
  EXPECT_EQ(c.shown, ShownKind::Cel);
  EXPECT_EQ(c.description,
            "stream, SANM cel animation: 4 cels on channel 1 (of 2 animation channels), the "
            "header says 1, timed by the stream clock: 5 cels per second (48 ticks of 1/240 s "
            "apart), 0.80 s; the first: 2 x 2, 16 bits per pixel");
}

TEST(Sanm, TimingFallsBackAndFramesWithoutACcbShowNothing) {
  const std::vector<testing::Bytes> files = testing::SanmCelFiles();
  const testing::CelParts cel = testing::SplitCel(files[0]);
  struct Case {
    std::vector<uint32_t> times, durations;
    uint32_t rate;
    stream::SanmTiming timing;
    uint32_t ticks;
  };
  for (const Case& k : {Case{{0, 0, 0}, {48, 48, 48}, 0, stream::SanmTiming::FrameDurations, 48},
                        Case{{0, 0, 0}, {0, 0, 0}, 12, stream::SanmTiming::HeaderRate, 20},
                        Case{{0, 0, 0}, {0, 0, 0}, 0, stream::SanmTiming::Fixed15, 16},
                        Case{{10, 18, 26}, {0, 0, 0}, 0, stream::SanmTiming::ChunkTimes, 8}}) {
    streamgen::BlockStreamBuilder b(4096, false);
    b.SanmHeader(3, k.rate).SanmCcb(0, cel.ccb);
    for (size_t i = 0; i < 3; ++i) b.SanmFrame(k.times[i], k.durations[i], cel.pdat);
    testing::TempDir dir;
    stream::StreamFile file;
    ASSERT_TRUE(file.Open(dir.Write("t.str", b.Bytes())));
    stream::StreamIndex walked;
    stream::IndexStream(file, walked);
    stream::SanmCels s;
    ASSERT_EQ(stream::ReadSanmCels(file, walked.Chunks, s), stream::kSanmRead);
    EXPECT_EQ(s.Timing, k.timing);
    EXPECT_EQ(s.Ticks, std::vector<uint32_t>(3, k.ticks));
  }

  // Frames but no ACCB to draw them with: nothing shows, and the reason is said.
  streamgen::BlockStreamBuilder b(4096);
  b.SanmHeader(2, 5).SanmFrame(0, 48, cel.pdat).SanmFrame(48, 48, cel.pdat);
  testing::TempDir dir;
  ViewerState v;
  v.extended = true;
  ScreenBitmap shownBitmap, frame;
  DisplayTrace t;
  EXPECT_EQ(DisplayFile(v, dir.Write("noccb.str", b.Bytes()), shownBitmap, frame, &t),
            kDisplayNotShown);
  EXPECT_EQ(t.Code("sanm"), stream::kSanmNoCels);
}

}  // namespace
}  // namespace qm::viewer
