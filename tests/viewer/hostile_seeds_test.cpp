// The fuzzers' hostile seeds (tools/fuzz/make_fuzz_seeds) through the whole cascade, with
// Extended reading off and on, checked and shown, stepped and played: each gives its reason and
// nothing else happens (the sanitizer build runs this too).

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>

#include "stream/cinepak_decoder.h"
#include "stream/film_track.h"
#include "stream/sanm_cels.h"
#include "stream/stream_reader.h"
#include "tests/viewer/viewer_fixtures.h"
#include "viewer/cel_playback.h"
#include "viewer/display_file.h"
#include "viewer/viewer_state.h"

namespace qm::viewer {
namespace {

struct Outcome {
  DisplayTrace shown;
  std::vector<int32_t> steps;  // results of stepping what was shown
};

Outcome Show(const std::string& path, bool extended) {
  Outcome o;
  ViewerState v;
  v.extended = extended;
  CheckFile(v, path);
  ScreenBitmap shownBitmap, frame;
  DisplayFile(v, path, shownBitmap, frame, &o.shown);
  for (int i = 0; i < 6 && v.stream.StreamOpen; ++i) {
    o.steps.push_back(stream::NextStreamFrame(v.stream, v.picture));
  }
  for (int i = 0; i < 3 && CelFramesOpen(v); ++i) o.steps.push_back(StepCelFrame(v));
  PlayCelFrames(v);
  for (int i = 0; i < 50 && v.cels.playing; ++i) CelPlaybackTick(v);
  return o;
}

TEST(HostileSeeds, EachGivesItsReasonWithTheSwitchOffAndOn) {
  testing::TempDir dir;
  const std::string make = std::string(QM_FUZZ_SEEDS) + " '" + dir.Path() + "'";
  ASSERT_EQ(std::system(make.c_str()), 0);
  std::map<std::string, Outcome> on;
  for (const std::string& name : dir.Names()) {
    // The archives and the films near the picture cap have tests of their own (and a film of
    // 4096 x 4096 stepped here would be slow in the sanitizer build).
    if (name.rfind("seed-big-", 0) == 0 || name.rfind("seed-film-", 0) == 0) continue;
    const std::string path = dir.File(name);
    Show(path, false);
    on[name] = Show(path, true);
    stream::FilmTrack track;
    std::string error;
    const auto walked = stream::IndexStream(platform::FileHandle::OpenRead(path));
    ASSERT_TRUE(walked);
    stream::FindFilmTrack(*walked, track, error);
  }
  ASSERT_TRUE(on.count("seed-sanm-absurd-counts"));
  // A CCB of 65535 x 65535 pixels: the first cel is refused by its size.
  EXPECT_EQ(on["seed-sanm-absurd-counts"].shown.Code("sanm_cel"), 5);
  // Thousands of cels whose times go back: all kept, stepped and played.
  EXPECT_EQ(on["seed-sanm-3000-cels"].shown.shown, ShownKind::Cel);
  EXPECT_EQ(on["seed-sanm-3000-cels"].steps, (std::vector<int32_t>{0, 0, 0}));
  // No sound header a player reads; sizes far past the file: the sound still says what it is.
  EXPECT_EQ(on["seed-snds-absurd-headers"].shown.Code("sound"), 2);
  EXPECT_EQ(on["seed-snds-huge-sizes"].shown.shown, ShownKind::Sound);
  // The first frame is whole; strips outside the picture stop the later ones, 40 strips are cut
  // to the 32 a decoder keeps.
  const std::vector<int32_t> strips = on["seed-strips-out-of-range"].steps;
  ASSERT_EQ(strips.size(), 6u);
  EXPECT_EQ(std::vector<int32_t>(strips.begin(), strips.begin() + 4),
            std::vector<int32_t>(4, stream::kCinepakBadStrip));
}

}  // namespace
}  // namespace qm::viewer
