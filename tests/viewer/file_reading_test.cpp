// One reading of a file: its kind and facts from the reader rows, its pictures stepped and
// sought, whichever reader read it.

#include "viewer/file_reading.h"

#include <gtest/gtest.h>

#include "tests/viewer/viewer_fixtures.h"

namespace qm::viewer {
namespace {

using testing::Bytes;
using testing::TempDir;

const std::string kSamples = QM_SAMPLES_DIR;

TEST(FileReading, KindAndFactsOfEachKindOfFile) {
  TempDir dir;
  const std::string sanm = dir.Write("anim.str", testing::SanmStream());
  struct Case {
    std::string path;
    bool extended;
    FileKind kind;
    std::optional<int64_t> width, depth, pictures;
  };
  const Case cases[] = {
      {kSamples + "/logo_4bpp_packed.cel", false, FileKind::Cel, 160, 4, 1},
      // Plain reading shows an ANIM's first cel; Extended reading counts every cel.
      {kSamples + "/logo_anim.cel", false, FileKind::Cel, 160, 4, 1},
      {kSamples + "/logo_anim.cel", true, FileKind::Cels, 160, 4, 16},
      {kSamples + "/logo_odd.imag", false, FileKind::Image, 160, 16, 1},
      // 32-bit pixel pairs are 24-bit colour, in every door.
      {kSamples + "/logo_32bit.imag", true, FileKind::Image, 160, 24, 1},
      {kSamples + "/logo_banner.scrn", false, FileKind::Banner, 160, 16, 1},
      {kSamples + "/mandelbrot-zoom.str", false, FileKind::Film, 240, 24, 32},
      {kSamples + "/samples.big", false, FileKind::Archive, {}, {}, {}},
      {sanm, true, FileKind::CelAnimation, 2, 16, 4},
      {dir.File("missing.cel"), true, FileKind::Nothing, {}, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path + (c.extended ? " -x" : ""));
    const FileReading r(c.path, c.extended);
    const FileFacts& f = r.Facts();
    EXPECT_EQ(FileKindName(f.kind), std::string(FileKindName(c.kind)));
    EXPECT_EQ(f.width, c.width);
    EXPECT_EQ(f.depth, c.depth);
    EXPECT_EQ(f.pictures, c.pictures);
  }
  EXPECT_TRUE(FileReading(dir.File("missing.cel"), false).Facts().cannotOpen);
  const FileReading anim(sanm, true);
  EXPECT_EQ(anim.Facts().pictureTimesMs, (std::vector<int64_t>{0, 200, 400, 600}));
  EXPECT_EQ(anim.Facts().durationMs, 800);
}

// Seeking to a picture gives what stepping to it gives, forward and back, for a film and for
// a file of cels.
TEST(FileReading, SeekingGivesWhatSteppingGives) {
  TempDir dir;
  const std::string film = dir.Write("grey.str", testing::GreyStream(16, 16, {10, 80, 160, 240}));
  for (const auto& [path, extended] :
       {std::pair{film, false}, std::pair{kSamples + "/logo_anim.cel", true}}) {
    SCOPED_TRACE(path);
    FileReading stepped(path, extended);
    PictureSequence* s = stepped.Pictures();
    ASSERT_NE(s, nullptr);
    ASSERT_GE(s->Count(), 4u);
    std::vector<ScreenBitmap> pictures = {s->Picture()};
    for (size_t i = 1; i < 4; ++i) {
      ASSERT_EQ(s->Next(), 0);
      EXPECT_EQ(s->Index(), i);
      pictures.push_back(s->Picture());
    }
    EXPECT_NE(pictures[1].Words, pictures[2].Words);
    FileReading sought(path, extended);
    PictureSequence* q = sought.Pictures();
    for (const size_t i : {3u, 1u, 2u, 0u}) {
      ASSERT_EQ(q->Seek(i), 0);
      EXPECT_EQ(q->Index(), i);
      EXPECT_EQ(q->Picture().Words, pictures[i].Words) << "picture " << i;
    }
    EXPECT_NE(q->Seek(q->Count()), 0);
  }
}

// A stream of slides carries IMAG chunks: plain reading finds the first, as it always did;
// Extended reading reads a file that begins with a stream header as a stream.
TEST(FileReading, AStreamHeaderComesBeforeAnyImagSearch) {
  TempDir dir;
  Bytes slides = testing::GreyStream(8, 4, {9, 200});
  const Bytes imag = testing::ReadAll(kSamples + "/logo_odd.imag");
  slides.insert(slides.end(), imag.begin(), imag.end());
  const std::string path = dir.Write("slides.str", slides);
  EXPECT_EQ(FileReading(path, false).Facts().kind, FileKind::Image);
  EXPECT_EQ(FileReading(path, true).Facts().kind, FileKind::Film);
}

TEST(FileReading, NothingReadHasNoPictures) {
  TempDir dir;
  int32_t code = 0;
  EXPECT_EQ(FileReading(dir.File("none"), true).Pictures(&code), nullptr);
  EXPECT_NE(code, 0);
}

}  // namespace
}  // namespace qm::viewer
