// BMP bytes, the PNG round trip, and what happens when there is nothing or nowhere to write.

#include "viewer/picture_writer.h"

#include <gtest/gtest.h>
#include <png.h>

#include <filesystem>

#include "viewer/ordered_picture_writer.h"
#include "viewer_fixtures.h"

namespace qm::viewer {
namespace {

using testing::Bytes;
using testing::TempDir;

ScreenBitmap ThreeByTwo() {
  ScreenBitmap b;
  ResizeBitmap(b, 3, 2);
  b.Words = {0x00112233u, 0xFF445566u, 0x00778899u,   // top row
             0x01AABBCCu, 0x00DDEEFFu, 0x80010203u};  // bottom row
  return b;
}

TEST(WriteBmp, HeadersThenRowsBottomUpBlueGreenRedFourthByte) {
  TempDir dir;
  const std::string path = dir.File("p.bmp");
  ASSERT_TRUE(WriteBmp(ThreeByTwo(), path));
  // One header field or row a line.
  // clang-format off
  const Bytes expected = {
      'B', 'M', 78, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0,           // file header: size 54 + 24
      40, 0, 0, 0, 3, 0, 0, 0, 2, 0, 0, 0, 1, 0, 32, 0,         // width 3, height 2 (bottom-up)
      0, 0, 0, 0, 24, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,          // uncompressed, 24 pixel bytes
      0, 0, 0, 0, 0, 0, 0, 0,                                   // no colour table
      0xCC, 0xBB, 0xAA, 0x01, 0xFF, 0xEE, 0xDD, 0x00, 0x03, 0x02, 0x01, 0x80,  // bottom row
      0x33, 0x22, 0x11, 0x00, 0x66, 0x55, 0x44, 0xFF, 0x99, 0x88, 0x77, 0x00,  // top row
  };
  // clang-format on
  EXPECT_EQ(testing::ReadAll(path), expected);
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"p.bmp"});  // no temporary left behind
}

TEST(WritePng, RoundTripsColoursAndMakesUnwrittenCelPixelsTransparent) {
  TempDir dir;
  const std::string path = dir.File("p.png");
  ASSERT_TRUE(WritePng(ThreeByTwo(), path));
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  ASSERT_TRUE(png_image_begin_read_from_file(&image, path.c_str()));
  image.format = PNG_FORMAT_RGBA;
  ASSERT_EQ(image.width, 3u);
  ASSERT_EQ(image.height, 2u);
  std::vector<uint8_t> rgba(PNG_IMAGE_SIZE(image));
  ASSERT_TRUE(png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr));
  const std::vector<uint8_t> expected = {
      0x11, 0x22, 0x33, 0xFF, 0x44, 0x55, 0x66, 0x00, 0x77, 0x88, 0x99, 0xFF,
      0xAA, 0xBB, 0xCC, 0xFF, 0xDD, 0xEE, 0xFF, 0xFF, 0x01, 0x02, 0x03, 0xFF,
  };
  EXPECT_EQ(rgba, expected);
}

// What every PNG must decode to: red, green, blue from the word, alpha 0 where the fourth byte
// is 0xFF and 255 elsewhere.
std::vector<uint8_t> ExpectedRgba(const ScreenBitmap& b) {
  std::vector<uint8_t> rgba;
  for (const uint32_t w : b.Words) {
    rgba.insert(rgba.end(), {uint8_t(w >> 16), uint8_t(w >> 8), uint8_t(w),
                             uint8_t((w >> 24) == 0xFF ? 0 : 0xFF)});
  }
  return rgba;
}

// Noise over gradients (what photographs look like to a compressor), every fourth byte some
// value other than 0xFF, then `transparent` pixels marked unwritten here and there.
ScreenBitmap Noisy(int32_t w, int32_t h, int transparent) {
  ScreenBitmap b;
  ResizeBitmap(b, w, h);
  uint32_t seed = 12345;
  for (size_t i = 0; i < b.Words.size(); ++i) {
    seed = seed * 1103515245u + 12345u;
    const uint32_t x = uint32_t(i % size_t(w)), y = uint32_t(i / size_t(w));
    const uint32_t r = (x + (seed >> 28)) & 0xF8, g = (y * 2 + (seed >> 24)) & 0xF8;
    b.Words[i] = (seed >> 8) % 0xFF << 24 | r << 16 | g << 8 | ((x ^ y) & 0xFF);
  }
  for (int k = 0; k < transparent; ++k) b.Words[size_t(k) * 7919 % b.Words.size()] |= 0xFF000000u;
  return b;
}

