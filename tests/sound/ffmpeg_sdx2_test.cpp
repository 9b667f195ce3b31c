// SDX2 against FFmpeg's decoder (`-f 3dostr`), the independent reference: streams made by our
// own encoder plus raw codes that reach the ends of the range and overflow a delta.

#include <gtest/gtest.h>

#include "sound/stream_file.h"
#include "sound/stream_sound.h"
#include "tests/common/temp_dir.h"
#include "tests/sound/sound_fixtures.h"
#include "tools/stream/stream_builder.h"

namespace qm::sound {
namespace {

// Codes FFmpeg and the 3DO disagree on unless both clip: 126 then 127 overflows upwards, -128
// then -127 downwards; -128 and 127 are the largest steps.
const ByteVector kEdgeCodes = {126, 127, 127, 127, 0x80, 0x81, 0x81, 127, 0x80, 127, 1, 0x81};

ByteVector Sdx2Data(int channels) {
  ByteVector data =
      testing::EncodeSdx2(testing::Tone(channels == 1 ? 4000 : 3000, channels), channels);
  data.insert(data.end(), kEdgeCodes.begin(), kEdgeCodes.end());
  return data;
}

// Several SSMP chunks (sizes multiples of 4), so the state carries from chunk to chunk.
std::string WriteStream(const test_support::TempDir& dir, const ByteVector& data, uint32_t rate,
                        uint32_t channels) {
  testing::TimedStream s;
  s.SoundHeader(0, rate, channels, 16, "SDX2", static_cast<uint32_t>(data.size()));
  for (size_t at = 0; at < data.size(); at += 1000) {
    const size_t n = std::min<size_t>(1000, data.size() - at);
    s.Samples(0, 1 + static_cast<uint32_t>(at),
              ByteVector(data.begin() + at, data.begin() + at + n));
  }
  const std::string path = dir.File("sdx2.str");
  EXPECT_TRUE(streamgen::WriteBytesToFile(path, s.Bytes()));
  return path;
}

class FfmpegSdx2 : public ::testing::TestWithParam<uint32_t> {};

TEST_P(FfmpegSdx2, EqualSampleForSample) {
  const uint32_t channels = GetParam();
  test_support::TempDir dir("qm-sound");
  const ByteVector data = Sdx2Data(static_cast<int>(channels));
  ASSERT_EQ(data.size() % 4, 0u);
  const std::string path = WriteStream(dir, data, channels == 1 ? 22050 : 44100, channels);

  const ByteVector reference =
      testing::RunAndRead("ffmpeg -v error -f 3dostr -i '" + path + "' -f s16le -");
  ASSERT_EQ(reference.size(), data.size() * 2) << "ffmpeg could not decode the stream";

  stream::StreamFile file;
  std::string error;
  ASSERT_TRUE(OpenSoundStream(path, file, error)) << error;
  StreamSound sound;
  ASSERT_TRUE(DecodeStreamSound(std::move(file), std::nullopt, sound, error)) << error;
  ASSERT_EQ(sound.Samples.size(), data.size());
  size_t differ = 0;
  for (size_t i = 0; i < sound.Samples.size(); ++i) {
    const auto expected = static_cast<int16_t>(reference[2 * i] | reference[2 * i + 1] << 8);
    if (sound.Samples[i] != expected && differ++ < 5) {
      ADD_FAILURE() << "sample " << i << ": ours " << sound.Samples[i] << ", FFmpeg " << expected;
    }
  }
  EXPECT_EQ(differ, 0u);
  // The edge codes did reach both ends of the range.
  EXPECT_NE(std::find(sound.Samples.begin(), sound.Samples.end(), 32767), sound.Samples.end());
  EXPECT_NE(std::find(sound.Samples.begin(), sound.Samples.end(), -32768), sound.Samples.end());
}

INSTANTIATE_TEST_SUITE_P(MonoAndStereo, FfmpegSdx2, ::testing::Values(1u, 2u));

}  // namespace
}  // namespace qm::sound
