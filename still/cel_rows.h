#pragma once
// Row decoders of the cel pixel decoder. Each paints one whole row of the picture; where the
// pixel data ends before the row does, the pixels it could not reach stay unpainted and the
// decoder reports false so that no later row is read.

#include <cstddef>
#include <cstdint>

#include "still/cel_colors.h"

namespace qm::still {

struct CelData {
  const uint8_t* bytes;
  size_t size;
};

// Bytes per unpacked row: whole 32-bit words.
constexpr size_t UnpackedStride(size_t width, unsigned bpp) { return (width * bpp + 31) / 32 * 4; }

bool DecodeUnpackedRow(CelData data, size_t rowStart, unsigned bpp, const CelColorTable& colors,
                       uint32_t* out, size_t width);

// Packed rows are a chain: each begins with an offset to the next (one byte, or two for 8 and
// 16 bits per pixel).
struct PackedRowChain {
  CelData data;
  size_t offsetBytes;
  size_t rowStart = 0;
};

bool DecodePackedRow(PackedRowChain& chain, unsigned bpp, const CelColorTable& colors,
                     uint32_t* out, size_t width);

}  // namespace qm::still
