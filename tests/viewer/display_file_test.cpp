// The reader cascade of a file selection and the archive probe beside it.

#include "viewer/display_file.h"

#include <gtest/gtest.h>

#include <optional>

#include "tools/archive/big_builder.h"
#include "viewer_fixtures.h"

namespace qm::viewer {
namespace {

using testing::Bytes;
using testing::TempDir;

// Sends built files through DisplayFile and reads the DisplayTrace it fills to see which readers
// ran and with what code. An empty expected code means that reader gave no answer, so the table
// fixes the order of the readers as well as their results. The cascade test takes a fresh
// ViewerState for each file, while the colour test passes three files through one state, in order,
// because a stream opened by one must be closed by the next. ProbeArchive is tested apart from the
// cascade.
struct CascadeCase {
  const char* what;
  Bytes file;
  ShownKind shown;
  std::optional<int32_t> cel, celDecode, image, stream;
  bool badDepth = false;
};

TEST(DisplayFile, TriesCelThenImageThenStreamAndStopsAtTheFirstThatAccepts) {
  // The four codes stand in the order cel, cel decode, image, stream. In the "cel refused" row the
  // cel reader answers 5, so nothing is decoded, the image reader answers 0, and the stream stays
  // empty because it is no longer asked.
  const std::vector<CascadeCase> cases = {
      {"coded cel", testing::CodedCel(4, 2, 8, testing::Palette(1)), ShownKind::Cel, 0, 0, {}, {}},
      {"depth code 0: nothing else tried",
       testing::CelWithImageTail(0x10, 4, 2),
       ShownKind::None,
       0,
       {},
       {},
       {},
       true},
      {"depth code 7: nothing else tried",
       testing::CelWithImageTail(0x17, 4, 2),
       ShownKind::None,
       0,
       {},
       {},
       {},
       true},
      {"cel refused: the image reader takes it",
       testing::CelWithImageTail(5, -4, 2),
       ShownKind::Image,
       5,
       {},
       0,
       {}},
      {"stream", testing::GreyStream(8, 8, {100, 200}), ShownKind::Stream, 3, {}, 3, 0},
      {"text", Bytes{'h', 'e', 'l', 'l', 'o'}, ShownKind::None, 3, {}, 3, 2},
  };
  TempDir dir;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ViewerState v;
    ScreenBitmap shownBitmap, frame;
    ResizeBitmap(shownBitmap, 1, 1);
    // A marker in a one-pixel bitmap: a refused file that resized or wrote the bitmap would lose
    // it.
    shownBitmap.Words[0] = 0xDEADBEEF;
    DisplayTrace t;
    const int r = DisplayFile(v, dir.Write("f", c.file), shownBitmap, frame, &t);
    EXPECT_EQ(r, c.shown == ShownKind::None ? kDisplayNotShown : kDisplayShown);
    EXPECT_EQ(t.shown, c.shown);
    EXPECT_EQ(t.Code("cel"), c.cel);
    EXPECT_EQ(t.Code("cel_decode"), c.celDecode);
    EXPECT_EQ(t.Code("image"), c.image);
    EXPECT_EQ(t.Code("stream"), c.stream);
    // The two depth cases carry the same kind of image tail that the "cel refused" case shows as
    // an image. Their empty image code therefore means the cascade was stopped, not that the
    // readers ran out.
    EXPECT_EQ(!t.stopped.empty(), c.badDepth);
    if (c.shown == ShownKind::None) {
      // The picture area keeps what it showed.
      ASSERT_EQ(shownBitmap.Words.size(), 1u);
      EXPECT_EQ(shownBitmap.Words[0], 0xDEADBEEFu);
    } else {
      EXPECT_EQ(shownBitmap.Width, v.picture.PictureWidth);
      EXPECT_EQ(shownBitmap.Height, v.picture.PictureHeight);
      EXPECT_EQ(frame.Width, shownBitmap.Width);
      EXPECT_EQ(frame.Height, shownBitmap.Height);
    }
  }
}

TEST(DisplayFile, MissingFileIsTriedByEveryReader) {
  ViewerState v;
  ScreenBitmap shownBitmap, frame;
  DisplayTrace t;
  // Failing to open the file does not end the cascade: each of the three readers answers with its
  // own code 1.
  EXPECT_EQ(DisplayFile(v, "/nonexistent/qm/file", shownBitmap, frame, &t), kDisplayNotShown);
  EXPECT_EQ(t.Code("cel"), 1);
  EXPECT_EQ(t.Code("image"), 1);
  EXPECT_EQ(t.Code("stream"), 1);
}

TEST(DisplayFile, StillPicturesExchangeRedAndBlueStreamFramesDoNot) {
  TempDir dir;
  ViewerState v;
  ScreenBitmap shownBitmap, frame;
  // The image's pixels are pure red, green, blue and white in 3DO colour.
  const Bytes imag = stillgen::BuildImag(2, 2, {0x7C00, 0x03E0, 0x001F, 0x7FFF});
  ASSERT_EQ(DisplayFile(v, dir.Write("i", imag), shownBitmap, frame), kDisplayShown);
  ASSERT_EQ(shownBitmap.Words.size(), 4u);
  // A full five-bit channel is 31, and 31 * 8 is 0xF8, which is why white comes out as F8F8F8 and
  // not FFFFFF.
  EXPECT_EQ(shownBitmap.Words[0], 0x00F80000u);  // red lands in bits 16-23
  EXPECT_EQ(shownBitmap.Words[1], 0x0000F800u);
  EXPECT_EQ(shownBitmap.Words[2], 0x000000F8u);
  EXPECT_EQ(shownBitmap.Words[3], 0x00F8F8F8u);
  EXPECT_EQ(v.stream.StreamOpen, 0);

  ASSERT_EQ(DisplayFile(v, dir.Write("s", testing::GreyStream(8, 4, {0x40})), shownBitmap, frame),
            kDisplayShown);
  EXPECT_EQ(v.stream.StreamOpen, 1);
  EXPECT_EQ(shownBitmap.Words,
            std::vector<uint32_t>(v.picture.Pixels().begin(), v.picture.Pixels().end()));

  // The next file closes the stream before its readers run.
  ASSERT_EQ(DisplayFile(v, dir.Write("c", testing::CodedCel(4, 2, 8, testing::Palette(2))),
                        shownBitmap, frame),
            kDisplayShown);
  EXPECT_EQ(v.stream.StreamOpen, 0);
}

TEST(ProbeArchive, FollowsTheIndexReader) {
  TempDir dir;
  ViewerState v;
  // Starts at a value that is neither success nor left at 0, so the 0 below must come from the
  // probe.
  int32_t code = -1;
  const Bytes big = biggen::MakeBigArchive({{1, 2, 3}, {4, 5}});
  EXPECT_TRUE(ProbeArchive(v, dir.Write("a.big", big), &code));
  EXPECT_EQ(code, 0);
  EXPECT_FALSE(ProbeArchive(v, dir.Write("t", Bytes(40, 'x')), &code));
  EXPECT_NE(code, 0);
  // No archive is left ready in the state, although the first of the two probes succeeded.
  EXPECT_EQ(v.BigArchive.ready, 0);
}

}  // namespace
}  // namespace qm::viewer
