/*
 * Turns the raw pixel bytes of an IMAG picture into 32-bit words with red in the low byte.
 * LayoutOf reduces the header to a pixel kind and a row stride; DecodeImagPixels then walks the
 * rows from the top, finds the colour run covering each one and has Pixel fetch and convert every
 * column. 16-bit and 8-bit pixels go through the row's colour tables when there are any, while
 * 32-bit and 24-bit pixels ignore them.
 */
#include "still/imag_pixels.h"

#include <algorithm>
#include <array>

#include "platform/be_bytes.h"
#include "still/be_data.h"

namespace qm::still {
namespace {

// The table the 24-bit slideshow loads into all three columns; a pixel's two halves are shown
// on two lines that the display averages, which gives back the 8-bit source value.
constexpr std::array<uint8_t, 32> kPairTable = [] {
  std::array<uint8_t, 32> t{};
  // Entries 16-31 fall from 240 to 0 in steps of 16, and entries 0-7 rise from 0 to 14: halves 21
  // and 3 give 160 and 6, which average to 83.
  for (int i = 0; i < 32; ++i) {
    t[static_cast<size_t>(i)] = static_cast<uint8_t>(i < 8    ? 2 * i
                                                     : i < 16 ? 2 * i + 225
                                                              : (31 - i) * 16);
  }
  return t;
}();

// Splits v into 3, 3 and 2 bits: 0xB6 gives 5, 5, 2, widened to 22, 22, 21 with the copy and 20,
// 20, 16 without. Bit 15 stays clear, so VdlColour's bypass never applies.
uint16_t Expand8(uint8_t v, bool copyLowBits) {
  uint32_t r = (v >> 5) & 7, g = (v >> 2) & 7, b = v & 3;
  r = copyLowBits ? (r << 2) | (r >> 1) : r << 2;
  g = copyLowBits ? (g << 2) | (g >> 1) : g << 2;
  b = copyLowBits ? (b << 3) | (b << 1) | (b >> 1) : b << 3;
  return static_cast<uint16_t>(r << 10 | g << 5 | b);
}

uint32_t Colour(uint16_t p, const ClutState* clut) {
  return clut ? VdlColour(*clut, p) : Rgb555ToPixel(p);
}

uint32_t Pixel(Bytes pdat, const ImagLayout& l, size_t x, size_t y, const ClutState* clut) {
  switch (l.kind) {
    case ImagPixelKind::Linear16: return Colour(platform::Be16(pdat, y * l.rowBytes + 2 * x), clut);
    case ImagPixelKind::Paired16:
      // Two rows share a block of 2 * rowBytes: with rowBytes 640, x 1 and y 3 read at 1280 + 4 +
      // 2 = 1286, or 1284 in the swapped order.
      return Colour(platform::Be16(pdat, (y / 2) * 2 * l.rowBytes + 4 * x + 2 * (y % 2)), clut);
    case ImagPixelKind::PairedSwapped16:
      return Colour(platform::Be16(pdat, (y / 2) * 2 * l.rowBytes + 4 * x + 2 * (1 - y % 2)), clut);
    case ImagPixelKind::Pairs32: {
      const auto w = platform::Be32(pdat, y * l.rowBytes + 4 * x);
      const uint32_t a = w >> 16, b = w & 0xFFFF;
      return uint32_t{Pair32Channel(a >> 10 & 31, b >> 10 & 31)} |
             uint32_t{Pair32Channel(a >> 5 & 31, b >> 5 & 31)} << 8 |
             uint32_t{Pair32Channel(a & 31, b & 31)} << 16;
    }
    case ImagPixelKind::Rgb24: {
      const size_t at = y * l.rowBytes + 3 * x;
      return uint32_t{ByteAt(pdat, at)} | uint32_t{ByteAt(pdat, at + 1)} << 8 |
             uint32_t{ByteAt(pdat, at + 2)} << 16;
    }
    case ImagPixelKind::Rgb8:
      return Colour(Expand8(ByteAt(pdat, y * l.rowBytes + x), l.copyLowBits), clut);
  }
  return 0;
}

}  // namespace

uint8_t Pair32Channel(uint32_t a, uint32_t b) {
  return static_cast<uint8_t>((kPairTable[a & 31] + kPairTable[b & 31]) >> 1);
}

ImagLayout LayoutOf(const ImagHeader& h) {
  ImagLayout l;
  // A negative width would become a huge size_t and spoil the stride.
  const auto width = static_cast<size_t>(std::max(h.width, 0));
  size_t minimum = 0;
  l.known = true;
  if (h.bitsPerPixel == 32) {
    l.kind = ImagPixelKind::Pairs32;
    minimum = 4 * width;
  } else if (h.bitsPerPixel == 16 && h.pixelOrder <= 2) {
    constexpr ImagPixelKind kinds[] = {ImagPixelKind::Linear16, ImagPixelKind::Paired16,
                                       ImagPixelKind::PairedSwapped16};
    l.kind = kinds[h.pixelOrder];
    minimum = 2 * width;
  } else if (h.bitsPerPixel == 24 && h.pixelOrder == 0) {
    l.kind = ImagPixelKind::Rgb24;
    minimum = 3 * width;
  } else if (h.bitsPerPixel == 8 && h.pixelOrder == 0) {
    l.kind = ImagPixelKind::Rgb8;
    minimum = width;
    l.copyLowBits = h.hvFormat == 1;
  } else {
    // kind keeps its default here, so known must be checked before decoding.
    l.known = false;
  }
  // A file that gives fewer bytes per row than its width needs is read with the tight stride.
  l.rowBytes = std::max<size_t>(h.bytesPerRow, minimum);
  return l;
}

void DecodeImagPixels(std::span<const uint8_t> pdat, const ImagLayout& layout,
                      const VdlLines& lines, PictureBuffer& picture) {
  const auto width = static_cast<size_t>(picture.PictureWidth);
  const auto height = static_cast<size_t>(picture.PictureHeight);
  uint32_t* out = picture.PicturePixels.get();
  // Carried from row to row: firstLine ascends, so the search never has to step back.
  size_t run = 0;
  for (size_t y = 0; y < height; ++y) {
    while (run + 1 < lines.firstLine.size() && lines.firstLine[run + 1] <= y) ++run;
    const ClutState* clut = run < lines.states.size() ? &lines.states[run] : nullptr;
    for (size_t x = 0; x < width; ++x) out[y * width + x] = Pixel(pdat, layout, x, y, clut);
  }
}

}  // namespace qm::still
