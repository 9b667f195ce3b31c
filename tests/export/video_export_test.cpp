// quillmoor-cli video, read back by FFmpeg: the frames at their stream-clock times, lossless
// pictures equal to what `frames` writes, the sound equal to what `audio` decodes, and nothing
// left behind when the export fails or is cancelled.

#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "export/export_video.h"
#include "sound/stream_file.h"
#include "sound/stream_sound.h"
#include "tests/cli/cli_run.h"
#include "tests/common/temp_dir.h"
#include "tests/sound/sound_fixtures.h"
#include "tools/stream/avi_frames.h"
#include "tools/stream/block_stream_builder.h"
#include "tools/stream/stream_builder.h"

namespace qm::exporter {
namespace {

using sound::ByteVector;
using sound::testing::RunAndRead;
using sound::testing::TimedStream;

constexpr int kWidth = 64, kHeight = 48;
// Frame times on the stream clock: 30 a second with a gap before the last, as 6.16 asks.
constexpr uint32_t kTimes[] = {0, 8, 16, 40};

class VideoExport : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string avi = dir_.File("clip.avi");
    const std::string make =
        "ffmpeg -v error -nostdin -y -f lavfi -i testsrc=size=64x48:rate=10 "
        "-frames:v 4 -g 2 -c:v cinepak -max_strips 1 '" +
        avi + "'";
    ASSERT_EQ(std::system(make.c_str()), 0);
    frames_ = streamgen::ExtractAviVideoFramesFromFile(avi);
    const auto& frames = frames_;
    ASSERT_EQ(frames.size(), 4u);
    ByteVector fhdr;
    for (uint32_t v : {0u, 0x63766964u, uint32_t(kHeight), uint32_t(kWidth), 30u, 4u}) {
      streamgen::PutBE32(fhdr, v);
    }
    s_.Chunk("FILM", "FHDR", 0, 0, fhdr);
    sound_ = sound::testing::EncodeSdx2(sound::testing::Tone(4000, 1), 1);
    s_.SoundHeader(0, 22050, 1, 16, "SDX2", static_cast<uint32_t>(sound_.size()));
    for (size_t k = 0; k < frames.size(); ++k) {
      ByteVector body;
      streamgen::PutBE32(body, 20);  // the duration real films carry: not in ticks
      streamgen::PutBE32(body, static_cast<uint32_t>(frames[k].size() + 8));
      streamgen::PutBytes(body, frames[k]);
      s_.Chunk("FILM", "FRME", kTimes[k], 0, body);
      if (k < 2) {
        const size_t half = sound_.size() / 2;
        s_.Samples(0, 1 + 93 * static_cast<uint32_t>(k),
                   ByteVector(sound_.begin() + half * k, sound_.begin() + half * (k + 1)));
      }
    }
    path_ = dir_.File("film.str");
    ASSERT_TRUE(streamgen::WriteBytesToFile(path_, s_.Bytes()));
  }

  // One line per packet of the stream: "pts_time".
  std::vector<double> PacketTimes(const std::string& file, const char* stream) {
    const ByteVector out = RunAndRead("ffprobe -v error -select_streams " + std::string(stream) +
                                      " -show_entries packet=pts_time -of csv=p=0 '" + file + "'");
    std::vector<double> times;
    std::istringstream in(std::string(out.begin(), out.end()));
    for (double t; in >> t;) times.push_back(t);
    return times;
  }

  // The pictures of the video equal the frame files in `frames` (BMP rows bottom up, fourth
  // byte 0), `count` of them and no more.
  void ExpectPicturesEqualFrames(const std::string& video, const std::string& frames,
                                 size_t count) {
    const ByteVector pictures = RunAndRead("ffmpeg -v error -i '" + video +
                                           "' -vsync passthrough -f rawvideo -pix_fmt bgr0 -");
    const size_t frameBytes = kWidth * kHeight * 4;
    ASSERT_EQ(pictures.size(), count * frameBytes);
    for (size_t k = 0; k < count; ++k) {
      const std::string bmp = cli::Slurp(frames + "/frame_000" + std::to_string(k) + ".bmp");
      ASSERT_EQ(bmp.size(), 54 + frameBytes);
      for (int y = 0; y < kHeight; ++y) {
        const size_t row = kWidth * 4;
        const std::string fromBmp = bmp.substr(54 + (kHeight - 1 - y) * row, row);
        const std::string fromVideo(pictures.begin() + k * frameBytes + y * row,
                                    pictures.begin() + k * frameBytes + (y + 1) * row);
        ASSERT_EQ(fromBmp, fromVideo) << "frame " << k << " row " << y;
      }
    }
  }

