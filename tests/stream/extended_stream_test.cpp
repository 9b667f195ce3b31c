// Extended reading of streams: the robust walk finds a real layout's frames, the stream clock
// times them, and the index makes a step cost the same whatever lies between frames.

#include <gtest/gtest.h>

#include "real_stream_fixture.h"
#include "stream/stream_clock.h"
#include "stream/stream_reader.h"
#include "stream_test_files.h"
#include "tools/stream/block_stream_builder.h"

namespace qm::stream {
namespace {

using streamgen::ByteVector;

uint32_t Grey(uint8_t y) { return y * 65793u; }

class ExtendedStreamTest : public TempDirTest {
 protected:
  StreamState s_;
  still::PictureBuffer pic_;
};

TEST_F(ExtendedStreamTest, RealLayoutStepsItsFilmByTheClockUpToTheLoop) {
  const std::string path = Write("real.str", testing::RealStream().Bytes());
  // The plain walk reads the bare FILL tag's "size" (the next tag) and stops: one frame.
  ASSERT_EQ(OpenStream(s_, pic_, path), kOpenOk);
  EXPECT_EQ(CountFrameChunks(s_), 1);
  EXPECT_EQ(s_.FrameTicks, 20);

  ASSERT_EQ(OpenStream(s_, pic_, path, true), kOpenOk);
  EXPECT_EQ(CountFrameChunks(s_), 3);  // the frame behind the GOTO is not the film's
  EXPECT_EQ(pic_.PicturePixels[0], Grey(10));
  // 8 ticks of the 240 Hz clock are 3.33 timer ticks: 3, 4, 3, ... keep the film's true speed.
  std::vector<int32_t> ticks{s_.FrameTicks};
  std::vector<int32_t> results;
  std::vector<uint32_t> pixels;
  for (int i = 0; i < 5; ++i) {
    results.push_back(NextStreamFrame(s_, pic_));
    pixels.push_back(pic_.PicturePixels[0]);
    if (results.back() == 0) ticks.push_back(s_.FrameTicks);
  }
  EXPECT_EQ(results, (std::vector<int32_t>{0, 0, kNextNotFrame, 0, 0}));
  EXPECT_EQ(pixels, (std::vector<uint32_t>{Grey(20), Grey(30), Grey(30), Grey(10), Grey(20)}));
  EXPECT_EQ(ticks, (std::vector<int32_t>{3, 4, 3, 3, 4}));
}

TEST_F(ExtendedStreamTest, FrameTimesFromChunkTimesElseFromDurations) {
  auto film = [](std::vector<uint32_t> times, uint32_t duration) {
    std::vector<FilmChunk> c{{0, 44, 0, 0, ChunkTag("FHDR")}};
    for (uint32_t t : times) c.push_back({0, 64, t, duration, ChunkTag("FRME")});
    return c;
  };
  auto clock = film({0, 8, 16, 40}, 20);
  const FilmTiming t = TimeFilm(clock);
  EXPECT_EQ(t.Source, FrameTiming::ChunkTimes);
  const auto starts = FrameStartsMs(clock, t);
  ASSERT_EQ(starts.size(), 4u);
  EXPECT_NEAR(starts[1], 33.33, 0.01);
  EXPECT_NEAR(starts[2], 66.67, 0.01);
  EXPECT_NEAR(starts[3], 166.67, 0.01);
  EXPECT_NEAR(t.DurationMs, (40 + 8) * 1000.0 / 240, 0.01);  // the last lasts the median spacing
  EXPECT_DOUBLE_EQ(t.Fps, 30);

  for (auto times : {std::vector<uint32_t>{0, 0, 0}, std::vector<uint32_t>{16, 8, 24}}) {
    auto none = film(times, 5);
    const FilmTiming d = TimeFilm(none);
    EXPECT_EQ(d.Source, FrameTiming::FrameDurations);
    EXPECT_EQ(FrameStartsMs(none, d), (std::vector<double>{0, 50, 100}));
    EXPECT_EQ(none[1].ClockTicks, 0u);
  }
}

TEST_F(ExtendedStreamTest, AStepCostsTheSameWhateverLiesBetweenFrames) {
  // 200 000 tiny chunks between the frames: the index is made once at opening, and a step then
  // reads only its frame (at most a seek and a read), wrapping included.
  for (const bool extended : {false, true}) {
    streamgen::BlockStreamBuilder b(32768);
    b.FilmHeader(8, 4, 2, 30).FilmFrame(0, 3, testing::GreyFrame(10));
    ByteVector tiny;
    for (int i = 0; i < 200000; ++i) {
      streamgen::PutTag(tiny, "CTRL");
      streamgen::PutBE32(tiny, 8);
    }
    b.Raw(tiny).FilmFrame(8, 3, testing::GreyFrame(20));
    ASSERT_EQ(OpenStream(s_, pic_, Write("tiny.str", b.Bytes()), extended), kOpenOk);
    ASSERT_EQ(CountFrameChunks(s_), 2) << extended;
    const uint64_t before = s_.StreamHandle.Calls();
    for (int i = 0; i < 50; ++i) {
      const int32_t r = NextStreamFrame(s_, pic_);
      ASSERT_EQ(r, i % 3 == 1 ? kNextNotFrame : kNextOk) << i;
    }
    EXPECT_LE(s_.StreamHandle.Calls() - before, 100u) << extended;
    CloseStream(s_);
  }
}

}  // namespace
}  // namespace qm::stream
