// Sound headers: the real formats are read, damaged or hostile ones refused with a reason.

#include "sound/sound_header.h"

#include <gtest/gtest.h>

#include "tests/sound/sound_fixtures.h"

namespace qm::sound {
namespace {

// Gives the bytes of one SNDS/SHDR chunk. The stream header is turned off so that the chunk starts
// at byte 0; its 20 bytes of chunk fields and eleven 4-byte words make the 64 bytes the parser
// expects.
ByteVector Header(uint32_t rate, uint32_t channels, uint32_t bits, const char (&codec)[5],
                  uint32_t count = 0) {
  testing::TimedStream s(32768, false);
  s.SoundHeader(0, rate, channels, bits, codec, count);
  return s.Bytes();
}

TEST(SoundHeader, ReadsTheFormats) {
  struct Case {
    ByteVector bytes;
    SoundCodec codec;
    const char* name;
  };
  // With a codec of four zero bytes or NONE, the bits per sample choose between Pcm8 and Pcm16,
  // and both share one name.
  const Case cases[] = {
      {Header(22050, 1, 16, "SDX2", 270332), SoundCodec::Sdx2, "SDX2"},
      {Header(44100, 2, 16, "CBD2"), SoundCodec::Cbd2, "CBD2"},
      {Header(22050, 1, 16, "ADP4"), SoundCodec::Adp4, "ADP4"},
      {Header(44100, 2, 8, "\0\0\0\0"), SoundCodec::Pcm8, "PCM"},
      {Header(44100, 2, 16, "NONE"), SoundCodec::Pcm16, "PCM"},
  };
  for (const Case& c : cases) {
    SoundHeader h;
    std::string error;
    ASSERT_TRUE(ParseSoundHeader(c.bytes, h, error)) << error;
    EXPECT_EQ(h.Codec, c.codec);
    EXPECT_STREQ(CodecName(h.Codec), c.name);
  }
  SoundHeader h;
  std::string error;
  // The count covers the samples of both channels, so the frames are half of it: 2584578 / 2 =
  // 1292289.
  ASSERT_TRUE(ParseSoundHeader(Header(44100, 2, 16, "SDX2", 2584578), h, error));
  EXPECT_EQ(h.Rate, 44100u);
  EXPECT_EQ(h.Channels, 2u);
  EXPECT_EQ(HeaderFrames(h), 1292289u);
}

TEST(SoundHeader, RefusesWhatNoPlayerHas) {
  struct Case {
    ByteVector bytes;
    const char* error;
  };
  // The cut drops the last word, the sample count, while the chunk's own size field still says 64.
  ByteVector shortHeader = Header(22050, 1, 16, "SDX2");
  shortHeader.resize(60);
  const Case cases[] = {
      {Header(0, 1, 16, "SDX2"), "sound rate of 0 Hz"},
      {Header(0xFFFFFFFF, 1, 16, "SDX2"), "sound rate of 4294967295 Hz"},
      {Header(22050, 0, 16, "SDX2"), "sound of 0 channels (1 or 2 expected)"},
      {Header(22050, 0x7FFFFFFF, 16, "SDX2"), "sound of 2147483647 channels (1 or 2 expected)"},
      {Header(22050, 2, 16, "ADP4"), "ADP4 sound in stereo (the format is mono only)"},
      {Header(22050, 1, 12, "\0\0\0\0"),
       "uncompressed sound of 12 bits per sample (8 or 16 expected)"},
      {Header(22050, 1, 16, "MP\x01\xFF"), "unknown sound compression 'MP?\?'"},
      {shortHeader, "sound header of 60 bytes (64 expected)"},
  };
  for (const Case& c : cases) {
    SoundHeader h;
    std::string error;
    EXPECT_FALSE(ParseSoundHeader(c.bytes, h, error));
    EXPECT_EQ(error, c.error);
  }
}

}  // namespace
}  // namespace qm::sound