// Drawn art: rectangles of a few palette colours meeting at hard edges (the kind the encoder
// stores unfiltered), then `transparent` pixels marked unwritten.
ScreenBitmap Drawn(int32_t w, int32_t h, int transparent) {
  constexpr uint32_t kPalette[] = {0x00F80000u, 0x0000F800u, 0x000000F8u, 0x00F8F8F8u, 0x00102030u};
  ScreenBitmap b;
  ResizeBitmap(b, w, h);
  for (size_t i = 0; i < b.Words.size(); ++i) {
    const size_t x = i % size_t(w), y = i / size_t(w);
    b.Words[i] = kPalette[(x / 7 + y / 5 + (x * y) / 97) % 5];
  }
  for (int k = 0; k < transparent; ++k) b.Words[size_t(k) * 7919 % b.Words.size()] |= 0xFF000000u;
  return b;
}

TEST(WritePng, DecodesWithLibpngToTheColoursAndTransparencyOfEveryPixel) {
  TempDir dir;
  PictureEncoder encoder;  // one for all, as a batch uses it: big, small, big again
  const struct {
    int32_t w, h;
    int transparent;
    uint8_t colourType;  // 2 RGB, 6 RGBA
    bool drawn;
  } cases[] = {{320, 240, 0, 2, false}, {320, 240, 5, 6, false}, {1, 1, 0, 2, false},
               {1, 1, 1, 6, false},     {3, 200, 1, 6, false},   {641, 3, 0, 2, false},
               {320, 240, 0, 2, false}, {320, 240, 0, 2, true},  {320, 240, 9, 6, true},
               {2, 9, 0, 2, true},      {641, 3, 1, 6, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + " x " + std::to_string(c.h) + (c.drawn ? " drawn" : ""));
    const ScreenBitmap b =
        c.drawn ? Drawn(c.w, c.h, c.transparent) : Noisy(c.w, c.h, c.transparent);
    const std::string path = dir.File("n.png");
    ASSERT_TRUE(WritePicture(encoder, b, path, PictureFormat::Png));
    const Bytes file = testing::ReadAll(path);
    ASSERT_GT(file.size(), 26u);
    EXPECT_EQ(file[25], c.colourType);
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_memory(&image, file.data(), file.size()));
    image.format = PNG_FORMAT_RGBA;
    ASSERT_EQ(image.width, uint32_t(c.w));
    ASSERT_EQ(image.height, uint32_t(c.h));
    std::vector<uint8_t> rgba(PNG_IMAGE_SIZE(image));
    ASSERT_TRUE(png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr)) << image.message;
    EXPECT_TRUE(rgba == ExpectedRgba(b));
  }
}

TEST(WritePicture, ReplacesAnExistingFileWhole) {
  TempDir dir;
  const std::string path = dir.File("p.bmp");
  ScreenBitmap small;
  ResizeBitmap(small, 1, 1);
  ASSERT_TRUE(WriteBmp(ThreeByTwo(), path));
  ASSERT_TRUE(WriteBmp(small, path));
  EXPECT_EQ(testing::ReadAll(path), EncodeBmp(small));
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"p.bmp"});
}

TEST(WritePicture, EmptyPictureWritesNoFileAndSaysSo) {
  TempDir dir;
  for (auto format : {PictureFormat::Bmp, PictureFormat::Png}) {
    for (auto [w, h] : {std::pair{0, 0}, std::pair{5, 0}, std::pair{0, 5}}) {
      ScreenBitmap empty;
      ResizeBitmap(empty, w, h);
      const WriteResult r = WritePicture(empty, dir.File("e"), format);
      EXPECT_FALSE(r);
      EXPECT_EQ(r.error, kEmptyPictureError);
    }
  }
  EXPECT_TRUE(dir.Names().empty());
}