  test_support::TempDir dir_{"qm-video"};
  std::vector<ByteVector> frames_;  // the four Cinepak frames
  TimedStream s_;
  ByteVector sound_;
  std::string path_;
};

TEST_F(VideoExport, MatroskaIsLosslessAndTimedByTheStreamClock) {
  const cli::CliRun run = cli::Cli({"video", path_});
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string mkv = path_ + ".mkv";
  const std::vector<double> times = PacketTimes(mkv, "v:0");
  ASSERT_EQ(times.size(), 4u);
  for (size_t k = 0; k < 4; ++k) EXPECT_NEAR(times[k], kTimes[k] / 240.0, 0.001) << k;
  EXPECT_NEAR(PacketTimes(mkv, "a:0").at(0), 1 / 240.0, 0.001);

  // Every picture equals the frame file `frames` writes.
  ASSERT_EQ(cli::Cli({"frames", "-n", "3", "-o", dir_.File("frames"), path_}).status, 0);
  ExpectPicturesEqualFrames(mkv, dir_.File("frames"), 4);

  // The sound, FLAC, equals what the decoder gives sample for sample.
  stream::StreamFile file;
  std::string error;
  ASSERT_TRUE(sound::OpenSoundStream(path_, file, error));
  sound::StreamSound decoded;
  ASSERT_TRUE(sound::DecodeStreamSound(std::move(file), std::nullopt, decoded, error));
  const ByteVector pcm = RunAndRead("ffmpeg -v error -i '" + mkv + "' -map 0:a -f s16le -");
  ASSERT_EQ(pcm.size(), decoded.Samples.size() * 2);
  for (size_t i = 0; i < decoded.Samples.size(); ++i) {
    ASSERT_EQ(static_cast<int16_t>(pcm[2 * i] | pcm[2 * i + 1] << 8), decoded.Samples[i]) << i;
  }
}

TEST_F(VideoExport, SeveralStripsAsTheExtendedReaderReadsThem) {
  // FFmpeg's encoder writes three strips of relative heights; laid out as a real stream (4096-byte
  // blocks, the FE atom in every frame, 8 ticks apart).
  const std::string avi = dir_.File("strips.avi");
  const std::string make =
      "ffmpeg -v error -nostdin -y -f lavfi -i testsrc=size=64x48:rate=10 -frames:v 6 -g 3 "
      "-c:v cinepak -min_strips 3 -max_strips 3 '" +
      avi + "'";
  ASSERT_EQ(std::system(make.c_str()), 0);
  const auto frames = streamgen::ExtractAviVideoFramesFromFile(avi);
  ASSERT_EQ(frames.size(), 6u);
  streamgen::BlockStreamBuilder b(4096);
  b.FilmHeader(kWidth, kHeight, 6, 30);
  for (size_t k = 0; k < frames.size(); ++k)
    b.FilmFrame(8 * static_cast<uint32_t>(k), 20, frames[k]);
  const std::string str = dir_.File("strips.str");
  ASSERT_TRUE(streamgen::WriteBytesToFile(str, b.Bytes()));

  const cli::CliRun run = cli::Cli({"video", str});
  ASSERT_EQ(run.status, 0) << run.err;
  const std::vector<double> times = PacketTimes(str + ".mkv", "v:0");
  ASSERT_EQ(times.size(), 6u);
  for (size_t k = 0; k < 6; ++k) EXPECT_NEAR(times[k], k * 8 / 240.0, 0.001) << k;
  ASSERT_EQ(cli::Cli({"frames", "-x", "-n", "5", "-o", dir_.File("xframes"), str}).status, 0);
  ExpectPicturesEqualFrames(str + ".mkv", dir_.File("xframes"), 6);
}

