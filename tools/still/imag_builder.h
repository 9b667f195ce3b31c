#pragma once
// Writes IMAG pictures the way real 3DO tools did beyond the plain 16-bit kind: with a VDL chunk
// of colour tables, with 32-bit "24-bit" pixel pairs, and with any header the tests need.

#include <cstdint>
#include <optional>
#include <vector>

#include "tools/still/cel_builder.h"

namespace qm::stillgen {

// The IMAG control chunk's fields (28 bytes).
struct ImagFields {
  int32_t width = 0;
  int32_t height = 0;
  uint32_t bytesPerRow = 0;  // one row, as real files give it (pairs of rows are twice this)
  uint8_t bitsPerPixel = 16;
  uint8_t numComponents = 3;
  uint8_t numPlanes = 1;
  uint8_t colorSpace = 0;
  uint8_t compType = 0;
  uint8_t hvFormat = 0;
  uint8_t pixelOrder = 1;
};

// One VDL record: its control word (command count in bits 14-9, persistence in bits 8-0 are
// set from the words and the persistence given) and its command words.
struct VdlRecord {
  uint32_t persistence = 1;
  std::vector<uint32_t> commands;                     // colour, background, display-control words
  uint32_t extraControlBits = 0x00250000u & ~0x1FFu;  // DMA on, as the image tools write it
};

// Colour-value word writing register reg (0-31) with 8-bit red, green and blue.
constexpr uint32_t ColourWord(uint32_t reg, uint8_t r, uint8_t g, uint8_t b) {
  return (reg & 31u) << 24 | uint32_t{r} << 16 | uint32_t{g} << 8 | b;
}
// Only one column: which is 1 blue, 2 green, 3 red.
constexpr uint32_t ColumnWord(uint32_t which, uint32_t reg, uint8_t value) {
  return (which & 3u) << 29 | (reg & 31u) << 24 |
         uint32_t{value} << (which == 1   ? 0
                             : which == 2 ? 8
                                          : 16);
}
constexpr uint32_t BackgroundWord(uint8_t r, uint8_t g, uint8_t b) {
  return 0xE0000000u | uint32_t{r} << 16 | uint32_t{g} << 8 | b;
}
inline constexpr uint32_t kVdlNullop = 0xE1000000u;

// "VDL " chunk with 160-byte records (the layout of real files), or 144-byte ones.
ByteVec BuildVdlChunk(const std::vector<VdlRecord>& records, bool shortRecords = false);

// "IMAG" control chunk, then the given chunks (a VDL, say), then "PDAT" with the pixel bytes.
ByteVec BuildImagFile(const ImagFields& fields, const ByteVec& pixels, const ByteVec& between = {});

// Pixel bytes of a 16-bit picture (row-major 15-bit values) in pixel order 0, 1 or 2.
ByteVec Pixels16(int32_t width, int32_t height, const std::vector<uint16_t>& values, int order);

// The coarse (high half) and fine (low half) 5-bit indices a 24-bit tool splits an 8-bit
// channel into.
uint32_t CoarseIndex(uint8_t c);
uint32_t FineIndex(uint8_t c);
// Pixel bytes of a 32-bit picture from 8-bit RGB (3 bytes per pixel, row-major).
ByteVec Pixels32(int32_t width, int32_t height, const std::vector<uint8_t>& rgb);

// Whole pictures from 8-bit RGB (3 bytes per pixel, row-major), as real tools wrote them:
// - a 16-bit paired-row IMAG with one VDL record per line whose 32 levels per channel are spread
//   over that line's range of the channel (closer to the source than the fixed ramp), with a
//   background word equal to entry 0;
// - a 32-bit IMAG of coarse/fine pixel pairs.
ByteVec BuildVdlPerLineImag(int32_t width, int32_t height, const std::vector<uint8_t>& rgb);
ByteVec Build32BitImag(int32_t width, int32_t height, const std::vector<uint8_t>& rgb);

}  // namespace qm::stillgen
