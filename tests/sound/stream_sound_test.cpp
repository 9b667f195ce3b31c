// Finding and decoding a stream's sound: which chunks count, which channel, where it stops.

#include "sound/stream_sound.h"

#include <gtest/gtest.h>

#include "sound/sound_decoder.h"
#include "sound/stream_file.h"
#include "tests/common/temp_dir.h"
#include "tests/sound/sound_fixtures.h"
#include "tools/stream/stream_builder.h"

namespace qm::sound {
namespace {

// PCM16 keeps the arithmetic visible: each sample is its two bytes.
ByteVector Pcm(std::initializer_list<int16_t> samples) {
  ByteVector b;
  for (int16_t s : samples) streamgen::PutBE16(b, static_cast<uint16_t>(s));
  return b;
}

// The bytes as a file, opened as `audio` opens one.
stream::StreamFile Load(const ByteVector& bytes) {
  test_support::TempDir dir("qm-sound");
  const std::string path = dir.File("s.str");
  EXPECT_TRUE(streamgen::WriteBytesToFile(path, bytes));
  stream::StreamFile file;
  std::string error;
  EXPECT_TRUE(OpenSoundStream(path, file, error)) << error;
  return file;
}

bool Decode(const ByteVector& bytes, std::optional<uint32_t> channel, StreamSound& out,
            std::string& error) {
  return DecodeStreamSound(Load(bytes), channel, out, error);
}

TEST(StreamSound, ReadsActualSizesAcrossBlocksAndTrimsToTheHeader) {
  // 4 KiB blocks: the first ends in a bare FILL tag, the second in a FILL chunk; the last SSMP is
  // padded behind its actual size, and the header promises one sample less than the data hold.
  const size_t zeros = (4096 - 244 - 64 - 24 - 4) / 2;  // leaves exactly 4 bytes in the block
  testing::TimedStream s(4096);
  s.SoundHeader(0, 22050, 1, 16, "\0\0\0\0", static_cast<uint32_t>(zeros + 3));
  s.Samples(0, 1, ByteVector(zeros * 2, 0));
  s.Samples(0, 2, Pcm({1, 2})).EndBlock();
  s.Samples(0, 3, Pcm({3, 4}), -1, 40);
  ASSERT_EQ(s.Bytes().size(), 8192u + 28 + 40);
  StreamSound out;
  std::string error;
  ASSERT_TRUE(Decode(s.Bytes(), std::nullopt, out, error)) << error;
  ASSERT_EQ(out.Samples.size(), zeros + 3);
  EXPECT_EQ(std::vector<int16_t>(out.Samples.end() - 4, out.Samples.end()),
            (std::vector<int16_t>{0, 1, 2, 3}));
  EXPECT_EQ(out.Source.FirstTime, 1u);
}

TEST(StreamSound, KeepsEveryDecodedSampleWithoutACount) {
  testing::TimedStream s(4096);
  s.SoundHeader(0, 22050, 1, 16, "\0\0\0\0", 0);
  s.Samples(0, 1, Pcm({1, 2}));
  s.Samples(0, 5, Pcm({3, 4}), -1, 12);
  StreamSound out;
  std::string error;
  ASSERT_TRUE(Decode(s.Bytes(), std::nullopt, out, error)) << error;
  EXPECT_EQ(out.Samples, (std::vector<int16_t>{1, 2, 3, 4}));
}

TEST(StreamSound, ChoosesTheLowestChannelOrTheOneAskedFor) {
  testing::TimedStream s;
  s.SoundHeader(3, 22050, 1, 16, "\0\0\0\0", 0);
  s.SoundHeader(1, 44100, 2, 16, "\0\0\0\0", 0);
  s.Samples(3, 1, Pcm({30, 31}));
  s.Samples(1, 1, Pcm({10, 11}));
  s.Samples(2, 1, Pcm({20, 21}));  // no header on channel 2: not sound we can read
  s.Samples(1, 9, Pcm({12, 13}));
  StreamSound out;
  std::string error;
  ASSERT_TRUE(Decode(s.Bytes(), std::nullopt, out, error)) << error;
  EXPECT_EQ(out.Source.Channel, 1u);
  EXPECT_EQ(out.Samples, (std::vector<int16_t>{10, 11, 12, 13}));
  ASSERT_TRUE(Decode(s.Bytes(), 3u, out, error)) << error;
  EXPECT_EQ(out.Samples, (std::vector<int16_t>{30, 31}));
  EXPECT_FALSE(Decode(s.Bytes(), 2u, out, error));
  EXPECT_EQ(error, "no sound header on channel 2");
  stream::StreamFile file = Load(s.Bytes());
  EXPECT_EQ(ListSoundChannels(file).size(), 2u);
}

TEST(StreamSound, HostileInputGivesReasonsNotCrashes) {
  StreamSound out;
  std::string error;
  testing::TimedStream none;
  none.Chunk("FILM", "FHDR", 0, 0, ByteVector(24, 0));
  EXPECT_FALSE(Decode(none.Bytes(), std::nullopt, out, error));
  EXPECT_EQ(error, "no sound (no SNDS sound header)");

  testing::TimedStream absurd;
  absurd.SoundHeader(0, 22050, 1000, 16, "SDX2", 0);
  EXPECT_FALSE(Decode(absurd.Bytes(), std::nullopt, out, error));
  EXPECT_EQ(error, "sound channel 0: sound of 1000 channels (1 or 2 expected)");

  // An actual size far past the chunk, and a chunk cut by the file's end: what is there is used.
  testing::TimedStream lying;
  lying.SoundHeader(0, 22050, 1, 16, "\0\0\0\0", 0);
  lying.Samples(0, 1, Pcm({7, 8}), 0x7FFFFFFF);
  lying.Samples(0, 2, Pcm({9, 10, 11}));
  ByteVector cut = lying.Bytes();
  cut.resize(cut.size() - 3);
  ASSERT_TRUE(Decode(cut, std::nullopt, out, error)) << error;
  EXPECT_EQ(out.Samples, (std::vector<int16_t>{7, 8, 9, 10}));  // and half of 11
}

// Read a few frames at a time, the sound is the same as decoded whole: a frame split between two
// chunks comes out once, the header's count still trims, and a stereo stream cut inside its last
// frame ends at the frame before.
TEST(StreamSound, ReadInPiecesGivesWhatTheWholeGives) {
  testing::TimedStream counted(4096);
  counted.SoundHeader(0, 22050, 2, 16, "SDX2", 9);
  counted.Samples(0, 1, ByteVector{1, 2, 3});  // the third byte's frame ends in the next chunk
  counted.Samples(0, 2, ByteVector{4, 5, 6, 7, 8});
  counted.Samples(0, 3, ByteVector(20, 9));  // past the count of 9 frames
  testing::TimedStream cut(4096);
  cut.SoundHeader(0, 22050, 2, 16, "\0\0\0\0", 0);
  cut.Samples(0, 1, Pcm({1, 2, 3}));
  cut.Samples(0, 2, Pcm({4, 5, 6, 7, 8}));  // 8 has no right-hand partner
  for (const ByteVector& bytes : {counted.Bytes(), cut.Bytes()}) {
    StreamSound whole;
    std::string error;
    ASSERT_TRUE(DecodeStreamSound(Load(bytes), std::nullopt, whole, error)) << error;
    ASSERT_FALSE(whole.Samples.empty());
    EXPECT_EQ(whole.Samples.size(), ChannelFrames(whole.Source) * 2);
    for (uint64_t piece : {1u, 2u, 3u, 100u}) {
      SoundSource source;
      ASSERT_TRUE(source.Open(Load(bytes), std::nullopt, error)) << error;
      std::vector<int16_t> pieces;
      while (source.Read(piece, pieces) == piece) {
      }
      EXPECT_EQ(pieces, whole.Samples) << "pieces of " << piece;
      EXPECT_EQ(source.Read(piece, pieces), 0u);
    }
  }
}

// An SSMP chunk larger than the stream window (a stream of 256 KB blocks) is decoded a window at a
// time: the pieces give what decoding the chunk whole gives, whatever the codec carries between
// them.
TEST(StreamSound, AChunkLargerThanTheWindowDecodesAsAWhole) {
  struct Case {
    char codec[5];
    uint32_t channels;
  };
  ByteVector data(200'003);
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(i * 131 + (i >> 9));
  for (const Case& c : {Case{"SDX2", 2}, Case{"ADP4", 1}, Case{"\0\0\0\0", 2}}) {
    SCOPED_TRACE(c.codec);
    testing::TimedStream s(256 * 1024);
    s.SoundHeader(0, 22050, c.channels, 16, c.codec, 0);
    s.Samples(0, 1, data);
    StreamSound out;
    std::string error;
    ASSERT_TRUE(Decode(s.Bytes(), std::nullopt, out, error)) << error;
    SoundDecoder whole(out.Source.Header);
    std::vector<int16_t> expected;
    whole.Decode(data, expected);
    expected.resize(expected.size() / c.channels * c.channels);
    EXPECT_EQ(out.Samples, expected);
  }
}

}  // namespace
}  // namespace qm::sound
