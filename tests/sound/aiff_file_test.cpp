// Standalone AIFF and AIFC sound against FFmpeg's decoders, the independent reference: SDX2
// mono and stereo, and plain PCM with its sound chunk before its header.

#include "sound/aiff_file.h"

#include <gtest/gtest.h>

#include "tests/common/temp_dir.h"
#include "tests/sound/aiff_fixtures.h"

namespace qm::sound {
namespace {

using testing::AiffSpec;

// A sound to build and the codec the reader must report for it.
struct Case {
  AiffSpec shape;
  SoundCodec codec;
};

// Sample bytes for the sound chunk. Every codec but SDX2 gets 16-bit big-endian PCM: -2 is 0xFFFE
// and goes out as 0xFF, 0xFE.
ByteVector Data(const AiffSpec& shape) {
  const std::vector<int16_t> tone = testing::Tone(shape.frames, static_cast<int>(shape.channels));
  if (shape.codec == "SDX2") return testing::EncodeSdx2(tone, static_cast<int>(shape.channels));
  ByteVector pcm;
  for (const int16_t s : tone) {
    pcm.push_back(static_cast<uint8_t>(static_cast<uint16_t>(s) >> 8));
    pcm.push_back(static_cast<uint8_t>(s & 0xFF));
  }
  return pcm;
}

// Each case goes through ReadAiff, whose result DecodeAiff needs along with the still open file,
// and the samples must then equal FFmpeg's one for one.
TEST(AiffFile, DecodesAsFfmpegDoes) {
  const Case cases[] = {
      {{"SDX2", 1, 16, 3000, false}, SoundCodec::Sdx2},
      {{"SDX2", 2, 16, 2000, false}, SoundCodec::Sdx2},
      {{"", 1, 16, 2500, true}, SoundCodec::Pcm16},
      {{"NONE", 2, 16, 1000, false}, SoundCodec::Pcm16},
  };
  test_support::TempDir dir("qm-aiff");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shape.codec + " " + std::to_string(c.shape.channels));
    const std::string path = dir.File("sound.aif");
    ASSERT_TRUE(streamgen::WriteBytesToFile(path, testing::BuildAiff(c.shape, Data(c.shape))));
    platform::FileHandle file = platform::FileHandle::OpenRead(path);
    AiffFile aiff;
    ASSERT_EQ(ReadAiff(file, aiff), kAiffRead);
    EXPECT_EQ(aiff.Header.Codec, c.codec);
    EXPECT_EQ(aiff.Header.Rate, 22050u);
    EXPECT_EQ(aiff.Header.Channels, c.shape.channels);
    EXPECT_EQ(aiff.Frames, c.shape.frames);
    std::vector<int16_t> samples;
    std::string error;
    ASSERT_TRUE(DecodeAiff(file, aiff, samples, error)) << error;
    // Raw 16-bit output has no header, so 2000 stereo frames make 4000 samples and 8000 bytes. The
    // size check below also keeps the loop from indexing past a short or empty reference.
    const ByteVector reference =
        testing::RunAndRead("ffmpeg -v error -i '" + path + "' -f s16le -");
    ASSERT_EQ(reference.size(), samples.size() * 2) << "ffmpeg could not decode the file";
    size_t differ = 0;
    for (size_t i = 0; i < samples.size(); ++i) {
      // Low byte first: 0x34, 0x12 gives 0x1234, and the cast turns 0xFFFE into -2.
      const auto expected = static_cast<int16_t>(reference[2 * i] | reference[2 * i + 1] << 8);
      // The count goes up only on a mismatch; the first five are printed, and the total is checked
      // after the loop.
      if (samples[i] != expected && differ++ < 5) {
        ADD_FAILURE() << "sample " << i << ": ours " << samples[i] << ", FFmpeg " << expected;
      }
    }
    EXPECT_EQ(differ, 0u);
  }
}

TEST(AiffFile, RefusesWhatIsNotSoundItReads) {
  test_support::TempDir dir("qm-aiff");
  AiffSpec adpcm;
  adpcm.codec = "ima4";
  adpcm.frames = 10;
  AiffSpec noFrames;
  noFrames.frames = 100;  // the sound chunk holds none of them
  // One refusal per code: a FORM of another type, a complete AIFC whose compression is not read,
  // and an AIFF that ends before any COMM chunk.
  const std::pair<ByteVector, int32_t> cases[] = {
      {ByteVector{'F', 'O', 'R', 'M', 0, 0, 0, 4, 'W', 'A', 'V', 'E'}, kAiffNotAiff},
      {testing::BuildAiff(adpcm, ByteVector(40, 0)), kAiffUnsupported},
      {ByteVector{'F', 'O', 'R', 'M', 0, 0, 0, 4, 'A', 'I', 'F', 'F'}, kAiffNoCommon},
  };
  for (const auto& [bytes, code] : cases) {
    const std::string path = dir.File("x.aif");
    ASSERT_TRUE(streamgen::WriteBytesToFile(path, bytes));
    platform::FileHandle file = platform::FileHandle::OpenRead(path);
    AiffFile aiff;
    EXPECT_EQ(ReadAiff(file, aiff), code);
  }
  // A header that promises more frames than the sound chunk holds gives what it holds.
  const std::string path = dir.File("short.aif");
  // The spec's defaults are mono and 16 bits, two bytes a frame, so 20 bytes hold 10 of the 100
  // frames promised.
  ASSERT_TRUE(streamgen::WriteBytesToFile(path, testing::BuildAiff(noFrames, ByteVector(20, 1))));
  platform::FileHandle file = platform::FileHandle::OpenRead(path);
  AiffFile aiff;
  ASSERT_EQ(ReadAiff(file, aiff), kAiffRead);
  EXPECT_EQ(aiff.Frames, 10u);
}

}  // namespace
}  // namespace qm::sound
