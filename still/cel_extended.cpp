#include "still/cel_extended.h"

#include <algorithm>
#include <cstring>

#include "still/ccb_fields.h"
#include "still/cel_decoder.h"
#include "still/cel_rows.h"

namespace qm::still {
namespace {

using namespace ccb;

int32_t DepthBits(const CelState& cel) { return CelBitsPerPixel[DepthCode(cel.CelCcb[kPre0])]; }

// Bytes from one row to the next in an LRFORM cel's pairs. The preamble's offset counts the
// words of one row pair; tools that wrote the linear formula give less than a pair needs, and
// their data has the tight stride.
size_t PairStride(const CelState& cel, size_t width, int32_t bpp) {
  const uint32_t pre1 = cel.CelCcb[kPre1];
  const uint32_t woffset = bpp >= 8 ? (pre1 >> kPre1WideOffsetShift) & kPre1WideOffsetMask
                                    : pre1 >> kPre1NarrowOffsetShift;
  const size_t rowBytes = (width * static_cast<size_t>(bpp) + 7) / 8;
  const size_t tight = 4 * ((rowBytes + 1) / 2);
  return std::max<size_t>((size_t{woffset} + 2) * 4, tight);
}

// The pixel bytes with the pairs taken apart: even rows hold bytes 0, 1, 4, 5, ... of a pair,
// odd rows 2, 3, 6, 7, ...; each row then starts on a word as the unpacked decoder expects.
// Only rows whose bytes all lie in the data are kept, so the decoder stops where the data does.
CelState Unpaired(const CelState& cel, size_t width, size_t height, int32_t bpp) {
  CelState out;
  out.CelCcb = cel.CelCcb;
  out.CelPlut = cel.CelPlut;
  const size_t have = cel.CelData ? static_cast<size_t>(std::max(cel.CelDataLength, 0)) : 0;
  const size_t rowBytes = (width * static_cast<size_t>(bpp) + 7) / 8;
  const size_t stride = UnpackedStride(width, static_cast<unsigned>(bpp));
  const size_t pair = PairStride(cel, width, bpp);
  size_t rows = 0;
  while (rows < height && (rows / 2) * pair + 4 * ((rowBytes + 1) / 2) <= have) ++rows;
  out.CelData = std::make_unique<uint8_t[]>(rows * stride);
  out.CelDataLength = static_cast<int32_t>(rows * stride);
  for (size_t y = 0; y < rows; ++y) {
    const uint8_t* src = cel.CelData.get() + (y / 2) * pair + 2 * (y % 2);
    uint8_t* dst = out.CelData.get() + y * stride;
    for (size_t k = 0; k < rowBytes; ++k) dst[k] = src[(k / 2) * 4 + k % 2];
  }
  return out;
}

// The index bits that the PLUTA bits of the flags give a 1-, 2- or 4-bit pixel above its own.
uint32_t PlutaHighBits(const CelState& cel, int32_t bpp) {
  const uint32_t pluta = cel.CelCcb[kFlags] & kFlagPlutaMask;
  switch (bpp) {
    case 1: return pluta;
    case 2: return pluta & 0xE;
    case 4: return pluta & 0x8;
    default: return 0;
  }
}

CelState CopyOf(const CelState& cel) {
  CelState out;
  out.CelCcb = cel.CelCcb;
  out.CelPlut = cel.CelPlut;
  out.CelDataLength = cel.CelDataLength;
  const size_t n = cel.CelData ? static_cast<size_t>(std::max(cel.CelDataLength, 0)) : 0;
  out.CelData = std::make_unique<uint8_t[]>(n);
  if (n > 0) std::memcpy(out.CelData.get(), cel.CelData.get(), n);
  return out;
}

// The palette as the decoder will index it: entry p is the one the pixel value p reaches once
// the PLUTA bits are put above it.
void ApplyPluta(CelState& cel, int32_t bpp) {
  const uint32_t high = PlutaHighBits(cel, bpp);
  if (high == 0) return;
  const std::array<uint16_t, 32> plut = cel.CelPlut;
  for (uint32_t p = 0; p < (1u << bpp); ++p) cel.CelPlut[p] = plut[(high << 1 | p) & 31];
}

// A pixel whose colour came out 000 is left transparent unless BGND is set; when written it
// becomes 100 (the lowest red) unless NOBLK is set, so the display does not take it for
// background.
void ApplyBlackRules(PictureBuffer& picture, uint32_t flags) {
  if ((flags & kFlagBgnd) != 0 && (flags & kFlagNoblk) != 0) return;
  const uint32_t black = (flags & kFlagBgnd) == 0 ? kCelUnpainted : 0x08u;
  for (uint32_t& w : picture.Pixels()) {
    if (w == 0) w = black;
  }
}

}  // namespace

bool CelIsLrform(const CelState& cel) {
  return (cel.CelCcb[kFlags] & kFlagPacked) == 0 && (cel.CelCcb[kPre1] & kPre1Lrform) != 0;
}

int32_t LrformHeight(const CelState& cel, int32_t ccbHeight) {
  const int32_t pairs =
      static_cast<int32_t>((cel.CelCcb[kPre0] >> kPre0VcountShift) & kPre0VcountMask) + 1;
  return ccbHeight > 0 ? std::min(ccbHeight, 2 * pairs) : ccbHeight;
}

int32_t DecodeCelPixelsExtended(PictureBuffer& picture, const CelState& cel) {
  const int32_t bpp = DepthBits(cel);
  if (bpp < 0) return DecodeCelPixels(picture, cel);
  const bool lrform = CelIsLrform(cel);
  if (!lrform && PlutaHighBits(cel, bpp) == 0) {
    const int32_t r = DecodeCelPixels(picture, cel);
    if (r == kCelDecoded) ApplyBlackRules(picture, cel.CelCcb[kFlags]);
    return r;
  }
  CelState view;
  if (lrform) {
    picture.PictureHeight = LrformHeight(cel, picture.PictureHeight);
    view = Unpaired(cel, static_cast<size_t>(std::max(picture.PictureWidth, 0)),
                    static_cast<size_t>(std::max(picture.PictureHeight, 0)), bpp);
  } else {
    view = CopyOf(cel);
  }
  ApplyPluta(view, bpp);
  const int32_t r = DecodeCelPixels(picture, view);
  if (r == kCelDecoded) ApplyBlackRules(picture, cel.CelCcb[kFlags]);
  return r;
}

}  // namespace qm::still
