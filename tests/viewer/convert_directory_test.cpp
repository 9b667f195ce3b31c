// Convert Current Dir: order, outputs, log lines, carried state, and the same result on several
// threads as on one.

#include "viewer/convert_directory.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "viewer/directory_list.h"
#include "viewer_fixtures.h"

namespace qm::viewer {
namespace {

using testing::Bytes;
using testing::TempDir;

// A cel with a palette chunk but no pixel data: the cel reader refuses it (4), yet the palette it
// read stays for the cels that follow.
Bytes PaletteOnly(uint16_t seed) {
  Bytes b = testing::CodedCel(4, 2, 8, testing::Palette(seed));
  for (size_t i = 0; i + 4 <= b.size(); i += 4) {
    if (b[i] == 'P' && b[i + 1] == 'D' && b[i + 2] == 'A' && b[i + 3] == 'T') b[i] = 'X';
  }
  return b;
}

Bytes Unpacked8(int32_t w, int32_t h, int shift) {
  std::vector<int32_t> values;
  for (int32_t i = 0; i < w * h; ++i) values.push_back((i + shift) % 32);
  return stillgen::PackUnpackedRows(values, w, h, 8);
}

ConvertSummary Convert(const std::string& dir, int jobs, ScreenBitmap& shownBitmap,
                       ViewerState& v) {
  ConvertOptions options;
  options.jobs = jobs;
  // The callbacks see every line in list order and the count rising by one, on any thread count.
  std::vector<std::string> logged;
  size_t calls = 0, lastDone = 0, lastTotal = 0;
  options.log = [&](const std::string& line) { logged.push_back(line); };
  options.progress = [&](size_t done, size_t total) {
    ++calls;
    EXPECT_EQ(done, lastDone + 1);
    lastDone = done;
    lastTotal = total;
  };
  ScreenBitmap frame;
  const std::vector<std::string> entries = ListPlainFiles(dir);
  ConvertSummary s = ConvertDirectory(v, dir, entries, options, shownBitmap, frame);
  EXPECT_EQ(logged, s.lines);
  EXPECT_EQ(calls, s.outcomes.size());
  if (s.failed == 0) {
    EXPECT_EQ(s.outcomes.size(), entries.size());
  }
  if (!entries.empty()) {
    EXPECT_EQ(lastTotal, entries.size());
  }
  return s;
}

TEST(ConvertDirectory, ListOrderOutputsBesideFilesAndLogLines) {
  TempDir dir;
  const Bytes cel = testing::CodedCel(6, 3, 8, {});
  dir.Write("b_noplut.cel", cel);
  dir.Write("A_plut.cel", testing::CodedCel(6, 3, 8, testing::Palette(7)));
  dir.WriteText("c_text.txt", "not a picture");
  dir.Write("D_empty.cel", testing::CodedCel(0, 3, 8, testing::Palette(9)));
  dir.Write("e.imag", stillgen::BuildImag(2, 2, {1, 2, 3, 4}));
  std::filesystem::create_directory(dir.File("f_folder"));

  ViewerState v;
  ScreenBitmap shownBitmap;
  const ConvertSummary s = Convert(dir.Path(), 1, shownBitmap, v);
  EXPECT_EQ(s.lines, (std::vector<std::string>{
                         "A_plut.cel - Cel saved as BMP.",
                         "b_noplut.cel - Cel saved as BMP.",
                         "D_empty.cel - not saved: the picture is empty.",
                         "e.imag - Cel saved as BMP.",
                     }));
  EXPECT_EQ(s.saved, 3u);
  EXPECT_EQ(s.empty, 1u);
  EXPECT_EQ(dir.Names(), (std::vector<std::string>{"A_plut.cel", "A_plut.cel.bmp", "D_empty.cel",
                                                   "b_noplut.cel", "b_noplut.cel.bmp", "c_text.txt",
                                                   "e.imag", "e.imag.bmp", "f_folder"}));
  // The cel without a palette was decoded with the one read just before it.
  EXPECT_EQ(testing::ReadAll(dir.File("b_noplut.cel.bmp")),
            testing::ReadAll(dir.File("A_plut.cel.bmp")));
  // The picture area ends with the last picture converted.
  EXPECT_EQ(shownBitmap.Width, 2);
}

TEST(ConvertDirectory, FailedWriteIsLoggedAndEndsTheRunOnAnyThreadCount) {
  std::vector<uint32_t> shown1;
  for (int jobs : {1, 2, 3, 5}) {
    SCOPED_TRACE(jobs);
    TempDir dir;
    for (const char* n : {"a.cel", "b.cel", "c.cel", "d.cel", "e.cel"}) {
      dir.Write(n, testing::CodedCel(4, 2, 8, testing::Palette(static_cast<uint16_t>(n[0]))));
    }
    dir.Write("e.cel.bmp", Bytes{1, 2, 3});  // an earlier output past the failure stays as it was
    std::filesystem::create_directory(dir.File("c.cel.bmp"));  // the target is taken by a folder
    ViewerState v;
    ScreenBitmap shownBitmap;
    const ConvertSummary s = Convert(dir.Path(), jobs, shownBitmap, v);
    ASSERT_EQ(s.lines.size(), 3u);
    EXPECT_EQ(s.lines[0], "a.cel - Cel saved as BMP.");
    EXPECT_EQ(s.lines[1], "b.cel - Cel saved as BMP.");
    EXPECT_EQ(s.lines[2].rfind("c.cel - not saved: cannot replace ", 0), 0u) << s.lines[2];
    EXPECT_EQ(s.failed, 1u);
    EXPECT_EQ(dir.Names(),
              (std::vector<std::string>{"a.cel", "a.cel.bmp", "b.cel", "b.cel.bmp", "c.cel",
                                        "c.cel.bmp", "d.cel", "e.cel", "e.cel.bmp"}));
    EXPECT_EQ(testing::ReadAll(dir.File("e.cel.bmp")), (Bytes{1, 2, 3}));
    // The picture area shows the entry that failed, as one thread leaves it.
    if (jobs == 1) shown1 = shownBitmap.Words;
    EXPECT_EQ(shownBitmap.Words, shown1);
  }
}

// A folder in which pictures depend on the files before them: cels without a palette, a file that
// only brings a palette, cels whose short control block keeps the previous cel's depth, and
// files of other kinds in between. The runs of 2, 3 and 7 threads start on files that depend on
// what came before them.
void FillCarryingFolder(const TempDir& dir) {
  int n = 0;
  auto name = [&n](const char* kind) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "f%02d_%s", n++, kind);
    return std::string(buf);
  };
  for (int round = 0; round < 3; ++round) {
    const auto seed = static_cast<uint16_t>(round * 10 + 1);
    dir.Write(name("noplut.cel"), testing::CodedCel(5, 3, 8, {}));
    dir.Write(name("short.cel"), testing::ShortCcbCel(4, 2, Unpacked8(4, 2, round)));
    dir.WriteText(name("text.txt"), "hello");
    dir.Write(name("plut.cel"), testing::CodedCel(5, 3, 4, testing::Palette(seed)));
    dir.Write(name("noplut.cel"), testing::CodedCel(3, 3, 2, {}, true));
    dir.Write(name("noplut.cel"), testing::CodedCel(5, 2, 6, {}));
    dir.Write(name("paletteonly.cel"), PaletteOnly(static_cast<uint16_t>(seed + 5)));
    dir.Write(name("stream.str"), testing::GreyStream(8, 4, {static_cast<uint8_t>(50 + round)}));
    dir.Write(name("image.imag"), stillgen::BuildImag(2, 3, {1, 2, 3, 4, 5, 6}));
    dir.Write(name("noplut.cel"), testing::CodedCel(4, 4, 1, {}));
  }
}

