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

}  // namespace
}  // namespace qm::exporter