TEST(WritePicture, FailedWriteIsReportedAndLeavesNothingThatLooksComplete) {
  TempDir dir;
  for (auto format : {PictureFormat::Bmp, PictureFormat::Png}) {
    // A folder that does not exist: the temporary file cannot be made.
    WriteResult r = WritePicture(ThreeByTwo(), dir.File("missing/p"), format);
    EXPECT_FALSE(r);
    EXPECT_NE(r.error.find("missing/p"), std::string::npos) << r.error;
    // A folder in the target's place: everything is written, the final rename fails.
    std::filesystem::create_directory(dir.File("taken"));
    r = WritePicture(ThreeByTwo(), dir.File("taken"), format);
    EXPECT_FALSE(r);
    EXPECT_FALSE(r.error.empty());
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"taken"});
  }
}

// A batch through the ordered writer: whatever the number of helpers, every file holds what
// WritePicture alone writes, and the reports come in the order given.
TEST(OrderedPictureWriter, WritesAndReportsAsWritingEachAtOnceWould) {
  const std::vector<ScreenBitmap> pictures = {
      Noisy(320, 240, 0),   Drawn(320, 240, 3), Noisy(1, 1, 1),
      Noisy(1100, 1000, 0),  // over what is held: written at once, after those before it
      Drawn(641, 3, 0),     Noisy(320, 240, 7), Drawn(2, 9, 0)};
  TempDir alone;
  for (size_t i = 0; i < pictures.size(); ++i) {
    ASSERT_TRUE(WritePicture(pictures[i], alone.File(std::to_string(i)), PictureFormat::Png));
  }
  for (unsigned helpers : {0u, 1u, 2u}) {
    SCOPED_TRACE(std::to_string(helpers) + " helpers");
    TempDir dir;
    std::vector<std::string> reports;
    OrderedPictureWriter writer(PictureFormat::Png, helpers);
    for (size_t i = 0; i < pictures.size(); ++i) {
      const std::string name = std::to_string(i);
      writer.Write(pictures[i], dir.File(name), [&reports, name](const WriteResult* w) {
        reports.push_back(name + (*w ? " written" : " failed"));
      });
      writer.Say([&reports, name](const WriteResult* w) {
        reports.push_back(name + (w ? " ?" : " said"));
      });
      if (i == 2) {
        writer.Write(pictures[i], dir.File("missing/p"), [&reports](const WriteResult* w) {
          reports.push_back(*w ? "missing/p written" : "missing/p failed");
        });
      }
    }
    writer.Finish();
    std::vector<std::string> expected;
    for (size_t i = 0; i < pictures.size(); ++i) {
      const std::string name = std::to_string(i);
      expected.insert(expected.end(), {name + " written", name + " said"});
      if (i == 2) expected.push_back("missing/p failed");
      EXPECT_EQ(testing::ReadAll(dir.File(name)), testing::ReadAll(alone.File(name))) << name;
    }
    EXPECT_EQ(reports, expected);
  }
}

// A file about to be read whose name ends as the pictures' do may be one of them: everything
// waiting is written first.
TEST(OrderedPictureWriter, WritesWhatWaitsBeforeAFileThatMayBeOneOfItsPicturesIsRead) {
  TempDir dir;
  int reported = 0;
  OrderedPictureWriter writer(PictureFormat::Png, 1);
  for (int i = 0; i < 3; ++i) {
    writer.Write(Noisy(320, 240, 0), dir.File(std::to_string(i) + ".png"),
                 [&reported](const WriteResult* w) { reported += *w ? 1 : 100; });
  }
  writer.BeforeReading(dir.File("1.PNG"));
  EXPECT_EQ(reported, 3);
  EXPECT_EQ(dir.Names(), (std::vector<std::string>{"0.png", "1.png", "2.png"}));
}

TEST(SaveName, AppendsToTheWholeName) {
  EXPECT_EQ(SaveName("D/TITLE.CEL", PictureFormat::Bmp), "D/TITLE.CEL.bmp");
  EXPECT_EQ(SaveName("x", PictureFormat::Png), "x.png");
  EXPECT_EQ(ParsePictureFormat("png"), PictureFormat::Png);
  EXPECT_FALSE(ParsePictureFormat("BMP"));
}

}  // namespace
}  // namespace qm::viewer
