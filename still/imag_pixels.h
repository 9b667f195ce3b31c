#pragma once
// Pixel layouts of IMAG pictures (pixel order, bits per pixel, row stride) and their decoding,
// line by line through the line's VDL colour tables when there are any.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "still/imag_extended.h"
#include "still/picture_buffer.h"
#include "still/vdl.h"

namespace qm::still {

enum class ImagPixelKind { Linear16, Paired16, PairedSwapped16, Pairs32, Rgb24, Rgb8 };

struct ImagLayout {
  bool known = false;
  ImagPixelKind kind = ImagPixelKind::Paired16;
  size_t rowBytes = 0;       // at least what one row of the width needs
  bool copyLowBits = false;  // 8-bit pixels with hvformat 1: low bits repeat the high ones
};

ImagLayout LayoutOf(const ImagHeader& header);

// Fills every pixel of the allocated picture from the PDAT body; bytes the body lacks read as
// zero. lines holds the rows' colour states, or is empty for the fixed ramp.
void DecodeImagPixels(std::span<const uint8_t> pdat, const ImagLayout& layout,
                      const VdlLines& lines, PictureBuffer& picture);

// One channel of a 32-bit pixel pair: coarse index a from the high half, fine index b from the
// low half, through the fixed table of the 24-bit slideshow display.
uint8_t Pair32Channel(uint32_t a, uint32_t b);

}  // namespace qm::still
