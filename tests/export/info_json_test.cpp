// quillmoor-cli info --json: one object per file with the facts info prints.

#include <gtest/gtest.h>

#include "tests/cli/cli_run.h"
#include "tests/common/temp_dir.h"
#include "tests/sound/sound_fixtures.h"
#include "tools/stream/stream_builder.h"

namespace qm::exporter {
namespace {

using sound::ByteVector;
using sound::testing::TimedStream;

// A film of 64 x 48 whose four frames are 8 ticks apart but for a gap (0, 8, 16, 40), with
// 4000 SDX2 samples at 22,050 Hz; the frame data are not needed for the facts.
ByteVector TimedFilm() {
  TimedStream s;
  ByteVector fhdr;
  for (uint32_t v : {0u, 0x63766964u, 48u, 64u, 30u, 4u}) streamgen::PutBE32(fhdr, v);
  s.Chunk("FILM", "FHDR", 0, 0, fhdr);
  s.SoundHeader(0, 22050, 1, 16, "SDX2", 4000);
  s.Samples(0, 1, ByteVector(4000, 0));
  for (uint32_t t : {0u, 8u, 16u, 40u}) {
    ByteVector body;
    streamgen::PutBE32(body, 20);
    streamgen::PutBE32(body, 8);
    s.Chunk("FILM", "FRME", t, 0, body);
  }
  return s.Bytes();
}

TEST(InfoJson, OneObjectPerFile) {
  test_support::TempDir dir("qm-info");
  const std::string film = dir.File("film.str");
  ASSERT_TRUE(streamgen::WriteBytesToFile(film, TimedFilm()));
  TimedStream music;
  music.SoundHeader(2, 44100, 2, 16, "SDX2", 2584578);
  music.Samples(2, 1, ByteVector(4096, 0));
  const std::string song = dir.File("song.str");
  ASSERT_TRUE(streamgen::WriteBytesToFile(song, music.Bytes()));
  const std::string samples = QM_SAMPLES_DIR;

  struct Case {
    std::vector<std::string> args;
    std::string json;
  };
  const std::string none = R"("duration_ms": null, "fps": null, "audio": null})";
  const Case cases[] = {
      {{samples + "/logo_4bpp_packed.cel"},
       R"("kind": "cel", "width": 160, "height": 120, "depth": 4, "frames": 1, )" + none},
      {{samples + "/logo_odd.imag"},
       R"("kind": "image", "width": 160, "height": 119, "depth": 16, "frames": 1, )" + none},
      {{samples + "/logo_banner.scrn"},
       R"("kind": "banner", "width": 160, "height": 119, "depth": 16, "frames": 1, )" + none},
      {{samples + "/samples.big"},
       R"("kind": "archive", "width": null, "height": null, "depth": null, "frames": null, )" +
           none},
      // The plain player's view: the film header's count, 10 ms per duration tick.
      {{samples + "/mandelbrot-zoom.str"},
       R"("kind": "stream", "width": 240, "height": 176, "depth": 24, "frames": 32, "duration_ms": 3200, "fps": 10, "audio": null})"},
      // The stream clock: 48 ticks from the first frame to the end of the last is 200 ms.
      {{"-x", film},
       R"("kind": "stream", "width": 64, "height": 48, "depth": 24, "frames": 4, "duration_ms": 200, "fps": 30, "audio": {"codec": "SDX2", "rate": 22050, "channels": 1, "samples": 4000}})"},
      // Sound alone; samples are per channel, as the header's count allows (trimmed to the data).
      {{"-x", song},
       R"("kind": "stream", "width": null, "height": null, "depth": null, "frames": null, "duration_ms": 46, "fps": null, "audio": {"codec": "SDX2", "rate": 44100, "channels": 2, "samples": 2048}})"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"info", "--json"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const cli::CliRun run = cli::Cli(args);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "{\"file\": \"" + c.args.back() + "\", " + c.json + "\n");
  }

  // A file no reader can open gives the system's reason and 2, as `info` gives them; the
  // others are still read.
  const cli::CliRun unknown = cli::Cli({"info", "--json", dir.File("film.str"), "/dev/null"});
  EXPECT_EQ(unknown.status, 2);
  EXPECT_NE(unknown.err.find("not a regular file"), std::string::npos) << unknown.err;
  EXPECT_EQ(std::count(unknown.out.begin(), unknown.out.end(), '\n'), 2);
  EXPECT_NE(unknown.out.find(R"({"file": "/dev/null", "kind": null,)"), std::string::npos);
}

}  // namespace
}  // namespace qm::exporter