TEST_F(VideoExport, Mp4CarriesH264AndAac) {
  const std::string mp4 = dir_.File("out.mp4");
  const cli::CliRun run = cli::Cli({"video", "--format", "mp4", "-o", mp4, path_});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "") << "a success off a terminal says nothing";
  const auto codecs = [](const std::string& file) {
    const ByteVector out =
        RunAndRead("ffprobe -v error -show_entries stream=codec_name -of csv=p=0 '" + file + "'");
    return std::string(out.begin(), out.end());
  };
  EXPECT_EQ(codecs(mp4), "h264\naac\n");
  // Without --format the name's extension chooses; --format still wins over it.
  const std::string named = dir_.File("named.MP4"), forced = dir_.File("forced.mp4");
  ASSERT_EQ(cli::Cli({"video", "-o", named, path_}).status, 0);
  EXPECT_EQ(codecs(named), "h264\naac\n");
  ASSERT_EQ(cli::Cli({"video", "--format", "mkv", "-o", forced, path_}).status, 0);
  EXPECT_EQ(codecs(forced).substr(0, 5), "ffv1\n");
  const std::vector<double> times = PacketTimes(mp4, "v:0");
  ASSERT_EQ(times.size(), 4u);
  std::vector<double> sorted = times;
  std::sort(sorted.begin(), sorted.end());
  for (size_t k = 0; k < 4; ++k) EXPECT_NEAR(sorted[k] - sorted[0], kTimes[k] / 240.0, 0.002) << k;
}

TEST_F(VideoExport, FailuresLeaveNothingBehind) {
  TimedStream audioOnly;
  audioOnly.SoundHeader(0, 22050, 1, 16, "SDX2", 4);
  audioOnly.Samples(0, 1, {1, 2, 3, 4});
  const std::string noPictures = dir_.File("sound.str");
  ASSERT_TRUE(streamgen::WriteBytesToFile(noPictures, audioOnly.Bytes()));
  const cli::CliRun none = cli::Cli({"video", noPictures});
  EXPECT_EQ(none.status, 1);
  EXPECT_EQ(none.err, "quillmoor-cli: " + noPictures + ": no pictures (no Cinepak film header)\n");
  EXPECT_EQ(cli::Cli({"video", "-c", "7", path_}).status, 1);
  EXPECT_EQ(cli::Cli({"video", "--format", "avi", path_}).status, 2);
  EXPECT_EQ(cli::Cli({"video", "-o", dir_.File("missing/x.mkv"), path_}).status, 2);

  const std::string target = dir_.File("cancelled.mkv");
  size_t calls = 0;
  const ExportResult r = ExportVideo(path_, target, {}, [&](size_t done, size_t total) {
    EXPECT_EQ(total, 4u);
    EXPECT_EQ(done, ++calls);
    return done < 2;
  });
  EXPECT_EQ(r.Status, ExportStatus::Cancelled);
  std::vector<std::string> left;
  for (const auto& e : std::filesystem::directory_iterator(dir_.Path())) {
    left.push_back(e.path().filename().string());
  }
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"clip.avi", "film.str", "sound.str"}));

  // Stopped by the system while it writes, the command leaves no file, hidden or not.
  EXPECT_EQ(cli::CliStoppedAtFileSize({"video", "-o", dir_.File("stopped.mkv"), path_}, 2000),
            SIGXFSZ);
  left.clear();
  for (const auto& e : std::filesystem::directory_iterator(dir_.Path()))
    left.push_back(e.path().filename().string());
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"clip.avi", "film.str", "sound.str"}));
}

