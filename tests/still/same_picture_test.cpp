// One picture in every encoding real 3DO tools wrote must come out as the plain 16-bit IMAG
// does: VDL colour tables (one record, one per line) that the decoder has to undo, 32-bit pixel
// pairs, an LRFORM cel. The picture is ImageMagick's, made at test time.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <vector>

#include "still/cel_extended.h"
#include "still/cel_reader.h"
#include "still/imag_extended.h"
#include "still/image_reader.h"
#include "tests/common/temp_dir.h"
#include "tools/still/imag_builder.h"
#include "tools/still/lrform_builder.h"
#include "tools/still/picture_source.h"

namespace qm::still {
namespace {

using stillgen::ByteVec;

// A channel's tables on line y: register j holds the level of value Perm(j), a permutation that
// differs per channel and per line, so a decoder that ignores the tables or takes the wrong
// line's is far off.
uint32_t Perm(int channel, uint32_t y, uint32_t j) {
  constexpr uint32_t mul[] = {7, 13, 5};
  constexpr uint32_t add[] = {3, 2, 11};
  return (mul[channel] * j + add[channel] * y + static_cast<uint32_t>(channel)) & 31;
}
uint32_t Unperm(int channel, uint32_t y, uint32_t v) {
  for (uint32_t j = 0; j < 32; ++j) {
    if (Perm(channel, y, j) == v) return j;
  }
  return 0;
}

// A VDL IMAG of 15-bit values: one record for the picture (table of line 0) or one per line,
// each with its 32 colour words and a background word equal to entry 0 as the image tools
// write it.
ByteVec VdlImag(int32_t w, int32_t h, const std::vector<uint16_t>& values, bool perLine) {
  std::vector<stillgen::VdlRecord> records;
  for (uint32_t y = 0; y < (perLine ? static_cast<uint32_t>(h) : 1u); ++y) {
    stillgen::VdlRecord r;
    for (uint32_t j = 0; j < 32; ++j) {
      r.commands.push_back(stillgen::ColourWord(j, static_cast<uint8_t>(Perm(0, y, j) << 3),
                                                static_cast<uint8_t>(Perm(1, y, j) << 3),
                                                static_cast<uint8_t>(Perm(2, y, j) << 3)));
    }
    r.commands.push_back(stillgen::BackgroundWord(static_cast<uint8_t>(Perm(0, y, 0) << 3),
                                                  static_cast<uint8_t>(Perm(1, y, 0) << 3),
                                                  static_cast<uint8_t>(Perm(2, y, 0) << 3)));
    records.push_back(r);
  }
  std::vector<uint16_t> stored;
  for (size_t i = 0; i < values.size(); ++i) {
    const uint32_t y = perLine ? static_cast<uint32_t>(i / static_cast<size_t>(w)) : 0u;
    const uint16_t v = values[i];
    stored.push_back(static_cast<uint16_t>(Unperm(0, y, v >> 10 & 31) << 10 |
                                           Unperm(1, y, v >> 5 & 31) << 5 | Unperm(2, y, v & 31)));
  }
  stillgen::ImagFields f;
  f.width = w;
  f.height = h;
  f.bytesPerRow = 2 * static_cast<uint32_t>(w);
  return stillgen::BuildImagFile(f, stillgen::Pixels16(w, h, stored, 1),
                                 stillgen::BuildVdlChunk(records));
}

ByteVec Imag32(const stillgen::RgbPicture& source) {
  stillgen::ImagFields f;
  f.width = source.width;
  f.height = source.height;
  f.bytesPerRow = 4 * static_cast<uint32_t>(source.width);
  f.bitsPerPixel = 32;
  f.pixelOrder = 3;
  return stillgen::BuildImagFile(f, stillgen::Pixels32(source.width, source.height, source.rgb));
}

ByteVec LrformCel(int32_t w, int32_t h, const std::vector<uint16_t>& values) {
  stillgen::CelPicture p;
  p.width = w;
  p.height = h;
  p.bpp = 16;
  p.coded = false;
  p.values.assign(values.begin(), values.end());
  return stillgen::BuildLrformCel(p);
}

PictureBuffer DecodeCel(const ByteVec& file) {
  PictureBuffer picture;
  CelState cel;
  EXPECT_EQ(LoadCelBytes(picture, cel, file), kCelRead);
  EXPECT_EQ(DecodeCelPixelsExtended(picture, cel), 0);
  return picture;
}

PictureBuffer DecodeImag(const ByteVec& file) {
  PictureBuffer picture;
  EXPECT_EQ(LoadImagExtendedBytes(picture, file), kImagXRead);
  return picture;
}

class SamePicture : public ::testing::TestWithParam<const char*> {};

TEST_P(SamePicture, EveryEncodingDecodesAsThePlainImag) {
  test_support::TempDir dir("qm-same");
  const std::string ppm = dir / "source.ppm";
  const std::string cmd = std::string("convert ") + GetParam() + " ppm:" + ppm + " 2>/dev/null";
  if (std::system(cmd.c_str()) != 0) GTEST_SKIP() << "ImageMagick's convert is not available";
  const auto source = stillgen::ReadPpm(ppm);
  ASSERT_TRUE(source);
  const int32_t w = source->width, h = source->height;
  const std::vector<uint16_t> values = stillgen::ToRgb555(*source);

  PictureBuffer plain;
  ASSERT_EQ(LoadImageBytes(plain, stillgen::BuildImag(w, h, values)), kImageRead);

  struct Encoding {
    const char* name;
    std::function<PictureBuffer()> decode;
    uint32_t mask;  // the bits of each channel the encoding keeps
  };
  const Encoding encodings[] = {
      {"VDL, one record", [&] { return DecodeImag(VdlImag(w, h, values, false)); }, 0xFFFFFF},
      {"VDL, one record per line", [&] { return DecodeImag(VdlImag(w, h, values, true)); },
       0xFFFFFF},
      // The pairs hold the 8-bit source; the plain file kept its top 5 bits.
      {"32-bit pairs", [&] { return DecodeImag(Imag32(*source)); }, 0xF8F8F8},
      {"16-bit LRFORM cel", [&] { return DecodeCel(LrformCel(w, h, values)); }, 0xFFFFFF},
  };
  for (const Encoding& e : encodings) {
    const PictureBuffer got = e.decode();
    ASSERT_EQ(got.PictureWidth, w) << e.name;
    ASSERT_EQ(got.PictureHeight, h) << e.name;
    size_t differ = 0;
    for (size_t i = 0; i < plain.PixelCount; ++i) {
      if ((got.PicturePixels[i] & e.mask) != (plain.PicturePixels[i] & e.mask)) ++differ;
    }
    EXPECT_EQ(differ, 0u) << e.name << ": pixels that differ from the plain IMAG";
  }
}

// The rose has odd sides once cropped, so the last row of every pair layout is a lone one.
INSTANTIATE_TEST_SUITE_P(ImageMagickPictures, SamePicture,
                         ::testing::Values("rose:", "rose: -crop 69x45+0+0 +repage",
                                           "logo: -resize 160x120"));

}  // namespace
}  // namespace qm::still
