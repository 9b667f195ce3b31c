// quillmoor-cli audio: the WAV file it writes, its names and its exit status.

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/cli/cli_run.h"
#include "tests/common/temp_dir.h"
#include "tests/sound/sound_fixtures.h"
#include "tools/stream/stream_builder.h"

namespace qm::sound {
namespace {

using cli::Cli;

// WAV is little-endian: the stream's big-endian samples come out swapped.
TEST(AudioCommand, WritesTheSoundAsWav) {
  test_support::TempDir dir("qm-audio");
  testing::TimedStream s;
  s.SoundHeader(1, 44100, 2, 16, "\0\0\0\0", 4);
  s.Samples(1, 1, {0x12, 0x34, 0x80, 0x00, 0xFF, 0xFE, 0x00, 0x01, 0x55, 0x55, 0x66, 0x66});
  const std::string path = dir.File("film.str");
  ASSERT_TRUE(streamgen::WriteBytesToFile(path, s.Bytes()));

  const cli::CliRun run = Cli({"audio", path});
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string wav = cli::Slurp(path + ".wav");
  ASSERT_EQ(wav.size(), 44u + 8);  // trimmed to 4 samples = 2 frames
  EXPECT_EQ(wav.substr(0, 4), "RIFF");
  EXPECT_EQ(wav.substr(8, 8), "WAVEfmt ");
  const auto le = [&](size_t at, int n) {
    uint32_t v = 0;
    for (int i = n - 1; i >= 0; --i) v = v << 8 | static_cast<uint8_t>(wav[at + i]);
    return v;
  };
  EXPECT_EQ(le(4, 4), 44u);
  EXPECT_EQ(le(20, 2), 1u);  // PCM
  EXPECT_EQ(le(22, 2), 2u);
  EXPECT_EQ(le(24, 4), 44100u);
  EXPECT_EQ(le(28, 4), 44100u * 4);
  EXPECT_EQ(le(32, 2), 4u);
  EXPECT_EQ(le(34, 2), 16u);
  EXPECT_EQ(wav.substr(36, 4), "data");
  EXPECT_EQ(le(40, 4), 8u);
  EXPECT_EQ(wav.substr(44), std::string("\x34\x12\x00\x80\xFE\xFF\x01\x00", 8));

  const std::string named = dir.File("named.wav");
  EXPECT_EQ(Cli({"audio", "-c", "1", "-o", named, path}).status, 0);
  EXPECT_EQ(cli::Slurp(named), wav);

  // The picture commands say what a stream of sound only is, with the switch or the hint.
  EXPECT_EQ(Cli({"info", "-x", path}).out,
            path +
                ": stream of sound only: PCM, 44100 Hz, stereo, 2 samples (0.00 s) on channel "
                "1; \"->\" plays it\n");
  const cli::CliRun convert = Cli({"convert", "-x", "-o", dir.File("x.bmp"), path});
  EXPECT_EQ(convert.status, 1);
  EXPECT_EQ(convert.err,
            "quillmoor-cli: " + path +
                ": nothing to save: a stream of sound only (audio writes it as WAV)\n");
  EXPECT_NE(Cli({"info", path}).err.find("to read its sound"), std::string::npos);
}

TEST(AudioCommand, ExitStatusSaysWhatWentWrong) {
  test_support::TempDir dir("qm-audio");
  testing::TimedStream silent;
  silent.Chunk("FILM", "FHDR", 0, 0, ByteVector(24, 0));
  const std::string path = dir.File("silent.str");
  ASSERT_TRUE(streamgen::WriteBytesToFile(path, silent.Bytes()));

  const cli::CliRun none = Cli({"audio", path});
  EXPECT_EQ(none.status, 1);
  EXPECT_EQ(none.err, "quillmoor-cli: " + path + ": no sound (no SNDS sound header)\n");
  EXPECT_FALSE(std::filesystem::exists(path + ".wav"));

  testing::TimedStream s;
  s.SoundHeader(0, 22050, 1, 8, "\0\0\0\0", 0);
  s.Samples(0, 1, {1, 2, 3, 4});
  const std::string sound = dir.File("sound.str");
  ASSERT_TRUE(streamgen::WriteBytesToFile(sound, s.Bytes()));
  EXPECT_EQ(Cli({"audio", "-c", "5", sound}).status, 1);
  EXPECT_EQ(Cli({"audio", "-c", "x", sound}).status, 2);
  EXPECT_EQ(Cli({"audio", dir.File("missing.str")}).status, 2);
  EXPECT_EQ(Cli({"audio", "-o", dir.File("no/such/dir/x.wav"), sound}).status, 2);
}

// An `audio` stopped while it writes leaves nothing: no WAV under its name whose header claims
// the whole length, and no temporary beside it.
TEST(AudioCommand, AStoppedWriteLeavesNothingBehind) {
  test_support::TempDir dir("qm-audio");
  testing::TimedStream s;
  s.SoundHeader(0, 22050, 1, 16, "SDX2", 0);
  for (uint32_t k = 0; k < 20; ++k) s.Samples(0, 1 + k, ByteVector(16000, static_cast<uint8_t>(k)));
  const std::string path = dir.File("long.str");
  ASSERT_TRUE(streamgen::WriteBytesToFile(path, s.Bytes()));
  EXPECT_EQ(cli::CliStoppedAtFileSize({"audio", path}, 100000), SIGXFSZ);
  std::vector<std::string> left;
  for (const auto& e : std::filesystem::directory_iterator(dir.Path()))
    left.push_back(e.path().filename().string());
  EXPECT_EQ(left, std::vector<std::string>{"long.str"});
  // Left alone, the same command writes every sample.
  ASSERT_EQ(Cli({"audio", path}).status, 0);
  EXPECT_EQ(std::filesystem::file_size(path + ".wav"), 44u + 20 * 16000 * 2);
}

}  // namespace
}  // namespace qm::sound
