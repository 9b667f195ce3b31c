/*
 * Checks the plain reader on IMAG images and banners, both from memory and from disk. Builders or
 * hand-laid bytes make a file, Load reads it, and ExpectPicture compares each pixel with the
 * 16-bit value it was built from. The result codes seen are 0 for success, 1 for a file that
 * cannot be opened, 2 for one that is too long, 3 for no usable image and 4 for a size that does
 * not fit. The tests also pin down what a failed read leaves in the picture.
 */
#include "still/image_reader.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "still/be_data.h"
#include "tools/still/cel_builder.h"

namespace qm::still {
namespace {

using stillgen::ByteVec;
using stillgen::PutBE32;

// The product is cut to 16 bits, so from i = 14 (0x81E3) some values have bit 15 set, and the
// reader must treat that bit as Rgb555ToPixel does.
std::vector<uint16_t> Colours(int32_t width, int32_t height) {
  std::vector<uint16_t> c;
  for (int32_t i = 0; i < width * height; ++i) c.push_back(static_cast<uint16_t>(i * 0x0947 + 1));
  return c;
}

struct Read {
  int32_t result;
  PictureBuffer picture;
};

Read Load(const ByteVec& bytes) {
  Read r{0, {}};
  r.result = LoadImageBytes(r.picture, bytes);
  return r;
}

// PixelCount is checked before the loop so that indexing stays in range. A failed ASSERT leaves
// this helper but not the calling test.
void ExpectPicture(const Read& r, int32_t width, int32_t height, const std::vector<uint16_t>& c) {
  ASSERT_EQ(r.result, 0);
  ASSERT_EQ(r.picture.PictureWidth, width);
  ASSERT_EQ(r.picture.PictureHeight, height);
  ASSERT_EQ(r.picture.PixelCount, c.size());
  for (size_t i = 0; i < c.size(); ++i) {
    ASSERT_EQ(r.picture.PicturePixels[i], Rgb555ToPixel(c[i]))
        << width << "x" << height << " pixel " << i;
  }
}

// Overwrites four bytes in place, so b must already reach at + 4.
void SetBE32(ByteVec& b, size_t at, uint32_t v) {
  ByteVec w;
  PutBE32(w, v);
  std::copy(w.begin(), w.end(), b.begin() + static_cast<ptrdiff_t>(at));
}

TEST(ImageReader, ImagesAndBannersOfEvenAndOddHeight) {
  for (const auto& [w, h] :
       {std::pair{4, 2}, std::pair{5, 3}, std::pair{1, 1}, std::pair{67, 40}}) {
    const auto c = Colours(w, h);
    ExpectPicture(Load(stillgen::BuildImag(w, h, c)), w, h, c);
    ExpectPicture(
        Load(stillgen::BuildBanner(static_cast<uint16_t>(w), static_cast<uint16_t>(h), c)), w, h,
        c);
  }
}

TEST(ImageReader, RowsArePairedInOneWordPerColumn) {
  // 4 x 2: row 0 column 2 at pixel bytes 8-9, row 1 column 2 at 10-11.
  ByteVec pixels(16, 0);
  // Column x of a row pair starts at byte 4x, upper row first. 0x7C is the high byte of 0x7C00,
  // red 31, which comes out as 0xF8 in the low byte.
  pixels[8] = 0x7C;   // red
  pixels[11] = 0x1F;  // blue
  ByteVec file = stillgen::BuildImag(4, 2, std::vector<uint16_t>(8, 0));
  std::copy(pixels.begin(), pixels.end(), file.end() - 16);
  auto r = Load(file);
  ASSERT_EQ(r.result, 0);
  EXPECT_EQ(r.picture.PicturePixels[2], 0xF8u);
  EXPECT_EQ(r.picture.PicturePixels[6], 0xF80000u);
}

TEST(ImageReader, PdatMayComeFirstAndItsLastBytesMayBeMissing) {
  // "PDAT" at 100 with exactly 2 x W x H bytes after the tag: passes, the last 8 bytes are
  // the zero slack and those pixels come out black.
  const int32_t w = 4, h = 4;
  ByteVec file(100, 0);
  std::memcpy(file.data(), "IMAG", 4);
  SetBE32(file, 8, w);
  SetBE32(file, 12, h);
  // Pixels start at 108, after the tag and a size field left at 0xFFFFFFFF, and the file ends at
  // 132. So 24 of the 32 pixel bytes exist; the lower row pair lacks columns 2 and 3.
  file.resize(100 + 2 * w * h, 0xFF);
  std::memcpy(file.data() + 100, "PDAT", 4);
  auto r = Load(file);
  ASSERT_EQ(r.result, 0);
  EXPECT_EQ(r.picture.PicturePixels[0], 0xF8F8F8u);
  EXPECT_EQ(r.picture.PicturePixels[3 * w - 2], 0u);  // row 2, column 2: in the slack
  EXPECT_EQ(r.picture.PicturePixels[15], 0u);
  EXPECT_EQ(r.picture.PicturePixels[9], 0xF8F8F8u);
  // PDAT before IMAG works too.
  ByteVec swapped(32, 0);
  std::memcpy(swapped.data(), "PDAT", 4);
  SetBE32(swapped, 8, 0x7FFF7FFF);
  std::memcpy(swapped.data() + 16, "IMAG", 4);
  SetBE32(swapped, 24, 1);
  SetBE32(swapped, 28, 2);
  auto s = Load(swapped);
  ASSERT_EQ(s.result, 0);
  EXPECT_EQ(s.picture.PicturePixels[1], 0xF8F8F8u);
}

// Code 3 with no header found leaves the old size alone. Once a header has been read its size
// stays in the picture, even when the read then fails.
TEST(ImageReader, ResultCodesAndTheSizeLeftBehind) {
  struct Case {
    const char* what;
    ByteVec file;
    int32_t result;
    int32_t width, height;  // what the picture size is left at
  };
  auto imag = [](uint32_t w, uint32_t h, size_t pixelBytes, bool pdat = true) {
    ByteVec f;
    stillgen::PutTag(f, "IMAG");
    PutBE32(f, 28);
    PutBE32(f, w);
    PutBE32(f, h);
    f.resize(28, 0);
    if (pdat) stillgen::PutTag(f, "PDAT");
    f.resize(f.size() + 4 + pixelBytes, 0);
    return f;
  };
  auto banner = [](uint16_t w, uint16_t h, size_t total) {
    ByteVec f = stillgen::BuildBanner(w, h, std::vector<uint16_t>(size_t{w} * h, 0));
    f.resize(total, 0);
    return f;
  };
  ByteVec notBanner = banner(2, 2, 100);
  notBanner[0] = 0x02;
  ByteVec misaligned(64, 0);
  std::memcpy(misaligned.data() + 2, "IMAG", 4);
  ByteVec bannerWithImag = banner(2, 2, 100);
  std::memcpy(bannerWithImag.data() + 40, "IMAG", 4);  // read as an IMAG image without PDAT

  // For 4 x 4, 32 pixel bytes less 8 pass and one fewer fails. The 320 x 240 banner passes at 84 +
  // 153,600 bytes. With an odd height the last row still uses every other half word: at 40 x 3 it
  // ends at byte 160 + 156 + 2 = 318 with 232 present, 86 past the end, and is refused; at 20 x 3
  // it ends at 158 with 112 present, 46 past, and is read.
  Case cases[] = {
      {"empty", {}, 3, -9, -9},
      {"banner magic 0x02", notBanner, 3, -9, -9},
      {"misaligned IMAG", misaligned, 3, -9, -9},
      {"IMAG without PDAT", imag(3, 2, 0, false), 3, 3, 2},
      {"banner holding IMAG", bannerWithImag, 3, 0, 0},
      {"negative width", imag(0x80000000u, 1, 64), 4, INT32_MIN, 1},
      {"2^24 + 1 pixels", imag(4097, 4096, 64), 4, 4097, 4096},
      {"0x10000 squared", imag(0x10000, 0x10000, 64), 4, 0x10000, 0x10000},
      {"too few bytes", imag(4, 4, 2 * 16 - 8 - 1), 4, 4, 4},
      {"just enough bytes", imag(4, 4, 2 * 16 - 8), 0, 4, 4},
      {"320x240 banner holding its pixels only", banner(320, 240, 24 + 153'600), 4, 320, 240},
      {"320x240 banner of 153,684 bytes", banner(320, 240, 153'684), 0, 320, 240},
      {"banner under 84 bytes", banner(0, 5, 83), 4, 0, 5},
      {"banner of width 0", banner(0, 5, 84), 0, 0, 5},
      {"IMAG of width 0 and a huge height", imag(0, 0x7FFFFFFF, 0), 0, 0, 0x7FFFFFFF},
      // Odd height: the last pair's first halves may not reach past the slack.
      {"odd height reading past the slack", imag(40, 3, 2 * 120 - 8 + 0), 4, 40, 3},
      {"odd height within the slack", imag(20, 3, 2 * 60 - 8), 0, 20, 3},
  };
  for (Case& c : cases) {
    PictureBuffer picture;
    // -9 is a size no case stores, so it shows that the reader did not touch the field.
    picture.PictureWidth = -9;
    picture.PictureHeight = -9;
    EXPECT_EQ(LoadImageBytes(picture, c.file), c.result) << c.what;
    EXPECT_EQ(picture.PictureWidth, c.width) << c.what;
    EXPECT_EQ(picture.PictureHeight, c.height) << c.what;
    if (c.result != 0) {
      EXPECT_EQ(picture.PicturePixels, nullptr) << c.what;
    }
  }
}

TEST(ImageReader, ExactlyTwoToTheTwentyFourPixelsPass) {
  const ByteVec file = [] {
    ByteVec f;
    stillgen::PutTag(f, "IMAG");
    PutBE32(f, 28);
    PutBE32(f, 4096);
    PutBE32(f, 4096);
    f.resize(28, 0);
    stillgen::PutTag(f, "PDAT");
    f.resize(f.size() + 4 + size_t{2} * 4096 * 4096, 0);
    return f;
  }();
  EXPECT_EQ(Load(file).result, 0);
}

// Both length limits are tried: 100,000,001 bytes gives 2, while 100,000,000 passes that check and
// gives 3, as the zeros hold no image. The process id in the directory name keeps parallel runs
// apart. EXPECT is used throughout so that a failure still reaches remove_all.
TEST(ImageReader, OpenAndLengthChecksLeaveThePictureAlone) {
  const auto dir =
      std::filesystem::temp_directory_path() / ("qm_imag_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  PictureBuffer picture;
  picture.PictureWidth = 7;
  EXPECT_EQ(LoadImageFile(picture, (dir / "missing").string()), 1);
  const auto big = dir / "big";
  std::ofstream(big).close();
  std::filesystem::resize_file(big, 100'000'001);
  EXPECT_EQ(LoadImageFile(picture, big.string()), 2);
  EXPECT_EQ(picture.PictureWidth, 7);
  std::filesystem::resize_file(big, 100'000'000);
  EXPECT_EQ(LoadImageFile(picture, big.string()), 3);
  const ByteVec bytes = stillgen::BuildBanner(3, 3, Colours(3, 3));
  const auto good = dir / "banner";
  // The temporary stream closes at the end of this statement, so the bytes are on file before
  // LoadImageFile opens it.
  std::ofstream(good, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
  EXPECT_EQ(LoadImageFile(picture, good.string()), 0);
  EXPECT_EQ(picture.PictureWidth, 3);
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace qm::still