// A few hundred bytes that declare a huge film are refused before anything is encoded, and
// neither `video` nor `frames` of them grows past a few hundred megabytes.
TEST_F(VideoExport, AHugeDeclaredFilmIsRefusedWithinBoundedMemory) {
  streamgen::BlockStreamBuilder b(4096);
  b.FilmHeader(4096, 4096, 30, 30);
  for (uint32_t k = 0; k < 30; ++k) b.FilmFrame(8 * k, 20, frames_[k % 2]);
  const std::string str = dir_.File("huge.str");
  ASSERT_TRUE(streamgen::WriteBytesToFile(str, b.Bytes()));
  ASSERT_LT(b.Bytes().size(), 1u << 20);
  constexpr long kCapKb = 300 * 1024;

  const cli::CliRun video = cli::Cli({"video", str});
  EXPECT_EQ(video.status, 1) << video.err;
  EXPECT_NE(video.err.find("4096 x 4096"), std::string::npos) << video.err;
  EXPECT_FALSE(std::filesystem::exists(str + ".mkv"));
  EXPECT_LT(video.maxRssKb, kCapKb);
  const cli::CliRun frames = cli::Cli({"frames", "-x", "--format", "none", str});
  EXPECT_LT(frames.maxRssKb, kCapKb) << frames.err;
}

// Sound whose first chunk is timed at the clock's last tick, beside a film of a fifth of a
// second, starts with the film: the video lasts as long as what it holds, and the note says why.
TEST_F(VideoExport, SoundTimedFarPastTheFilmStartsWithIt) {
  TimedStream s;
  ByteVector fhdr;
  for (uint32_t v : {0u, 0x63766964u, uint32_t(kHeight), uint32_t(kWidth), 30u, 4u})
    streamgen::PutBE32(fhdr, v);
  s.Chunk("FILM", "FHDR", 0, 0, fhdr);
  s.SoundHeader(0, 22050, 1, 16, "SDX2", static_cast<uint32_t>(sound_.size()));
  for (size_t k = 0; k < frames_.size(); ++k) {
    ByteVector body;
    streamgen::PutBE32(body, 20);
    streamgen::PutBE32(body, static_cast<uint32_t>(frames_[k].size() + 8));
    streamgen::PutBytes(body, frames_[k]);
    s.Chunk("FILM", "FRME", kTimes[k], 0, body);
  }
  s.Samples(0, 0xFFFFFFFF, sound_);
  const std::string str = dir_.File("far.str");
  ASSERT_TRUE(streamgen::WriteBytesToFile(str, s.Bytes()));

  const cli::CliRun run = cli::Cli({"video", str});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.err.find("starts with the film instead"), std::string::npos) << run.err;
  const ByteVector duration =
      RunAndRead("ffprobe -v error -show_entries format=duration -of csv=p=0 '" + str + ".mkv'");
  EXPECT_LT(std::stod(std::string(duration.begin(), duration.end())), 1.0);
  EXPECT_NEAR(PacketTimes(str + ".mkv", "a:0").at(0), 0.0, 0.001);
}

// The film of the fixture followed by zeros up to 768 MiB (sparse on disk: block padding the walk
// steps over): `audio` and `video` read it through the stream window, never whole, and write the
// same bytes as for the film alone.
TEST_F(VideoExport, ALongStreamIsReadAWindowAtATime) {
  const std::string str = dir_.File("long.str");
  ASSERT_TRUE(streamgen::WriteBytesToFile(str, s_.Bytes()));
  ASSERT_EQ(::truncate(str.c_str(), 768 << 20), 0);
  constexpr long kCapKb = 300 * 1024;
  for (const char* command : {"audio", "video"}) {
    SCOPED_TRACE(command);
    const std::string ext = command == std::string("audio") ? ".wav" : ".mkv";
    const cli::CliRun small = cli::Cli({command, path_});
    const cli::CliRun large = cli::Cli({command, str});
    ASSERT_EQ(small.status, 0) << small.err;
    ASSERT_EQ(large.status, 0) << large.err;
    EXPECT_LT(large.maxRssKb, kCapKb);
    EXPECT_EQ(cli::Slurp(str + ext), cli::Slurp(path_ + ext));
  }
}

}  // namespace
}  // namespace qm::exporter
