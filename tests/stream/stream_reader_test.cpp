/*
 * Builds small films byte by byte, writes them to a temporary directory and runs them through
 * OpenStream, NextStreamFrame, CloseStream and DescribeStream. OpenStream already decodes the
 * first frame, so the first NextStreamFrame is expected to give the second. Frames are told apart
 * by a flat grey level in the first pixel and by their duration, read back from the stream state.
 * Broken films are checked for the result code and for what state and picture hold afterwards.
 */
#include "stream/stream_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "stream/stream_info.h"
#include "stream_test_files.h"
#include "tools/stream/cinepak_frame_builder.h"
#include "tools/stream/stream_builder.h"

namespace qm::stream {
namespace {

using streamgen::ByteVector;
using streamgen::CinepakFrameBuilder;
using streamgen::StreamBuilder;

constexpr uint16_t kW = 8, kH = 4;

// An 8 x 4 frame painted wholly in grey level `y`.
ByteVector TinyFrame(uint8_t y, uint16_t bottom = kH) {
  CinepakFrameBuilder f(kW, kH, 1);
  // Cinepak codes blocks of 4 x 4 pixels, so 8 x 4 takes two index bytes, both pointing at the
  // single codebook entry. A `bottom` of 0 makes a strip without height, which the decoder
  // refuses.
  f.Strip(0, 0, bottom, kW).Chunk(0x2600, streamgen::GreyEntry(y, y, y, y)).Chunk(0x3200, {0, 0});
  return f.Bytes();
}

// 65793 is 0x010101, so the level is copied into three colour bytes and the top byte stays 0: 10
// gives 0x0A0A0A.
uint32_t Grey(uint8_t y) { return y * 65793u; }

const ByteVector kSound(100, 0x55);

// A film of three frames with sound and control chunks between them.
StreamBuilder ThreeFrameFilm() {
  // Durations 6, 7, 8 go with greys 10, 20, 30. The last two frames touch while sound stands
  // before the first two, so a walk must both skip chunks and cope with none to skip.
  StreamBuilder b;
  b.Chunk("CTRL", ByteVector(16, 1)).FilmHeader(kW, kH, 3);
  b.Chunk("SNDS", kSound).FilmFrame(6, TinyFrame(10));
  b.Chunk("SNDS", kSound).FilmFrame(7, TinyFrame(20));
  b.FilmFrame(8, TinyFrame(30)).Chunk("SNDS", kSound);
  return b;
}

class StreamReaderTest : public TempDirTest {
 protected:
  int32_t Open(StreamBuilder& b) {
    return OpenStream(state_, picture_, Write("film.str", b.Bytes()));
  }
  uint32_t FirstPixel() const { return picture_.PicturePixels[0]; }
  StreamState state_;
  still::PictureBuffer picture_;
};

TEST_F(StreamReaderTest, HeaderAndFilmHeaderResults) {
  struct Case {
    const char* what;
    std::function<ByteVector()> make;
    int32_t result;
  };
  // Results rise from the file header (2, 3) through the search for the film header (4, 5) and its
  // fields (6) to the first frame (7) and the picture size (8).
  const Case cases[] = {
      {"two bytes",
       [] {
         return ByteVector{'S', 'H'};
       },
       2},
      {"other tag",
       [] {
         auto b = ThreeFrameFilm().Bytes();
         b[0] = 'X';
         return b;
       },
       2},
      {"version 3",
       [] { return StreamBuilder(3).FilmHeader(kW, kH, 1).FilmFrame(1, TinyFrame(1)).Bytes(); }, 3},
      {"first chunk at the end",
       [] {
         StreamBuilder b;
         b.SetFirstChunk(uint32_t(b.Offset()));
         return b.Bytes();
       },
       4},
      {"first chunk past the end",
       [] {
         StreamBuilder b;
         b.SetFirstChunk(5000);
         return b.Bytes();
       },
       4},
      {"size 0 before FILM",
       [] {
         StreamBuilder b;
         // A size of 0 gives the walk no way forward, so the film header behind this chunk is not
         // found and the result equals that for no FILM at all.
         b.Chunk("SNDS", kSound, 0).FilmHeader(kW, kH, 1);
         return b.Bytes();
       },
       4},
      {"no FILM at all",
       [] {
         StreamBuilder b;
         b.Chunk("SNDS", kSound);
         return b.Bytes();
       },
       4},
      {"FRME first",
       [] {
         StreamBuilder b;
         b.FilmFrame(1, TinyFrame(1));
         return b.Bytes();
       },
       5},
      {"word 20 not 0",
       [] {
         StreamBuilder b;
         b.FilmHeader(kW, kH, 1, "cvid", 1).FilmFrame(1, TinyFrame(1));
         return b.Bytes();
       },
       6},
      {"other codec",
       [] {
         StreamBuilder b;
         b.FilmHeader(kW, kH, 1, "rpza").FilmFrame(1, TinyFrame(1));
         return b.Bytes();
       },
       6},
      {"no frame",
       [] {
         StreamBuilder b;
         b.FilmHeader(kW, kH, 1);
         return b.Bytes();
       },
       7},
      {"strip does not match",
       [] {
         StreamBuilder b;
         // kH - 4 is 0, so the strip covers none of the film's 4 rows. A first frame that does not
         // decode gives the same result as a missing one.
         b.FilmHeader(kW, kH, 1).FilmFrame(1, TinyFrame(1, kH - 4));
         return b.Bytes();
       },
       7},
      {"negative width",
       [] {
         StreamBuilder b;
         b.FilmHeader(-8, kH, 1).FilmFrame(1, TinyFrame(1));
         return b.Bytes();
       },
       8},
      {"huge picture",
       [] {
         StreamBuilder b;
         // 65535 x 65535 is 4,294,836,225 pixels, which still fits 32 unsigned bits but not 32
         // signed ones, and would take about 16 GiB at four bytes each.
         b.FilmHeader(65535, 65535, 1).FilmFrame(1, TinyFrame(1));
         return b.Bytes();
       },
       8},
  };
  for (const auto& c : cases) {
    StreamState s;
    ResetStreamState(s);
    still::PictureBuffer pic;
    EXPECT_EQ(OpenStream(s, pic, Write("case.str", c.make())), c.result) << c.what;
    // A failed open must leave nothing half open: flag 0, file handle closed, and a step answered
    // with kNextNotOpen.
    EXPECT_EQ(s.StreamOpen, 0) << c.what;
    EXPECT_FALSE(s.StreamHandle.IsOpen()) << c.what;
    EXPECT_EQ(NextStreamFrame(s, pic), kNextNotOpen) << c.what;
  }
  StreamState s;
  still::PictureBuffer pic;
  EXPECT_EQ(OpenStream(s, pic, (dir_ / "missing.str").string()), kOpenCannotOpen);
  EXPECT_EQ(OpenStream(s, pic, dir_.string()), kOpenCannotOpen);
}

TEST_F(StreamReaderTest, OpenSizesPictureAndDecodesFirstFrame) {
  auto b = ThreeFrameFilm();
  ASSERT_EQ(Open(b), kOpenOk);
  EXPECT_EQ(state_.StreamOpen, 1);
  EXPECT_EQ(state_.StreamFrameCount, 3);
  EXPECT_EQ(state_.FrameTicks, 6);
  EXPECT_EQ(picture_.PictureWidth, kW);
  EXPECT_EQ(picture_.PictureHeight, kH);
  EXPECT_EQ(FirstPixel(), Grey(10));
  EXPECT_EQ(picture_.PicturePixels[kW * kH - 1], Grey(10));

  // A 320 x 240 film gets a picture of 320 pixels per row and 240 rows.
  StreamBuilder big;
  CinepakFrameBuilder empty(320, 240, 1);
  empty.Strip(0, 0, 240, 320);
  // The film announces 77 frames and holds one, so the count checked below can come only from the
  // film header.
  big.FilmHeader(320, 240, 77).FilmFrame(3, empty.Bytes());
  StreamState s;
  still::PictureBuffer pic;
  // The memory the picture takes over held another picture: a first frame that paints nothing
  // leaves it black.
  pic.SpareCount = 320 * 240;
  pic.SparePixels = std::make_unique<uint32_t[]>(pic.SpareCount);
  std::fill_n(pic.SparePixels.get(), pic.SpareCount, 0xFFFFFFFFu);
  ASSERT_EQ(OpenStream(s, pic, Write("big.str", big.Bytes())), kOpenOk);
  EXPECT_EQ(pic.PictureWidth, 320);
  EXPECT_EQ(pic.PictureHeight, 240);
  EXPECT_EQ(pic.PixelCount, 320u * 240u);
  EXPECT_EQ(s.StreamFrameCount, 77);
  EXPECT_TRUE(std::ranges::all_of(pic.Pixels(), [](uint32_t p) { return p == 0; }));
}

TEST_F(StreamReaderTest, WalkWrapsThroughFilmHeader) {
  auto b = ThreeFrameFilm();
  ASSERT_EQ(Open(b), kOpenOk);
  struct Step {
    int32_t result;
    uint8_t grey;
    int32_t ticks;
  };
  // After grey 30 the walk meets the end and starts over. The first FILM chunk it finds is the
  // film header, which is no frame: that call returns 4 and leaves picture and ticks alone. Going
  // round twice shows that the wrap lands in the same place.
  for (const Step& st : {Step{0, 20, 7}, Step{0, 30, 8}, Step{4, 30, 8}, Step{0, 10, 6},
                         Step{0, 20, 7}, Step{0, 30, 8}, Step{4, 30, 8}, Step{0, 10, 6}}) {
    EXPECT_EQ(NextStreamFrame(state_, picture_), st.result);
    EXPECT_EQ(FirstPixel(), Grey(st.grey));
    EXPECT_EQ(state_.FrameTicks, st.ticks);
  }
}

TEST_F(StreamReaderTest, OddFilmChunksCostOneCallEach) {
  StreamBuilder b;
  b.FilmHeader(kW, kH, 3).FilmFrame(1, TinyFrame(10));
  b.Film("XTRA", ByteVector(8, 0));
  b.FilmFrame(2, TinyFrame(20));
  ByteVector huge = TinyFrame(99);
  // 28 bytes of the chunk stand before the frame's data, so 999,973 bytes of data put it one byte
  // over the limit.
  huge.resize(1000001 - 28, 0);  // FILM chunk of 1,000,001 bytes
  b.FilmFrame(3, huge, int64_t(TinyFrame(99).size()) + 8);
  ByteVector largest = TinyFrame(40);
  largest.resize(1000000 - 28, 0);  // exactly 1,000,000: still read
  b.FilmFrame(4, largest, int64_t(TinyFrame(40).size()) + 8);
  ASSERT_EQ(Open(b), kOpenOk);
  EXPECT_EQ(NextStreamFrame(state_, picture_), kNextNotFrame);
  EXPECT_EQ(NextStreamFrame(state_, picture_), 0);
  EXPECT_EQ(FirstPixel(), Grey(20));
  // The refused chunk is passed over: the next call must move on to grey 40 rather than meet the
  // same chunk again.
  EXPECT_EQ(NextStreamFrame(state_, picture_), kNextChunkTooLarge);
  EXPECT_EQ(NextStreamFrame(state_, picture_), 0);
  EXPECT_EQ(FirstPixel(), Grey(40));
  EXPECT_EQ(state_.FrameTicks, 4);
}

TEST_F(StreamReaderTest, FrameTicksSetEvenWhenDecodingFails) {
  StreamBuilder b;
  b.FilmHeader(kW, kH, 2).FilmFrame(5, TinyFrame(10)).FilmFrame(9, TinyFrame(20, 0));
  ASSERT_EQ(Open(b), kOpenOk);
  // The duration must be stored whether or not the frame decodes, so it becomes 9 although the
  // picture still shows grey 10.
  EXPECT_EQ(NextStreamFrame(state_, picture_), kCinepakBadStrip);
  EXPECT_EQ(state_.FrameTicks, 9);
  EXPECT_EQ(FirstPixel(), Grey(10));
  EXPECT_EQ(state_.StreamOpen, 1);
}

TEST_F(StreamReaderTest, CloseAndReset) {
  ResetStreamState(state_);
  EXPECT_EQ(state_.StreamFrameCount, 100);
  state_.FrameTicks = 3;
  CloseStream(state_);  // nothing open: nothing changes
  EXPECT_EQ(state_.FrameTicks, 3);

  auto b = ThreeFrameFilm();
  ASSERT_EQ(Open(b), kOpenOk);
  // Set by hand to something other than 0, so the zeros checked below are the work of CloseStream.
  // The frame count likewise goes from the film's 3 back to 100.
  state_.StreamPlaying = 1;
  state_.StreamFrameIndex = 2;
  CloseStream(state_);
  EXPECT_EQ(state_.StreamOpen, 0);
  EXPECT_EQ(state_.StreamPlaying, 0);
  EXPECT_EQ(state_.StreamFrameIndex, 0);
  EXPECT_EQ(state_.StreamFrameCount, 100);
  EXPECT_EQ(state_.CinepakContext, nullptr);
  EXPECT_FALSE(state_.StreamHandle.IsOpen());
  EXPECT_EQ(FirstPixel(), Grey(10));  // the picture stays
}

TEST_F(StreamReaderTest, TruncatedAndLyingChunksStayInsideTheFile) {
  // The last frame's chunk and its length field claim more than the file holds; a junk chunk of
  // size 0 ends the walk early.
  struct Case {
    const char* what;
    std::function<ByteVector()> make;
  };
  const Case cases[] = {
      {"cut in the last frame",
       [] {
         auto bytes = ThreeFrameFilm().Bytes();
         // Takes off the closing sound chunk, 100 bytes of data and 8 of tag and size, and then 20
         // bytes of the last frame.
         bytes.resize(bytes.size() - kSound.size() - 8 - 20);
         return bytes;
       }},
      {"length field too large",
       [] {
         StreamBuilder b;
         b.FilmHeader(kW, kH, 2).FilmFrame(1, TinyFrame(10)).FilmFrame(2, TinyFrame(20), 900000);
         return b.Bytes();
       }},
      {"tiny FILM chunk",
       [] {
         StreamBuilder b;
         b.FilmHeader(kW, kH, 2).FilmFrame(1, TinyFrame(10)).Chunk("FILM", ByteVector(4, 0));
         return b.Bytes();
       }},
      {"size 0 at the end",
       [] {
         StreamBuilder b;
         b.FilmHeader(kW, kH, 1).FilmFrame(1, TinyFrame(10)).Chunk("SNDS", kSound, 0);
         return b.Bytes();
       }},
      {"FILM of size 0",
       [] {
         StreamBuilder b;
         b.FilmHeader(kW, kH, 1).FilmFrame(1, TinyFrame(10)).Chunk("FILM", {}, 0);
         return b.Bytes();
       }},
  };
  for (const auto& c : cases) {
    StreamState s;
    still::PictureBuffer pic;
    ASSERT_EQ(OpenStream(s, pic, Write("case.str", c.make())), kOpenOk) << c.what;
    bool frameOneAgain = false;
    // Step results differ from case to case and are ignored. What counts is that the film keeps
    // going round, so frame one must show again within 12 calls. The first call is left out, as
    // the picture may then still be the one from the open.
    for (int i = 0; i < 12; ++i) {
      NextStreamFrame(s, pic);
      frameOneAgain |= pic.PicturePixels[0] == Grey(10) && i > 0;
    }
    EXPECT_EQ(s.StreamOpen, 1) << c.what;
    EXPECT_TRUE(frameOneAgain) << c.what;
    CloseStream(s);
  }
}

TEST_F(StreamReaderTest, FileCutWhileOpenFindsNoFilmChunk) {
  // The stream is read through a 64 KB window: a cut shows once the next frame lies past it.
  StreamBuilder b;
  b.FilmHeader(kW, kH, 2).FilmFrame(6, TinyFrame(10));
  // 70,000 bytes of sound exceed the 65,536 of the window, so the second frame has not been read
  // yet when the file is cut.
  b.Chunk("SNDS", ByteVector(70000, 0x55)).FilmFrame(7, TinyFrame(20));
  const std::string path = Write("film.str", b.Bytes());
  ASSERT_EQ(OpenStream(state_, picture_, path), kOpenOk);
  std::filesystem::resize_file(path, 0);
  EXPECT_EQ(NextStreamFrame(state_, picture_), kNextNoFilmChunk);
  EXPECT_EQ(NextStreamFrame(state_, picture_), kNextNoFilmChunk);
  EXPECT_EQ(state_.StreamOpen, 1);
  EXPECT_EQ(FirstPixel(), Grey(10));
}

TEST_F(StreamReaderTest, DescribeListsFramesAndChunkKinds) {
  StreamInfo info;
  EXPECT_EQ(DescribeStream(Write("film.str", ThreeFrameFilm().Bytes()), info), 0);
  EXPECT_EQ(info.Width, kW);
  EXPECT_EQ(info.Height, kH);
  EXPECT_EQ(info.FrameCount, 3);
  ASSERT_EQ(info.Frames.size(), 3u);
  EXPECT_EQ(info.Frames[1].Duration, 7);
  ASSERT_EQ(info.ChunkKinds.size(), 4u);
  EXPECT_EQ(info.ChunkKinds[0].Tag, "CTRL");
  EXPECT_EQ(info.ChunkKinds[1].Tag, "FILM/FHDR");
  EXPECT_EQ(info.ChunkKinds[2].Tag, "SNDS");
  EXPECT_EQ(info.ChunkKinds[2].Count, 3u);
  EXPECT_EQ(info.ChunkKinds[3].Tag, "FILM/FRME");
  EXPECT_FALSE(info.WalkEndedEarly);

  // Many kinds, each met twice: listed once each, in order of first appearance.
  StreamBuilder many;
  many.FilmHeader(kW, kH, 0);
  for (int round = 0; round < 2; ++round) {
    for (int i = 0; i < 500; ++i) {
      const char tag[5] = {'K', char('0' + i / 100), char('0' + i / 10 % 10), char('0' + i % 10),
                           0};
      // The payload is empty in the first round and one byte in the second, so each kind adds up
      // to 8 + 9 bytes: tag and size count, and the odd size is not rounded up.
      many.Chunk(tag, ByteVector(round, 0));
    }
  }
  EXPECT_EQ(DescribeStream(Write("many.str", many.Bytes()), info), 0);
  // The film header comes first, so K000 stands at 1 and K499 at 500. The same `info` held four
  // kinds before; 501 shows that they were dropped.
  ASSERT_EQ(info.ChunkKinds.size(), 501u);
  EXPECT_EQ(info.ChunkKinds[1].Tag, "K000");
  EXPECT_EQ(info.ChunkKinds[500].Tag, "K499");
  EXPECT_EQ(info.ChunkKinds[500].Count, 2u);
  EXPECT_EQ(info.ChunkKinds[500].Bytes, 8u + 9u);

  StreamBuilder bad(3);
  EXPECT_EQ(DescribeStream(Write("bad.str", bad.Bytes()), info), kOpenBadVersion);
}

}  // namespace
}  // namespace qm::stream
