// The decoders against values worked out by hand from the format's rules, each fed in two (or
// three) chunks so that the state carried between chunks is part of what is checked.

#include "sound/sound_decoder.h"

#include <gtest/gtest.h>

#include <vector>

namespace qm::sound {
namespace {

using Chunks = std::vector<std::vector<uint8_t>>;

std::vector<int16_t> DecodeChunks(SoundCodec codec, uint32_t channels, const Chunks& chunks) {
  SoundHeader h;
  h.Codec = codec;
  h.Rate = 22050;
  h.Channels = channels;
  SoundDecoder d(h);
  std::vector<int16_t> out;
  for (const auto& c : chunks) d.Decode(c, out);
  return out;
}

uint8_t S(int c) { return static_cast<uint8_t>(static_cast<int8_t>(c)); }

struct HandCase {
  const char* name;
  SoundCodec codec;
  uint32_t channels;
  Chunks chunks;
  std::vector<int16_t> samples;
};

class HandComputed : public ::testing::TestWithParam<HandCase> {};

TEST_P(HandComputed, DecodesAcrossChunks) {
  const HandCase& c = GetParam();
  EXPECT_EQ(DecodeChunks(c.codec, c.channels, c.chunks), c.samples);
}

INSTANTIATE_TEST_SUITE_P(
    Codecs, HandComputed,
    ::testing::Values(
        // Even codes are 2c|c|, odd ones add that to the channel's last sample; a stereo chunk
        // of odd length hands the next byte to the right channel; deltas past 16 bits clip.
        HandCase{"Sdx2Stereo",
                 SoundCodec::Sdx2,
                 2,
                 {{10, 3, 1}, {S(-3), 126, 127}, {127, 127, S(-128), S(-127)}},
                 {200, 18, 202, 0, 31752, 32258, 32767, 32767, -32768, 509}},
        // c^3 / 64 truncated toward zero: -9 gives -11 and -5 gives -1 (flooring would give
        // -12 and -2); 127 gives 32005.
        HandCase{"Cbd2Mono",
                 SoundCodec::Cbd2,
                 1,
                 {{20, 5, S(-9), 127}, {S(-127), S(-128), S(-1), 64, S(-5)}},
                 {125, 126, 115, 32120, 115, -32768, -32768, 4096, 4095}},
        // High nibble first; predictor and step index carry into the second chunk.
        HandCase{"Adp4Mono",
                 SoundCodec::Adp4,
                 1,
                 {{0x70, 0xF8}, {0x4C, 0x07}},
                 {11, 13, -12, -15, 16, -22, -17, 51}},
        // A 16-bit sample split between chunks is joined, not lost or shifted.
        HandCase{"Pcm16BigEndian",
                 SoundCodec::Pcm16,
                 1,
                 {{0x12, 0x34, 0xFF}, {0xFE, 0x80, 0x00}},
                 {0x1234, -2, -32768}},
        HandCase{"Pcm8ShiftedUp",
                 SoundCodec::Pcm8,
                 2,
                 {{0x97, 0x01}, {0x80, 0x7F}},
                 {-26880, 256, -32768, 32512}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(StepTables, EndCodes) {
  EXPECT_EQ(Sdx2Steps()[0x80], -32768);
  EXPECT_EQ(Sdx2Steps()[0x7F], 32258);
  EXPECT_EQ(Cbd2Steps()[0x80], -32768);
  EXPECT_EQ(Cbd2Steps()[0x7F], 32005);
  EXPECT_EQ(Cbd2Steps()[0x81], -32005);
}

}  // namespace
}  // namespace qm::sound