TEST(ConvertDirectory, SeveralThreadsGiveTheSameFilesLinesAndFinalState) {
  TempDir one;
  FillCarryingFolder(one);
  ViewerState v1;
  v1.cel.CelPlut = testing::Palette(99);  // what the window held before the command
  ScreenBitmap shownBitmap;
  const ConvertSummary s1 = Convert(one.Path(), 1, shownBitmap, v1);
  ASSERT_GT(s1.saved, 20u);

  for (int jobs : {2, 3, 7}) {
    SCOPED_TRACE(jobs);
    TempDir many;
    FillCarryingFolder(many);
    ViewerState v;
    v.cel.CelPlut = testing::Palette(99);
    ScreenBitmap image;
    const ConvertSummary s = Convert(many.Path(), jobs, image, v);
    EXPECT_EQ(s.lines, s1.lines);
    ASSERT_EQ(many.Names(), one.Names());
    for (const auto& n : one.Names()) {
      EXPECT_EQ(testing::ReadAll(many.File(n)), testing::ReadAll(one.File(n))) << n;
    }
    EXPECT_EQ(image.Words, shownBitmap.Words);
    EXPECT_EQ(v.cel.CelPlut, v1.cel.CelPlut);
    EXPECT_EQ(v.cel.CelCcb, v1.cel.CelCcb);
    EXPECT_EQ(v.picture.PictureWidth, v1.picture.PictureWidth);

    // Converting again replaces every output whole and leaves no temporary file beside them.
    ViewerState again;
    again.cel.CelPlut = testing::Palette(99);
    EXPECT_EQ(Convert(many.Path(), jobs, image, again).lines, s1.lines);
    ASSERT_EQ(many.Names(), one.Names());
    for (const auto& n : one.Names()) {
      EXPECT_EQ(testing::ReadAll(many.File(n)), testing::ReadAll(one.File(n))) << n;
    }
  }
}

TEST(ConvertDirectory, CarriedPaletteReallyChangesThePictures) {
  // Guards the test above: without the carried state the folder's pictures would differ.
  TempDir a, b;
  a.Write("1.cel", testing::CodedCel(4, 2, 8, testing::Palette(1)));
  a.Write("2.cel", testing::CodedCel(4, 2, 8, {}));
  b.Write("2.cel", testing::CodedCel(4, 2, 8, {}));
  ViewerState va, vb;
  ScreenBitmap ia, ib;
  Convert(a.Path(), 1, ia, va);
  Convert(b.Path(), 1, ib, vb);
  EXPECT_NE(testing::ReadAll(a.File("2.cel.bmp")), testing::ReadAll(b.File("2.cel.bmp")));
}

TEST(ListPlainFiles, PlainFilesSortedWithoutRegardToCase) {
  TempDir dir;
  for (const char* n : {"b", "A", "a", "C.txt", "_x"}) dir.WriteText(n, "x");
  std::filesystem::create_directory(dir.File("B_dir"));
  EXPECT_EQ(ListPlainFiles(dir.Path()), (std::vector<std::string>{"_x", "A", "a", "b", "C.txt"}));
  std::string error;
  EXPECT_TRUE(ListPlainFiles(dir.File("nope"), &error).empty());
  EXPECT_FALSE(error.empty());
}

}  // namespace
}  // namespace qm::viewer
