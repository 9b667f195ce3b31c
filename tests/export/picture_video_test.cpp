// quillmoor-cli video on files that hold cels, not a film: every cel one picture at its time, in a
// frame as large as the largest cel, as FFmpeg reads the file back.

#include <gtest/gtest.h>

#include <algorithm>

#include "tests/cli/cli_run.h"
#include "tests/sound/sound_fixtures.h"
#include "tests/viewer/viewer_fixtures.h"

namespace qm::exporter {
namespace {

using sound::testing::RunAndRead;

std::string Probe(const std::string& file, const std::string& entries) {
  const auto out = RunAndRead("ffprobe -v error -select_streams v -show_entries " + entries +
                              " -of csv=p=0 '" + file + "'");
  return {out.begin(), out.end()};
}

TEST(PictureVideo, CelsAndCelAnimationsBecomeVideos) {
  viewer::testing::TempDir dir;
  struct Case {
    std::string file;
    std::string size;   // "width,height" of the video
    std::string times;  // each picture's start, as ffprobe prints it ("" not checked)
    long pictures;
  };
  const Case cases[] = {
      // 2 x 2 and 3 x 1 cels, 5 a second: a 3 x 2 frame, made even.
      {dir.Write("anim.str", viewer::testing::SanmStream()), "4,2\n",
       "0.000000\n0.200000\n0.400000\n0.600000\n", 4},
      {dir.Write("anim.cel",
                 viewer::testing::ReadAll(std::string(QM_SAMPLES_DIR) + "/logo_anim.cel")),
       "160,120\n", "", 16},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string video = dir.File("out.mkv");
    const cli::CliRun r = cli::Cli({"video", "-o", video, c.file});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(Probe(video, "stream=width,height"), c.size);
    const std::string times = Probe(video, "packet=pts_time");
    if (!c.times.empty()) {
      EXPECT_EQ(times, c.times);
    }
    EXPECT_EQ(std::count(times.begin(), times.end(), '\n'), c.pictures);
  }
}

// The cel animation of SanmStream with half a second of sound on channel 2 timed at `tick`.
sound::ByteVector SanmWithSound(uint32_t tick) {
  sound::ByteVector bytes = viewer::testing::SanmStream();
  bytes.resize((bytes.size() + 4095) / 4096 * 4096, 0);  // the last block padded with zeros
  const sound::ByteVector sdx2 = sound::testing::EncodeSdx2(sound::testing::Tone(11025, 1), 1);
  sound::testing::TimedStream s(4096, false);
  s.SoundHeader(2, 22050, 1, 16, "SDX2", static_cast<uint32_t>(sdx2.size()));
  for (size_t at = 0; at < sdx2.size(); at += 2000) {
    const size_t n = std::min<size_t>(2000, sdx2.size() - at);
    s.Samples(2, tick,
              sound::ByteVector(sdx2.begin() + static_cast<std::ptrdiff_t>(at),
                                sdx2.begin() + static_cast<std::ptrdiff_t>(at + n)));
  }
  bytes.insert(bytes.end(), s.Bytes().begin(), s.Bytes().end());
  return bytes;
}

double FirstSoundTime(const std::string& video) {
  const auto out = RunAndRead(
      "ffprobe -v error -select_streams a -show_entries packet=pts_time "
      "-of csv=p=0 '" +
      video + "'");
  return std::stod(std::string(out.begin(), out.end()));
}

// A cel animation's sound goes beside its pictures as `audio` decodes it, from its time on; sound
// timed far past the last picture starts with the first, and the warning says so.
TEST(PictureVideo, ACelAnimationsSoundStartsAtItsTimeUnlessFarPastThePictures) {
  viewer::testing::TempDir dir;
  const std::string near = dir.Write("near.str", SanmWithSound(24));
  const cli::CliRun r = cli::Cli({"video", near});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_NEAR(FirstSoundTime(near + ".mkv"), 0.1, 0.001);
  ASSERT_EQ(cli::Cli({"audio", near}).status, 0);
  const auto pcm = RunAndRead("ffmpeg -v error -i '" + near + ".mkv' -map 0:a -f s16le -");
  EXPECT_EQ(std::string(pcm.begin(), pcm.end()), cli::Slurp(near + ".wav").substr(44));

  const std::string far = dir.Write("far.str", SanmWithSound(0xFFFFFFFF));
  const cli::CliRun f = cli::Cli({"video", far});
  ASSERT_EQ(f.status, 0) << f.err;
  EXPECT_NE(f.err.find("s after the last picture; it starts with the film instead"),
            std::string::npos)
      << f.err;
  EXPECT_NEAR(FirstSoundTime(far + ".mkv"), 0.0, 0.001);
  const auto duration =
      RunAndRead("ffprobe -v error -show_entries format=duration -of csv=p=0 '" + far + ".mkv'");
  EXPECT_LT(std::stod(std::string(duration.begin(), duration.end())), 1.0);
}

}  // namespace
}  // namespace qm::exporter
