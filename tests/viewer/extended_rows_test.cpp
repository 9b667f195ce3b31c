// The extended picture rows in the cascade: with Extended reading on they take over the files
// they read better (and open the cels of a multi-cel file for stepping); off, the plain
// readers answer as before and the hint names what the switch would read.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string_view>

#include "still/imag_extended.h"
#include "tests/viewer/viewer_fixtures.h"
#include "tools/still/imag_builder.h"
#include "tools/still/lrform_builder.h"
#include "viewer/cel_playback.h"
#include "viewer/display_file.h"
#include "viewer/picture_copy.h"

namespace qm::viewer {
namespace {

using testing::Bytes;

// Shows small built files with the state's extended switch off and on, and compares the result,
// the hint and the pixels. With the switch off, the trace's hint names what the extended reader
// would add; with it on, the hint is null and the picture comes from that reader. The builders
// make files on which the two readings differ, plus a plain cel on which they agree. The last test
// keeps one ViewerState for several files, because the cels opened for stepping live in the state
// and must be closed when another file is shown.
Bytes SmallCel(int32_t w, int32_t h, uint16_t colour) {
  stillgen::CelPicture p;
  p.width = w;
  p.height = h;
  p.bpp = 16;
  p.coded = false;
  p.values.assign(static_cast<size_t>(w * h), colour);
  return stillgen::BuildCel(p);
}

// Entries 0 and 1 of the table hold different colours, so a decoder that ignored the table, or
// used one entry for the whole pixel, would give another picture. A row is two 16-bit pixels,
// hence 4 bytes.
Bytes VdlImag() {
  stillgen::ImagFields f;
  f.width = 2;
  f.height = 2;
  f.bytesPerRow = 4;
  return stillgen::BuildImagFile(
      f, stillgen::Pixels16(2, 2, {1, 1, 1, 1}, 1),
      stillgen::BuildVdlChunk(
          {{1, {stillgen::ColourWord(0, 1, 2, 3), stillgen::ColourWord(1, 9, 9, 9)}}}));
}

struct Shown {
  int result;
  DisplayTrace trace;
  ScreenBitmap shownBitmap;
};

// The state comes by reference because the switch and any open cels or stream stay in it from one
// call to the next. The second bitmap DisplayFile needs is dropped.
Shown Show(ViewerState& v, const std::string& path) {
  Shown s;
  ScreenBitmap frame;
  s.result = DisplayFile(v, path, s.shownBitmap, frame, &s.trace);
  return s;
}

TEST(ExtendedRows, TakeOverWhatTheyReadBetterAndHintWhenOff) {
  testing::TempDir dir;
  // Two complete cels end to end. They differ in size, 2 x 2 and 3 x 1, so the width tells which
  // one is showing.
  Bytes two = SmallCel(2, 2, 0x7C00);
  const Bytes second = SmallCel(3, 1, 0x001F);
  two.insert(two.end(), second.begin(), second.end());
  // The chunk is 12 bytes long and its size counts its own header: 4 for the tag, 4 for the size,
  // 4 for one zero word. With it in front, the plain readers show nothing, so this is the one case
  // with shownWhenOff false.
  Bytes behindOfst;
  stillgen::PutTag(behindOfst, "OFST");
  stillgen::PutBE32(behindOfst, 12);
  stillgen::PutBE32(behindOfst, 0);
  const Bytes one = SmallCel(2, 1, 0x03E0);
  behindOfst.insert(behindOfst.end(), one.begin(), one.end());
  stillgen::CelPicture lr;
  lr.width = lr.height = 2;
  lr.bpp = 16;
  lr.coded = false;
  lr.values = {1, 2, 3, 4};

  struct Case {
    const char* name;
    Bytes bytes;
    bool shownWhenOff;
    const char* hint;
    ShownKind kind;
    size_t cels;  // kept for stepping with the switch on
  };
  const Case cases[] = {
      {"VDL IMAG", VdlImag(), true, "read its VDL colour tables", ShownKind::Image, 0},
      {"32-bit IMAG", stillgen::Build32BitImag(1, 1, {10, 20, 30}), true, "read its 32-bit pixels",
       ShownKind::Image, 0},
      {"LRFORM cel", stillgen::BuildLrformCel(lr), true, "read its LRFORM rows", ShownKind::Cel, 0},
      {"two cels", two, true, "read its cels", ShownKind::Cel, 2},
      {"a cel behind an OFST chunk", behindOfst, false, "read its cels", ShownKind::Cel, 0},
      {"a plain cel", SmallCel(2, 2, 1), true, nullptr, ShownKind::Cel, 0},
  };
  for (const Case& c : cases) {
    const std::string path = dir.Write("file", c.bytes);
    ViewerState off;
    const Shown a = Show(off, path);
    EXPECT_EQ(a.result == kDisplayShown, c.shownWhenOff) << c.name;
    EXPECT_EQ(a.trace.extendedHint == nullptr, c.hint == nullptr) << c.name;
    // The texts are compared only when both exist; the line above has already reported a hint that
    // is missing or unexpected.
    if (c.hint && a.trace.extendedHint) {
      EXPECT_STREQ(a.trace.extendedHint, c.hint) << c.name;
    }
    // Holds for the two-cel file as well: plain reading shows a cel but opens none for stepping.
    EXPECT_FALSE(CelFramesOpen(off)) << c.name;

    ViewerState on;
    on.extended = true;
    const Shown b = Show(on, path);
    ASSERT_EQ(b.result, kDisplayShown) << c.name;
    EXPECT_EQ(b.trace.shown, c.kind) << c.name;
    EXPECT_EQ(b.trace.extendedHint, nullptr) << c.name;
    // Only a list of more than one frame counts as kept for stepping. Two cels give 2, while a
    // single cel gives 0 whether the list is empty or holds that one frame.
    EXPECT_EQ(on.cels.list.frames.size() > 1 ? on.cels.list.frames.size() : 0, c.cels) << c.name;
  }
}

// A banner of w x h red pixels whose file holds only `pixelBytes` bytes after its header.
Bytes BannerHolding(uint16_t w, uint16_t h, size_t pixelBytes) {
  // These 12 bytes put the height at offset 12 and the width at offset 14, both big-endian; zeros
  // then fill the header up to offset 24, where the pixels start.
  Bytes b = {0x01, 'A', 'P', 'P', 'S', 'C', 'R', 'N', 0, 0, 0, 0};
  stillgen::PutBE16(b, h);
  stillgen::PutBE16(b, w);
  b.resize(24, 0);
  // Each pixel takes two bytes, so an odd pixelBytes would be rounded down.
  for (size_t i = 0; i < pixelBytes / 2; ++i) stillgen::PutBE16(b, 0x7C00);
  return b;
}

// A 1 x 1 8-bit cel; `oneByte`: its PDAT holds the pixel's byte and no more (9 bytes).
Bytes CelOfOneByte(uint8_t value, bool oneByte) {
  stillgen::CelPicture p;
  p.width = p.height = 1;
  p.bpp = 8;
  p.coded = false;
  p.values = {value};
  Bytes b = stillgen::BuildCel(p);
  if (!oneByte) return b;
  const std::string_view tag = "PDAT";
  // Takes the first "PDAT" in the file as the chunk's tag; the offsets below count from there.
  const auto pdat = std::search(b.begin(), b.end(), tag.begin(), tag.end()) - b.begin();
  // Nine bytes are the tag, the size and one pixel byte. The size is big-endian, so its low byte
  // is at offset 7, and changing that byte alone is enough for a chunk this small.
  b.resize(static_cast<size_t>(pdat) + 9);
  b[static_cast<size_t>(pdat) + 7] = 9;
  return b;
}

// Masks off the top byte, which carries no colour, so that two pictures are compared by red, green
// and blue alone.
std::vector<uint32_t> Colours(const ScreenBitmap& image) {
  std::vector<uint32_t> colours;
  for (uint32_t word : image.Words) colours.push_back(word & 0xFFFFFF);
  return colours;
}

TEST(ExtendedRows, ReadShortBannersAndCelsAsFarAsTheirBytesGo) {
  testing::TempDir dir;
  constexpr uint32_t kRed = 0xF80000, kBlack = 0;
  // The one-byte cel shows as the same cel with its whole word does.
  ViewerState whole;
  const std::vector<uint32_t> wholeCel =
      Colours(Show(whole, dir.Write("whole.cel", CelOfOneByte(0xFF, false))).shownBitmap);
  // If the whole cel showed black, a short cel whose byte was lost could match it and the
  // comparison would prove nothing.
  ASSERT_NE(wholeCel, std::vector<uint32_t>{kBlack});
  // The 2 x 2 banner has all its 2 * 2 * 2 = 8 pixel bytes, and the hint is given all the same.
  // The 2 x 3 one has 12 bytes, enough for six pixels, yet its sixth shows black: 3DO screen rows
  // are stored in pairs, so the third row shares its words with a fourth that is not part of the
  // picture, and the file ends before the third row's second pixel.
  const struct {
    const char* name;
    Bytes bytes;
    std::vector<uint32_t> pixels;  // with the switch on, colour only
    const char* hint;
  } cases[] = {
      {"banner of exactly 24 + 2wh bytes",
       BannerHolding(2, 2, 8),
       {kRed, kRed, kRed, kRed},
       "read a banner whose file ends before its pixels do"},
      {"banner of an odd height, its last row short",
       BannerHolding(2, 3, 12),
       {kRed, kRed, kRed, kRed, kRed, kBlack},
       "read a banner whose file ends before its pixels do"},
      {"cel whose PDAT ends inside its first word", CelOfOneByte(0xFF, true), wholeCel,
       "read the last bytes of its pixel data"},
  };
  for (const auto& c : cases) {
    const std::string path = dir.Write("file", c.bytes);
    ViewerState off;
    const Shown a = Show(off, path);
    ASSERT_NE(a.trace.extendedHint, nullptr) << c.name;
    EXPECT_STREQ(a.trace.extendedHint, c.hint) << c.name;
    ViewerState on;
    on.extended = true;
    const Shown b = Show(on, path);
    ASSERT_EQ(b.result, kDisplayShown) << c.name;
    EXPECT_EQ(Colours(b.shownBitmap), c.pixels) << c.name;
    EXPECT_EQ(b.trace.facts.width, b.shownBitmap.Width) << c.name << ": info tells what shows";
  }
}

TEST(ExtendedRows, ShowTheExtendedDecodingAndCloseTheCelsOnTheNextFile) {
  testing::TempDir dir;
  ViewerState v;
  v.extended = true;
  const Bytes vdl = VdlImag();
  const Shown s = Show(v, dir.Write("vdl.imag", vdl));
  ASSERT_EQ(s.result, kDisplayShown);
  still::PictureBuffer want;
  // The expected picture is decoded straight from the bytes, without the cascade, then copied by
  // the rule used for shown pictures, so whole words can be compared, top byte included.
  ASSERT_EQ(still::LoadImagExtendedBytes(want, vdl), 0);
  ScreenBitmap expected;
  CopyShownPicture(want, expected);
  EXPECT_EQ(s.shownBitmap.Words, expected.Words);
  // Pixel value 1 is red 0, green 0, blue 1 through the tables: entry 0 of red and green,
  // entry 1 of blue.
  EXPECT_EQ(s.shownBitmap.Words[0] & 0xFFFFFF, 0x010209u);

  Bytes two = SmallCel(2, 2, 0x7C00);
  const Bytes second = SmallCel(3, 1, 0x001F);
  two.insert(two.end(), second.begin(), second.end());
  ASSERT_EQ(Show(v, dir.Write("two.cel", two)).result, kDisplayShown);
  ASSERT_TRUE(CelFramesOpen(v));
  ScreenBitmap shownBitmap;
  // The file opens on its 2 x 2 cel, so a width of 3 after one step can only be the second cel.
  ASSERT_TRUE(StepCelFrameInto(v, shownBitmap));
  EXPECT_EQ(shownBitmap.Width, 3);
  // The next file is an image and not a cel, and the switch is still on; showing it must drop the
  // open list all the same.
  ASSERT_EQ(Show(v, dir.Write("vdl2.imag", vdl)).result, kDisplayShown);
  EXPECT_FALSE(CelFramesOpen(v));
}

}  // namespace
}  // namespace qm::viewer
