/*
 * Builds unpacked cels with two rows interleaved in each run of words. BuildLrformCel settles the
 * pair stride and preamble, PairUnpackedRows rearranges rows packed by PackUnpackedRows, and
 * BuildCelFile writes the chunks.
 */
#include "tools/still/lrform_builder.h"

#include <algorithm>

namespace qm::stillgen {

// Each word takes 2 bytes of either row: 5 pixels at 8 bpp need 3 words, so 12 bytes.
size_t LrformPairBytes(int32_t width, int bpp) {
  const size_t rowBytes = (static_cast<size_t>(width) * static_cast<size_t>(bpp) + 7) / 8;
  return 4 * ((rowBytes + 1) / 2);
}

ByteVec PairUnpackedRows(const std::vector<int32_t>& values, int32_t width, int32_t height, int bpp,
                         size_t pairStride) {
  const ByteVec linear = PackUnpackedRows(values, width, height, bpp);
  const size_t stride = (static_cast<size_t>(width) * static_cast<size_t>(bpp) + 31) / 32 * 4;
  const size_t rowBytes = (static_cast<size_t>(width) * static_cast<size_t>(bpp) + 7) / 8;
  const auto h = static_cast<size_t>(height);
  ByteVec out((h + 1) / 2 * pairStride, 0);
  for (size_t y = 0; y < h; ++y) {
    for (size_t k = 0; k < rowBytes; ++k) {
      // Byte 3 of row 1 goes to 4 + 2 + 1 = 7. A stride below LrformPairBytes would let pairs
      // overlap and the last one overrun the buffer.
      out[(y / 2) * pairStride + (k / 2) * 4 + 2 * (y % 2) + k % 2] = linear[y * stride + k];
    }
  }
  return out;
}

ByteVec BuildLrformCel(const CelPicture& picture, std::optional<uint32_t> woffset, uint32_t flags) {
  const size_t tight = LrformPairBytes(picture.width, picture.bpp);
  const uint32_t offset = woffset.value_or(static_cast<uint32_t>(tight / 4 - 2));
  // A larger override widens the pairs with zeros; a smaller one changes only the stored offset.
  const size_t stride = std::max<size_t>((size_t{offset} + 2) * 4, tight);
  CelFileParts parts;
  parts.flags = flags;
  const uint32_t pairs = static_cast<uint32_t>(std::max((picture.height + 1) / 2, 1));
  parts.pre0 =
      DepthCode(picture.bpp) | (picture.coded ? 0u : kPre0Uncoded) | ((pairs - 1) & 0x3FFu) << 6;
  // The offset sits at bit 16 in 10 bits from 8 bpp up, otherwise at bit 24 in 8 bits.
  const uint32_t offsetField = picture.bpp >= 8 ? (offset & 0x3FFu) << 16 : (offset & 0xFFu) << 24;
  parts.pre1 =
      offsetField | kPre1Lrform | (static_cast<uint32_t>(std::max(picture.width - 1, 0)) & 0x7FFu);
  parts.width = picture.width;
  parts.height = picture.height;
  parts.plut = picture.plut;
  parts.pixels =
      PairUnpackedRows(picture.values, picture.width, picture.height, picture.bpp, stride);
  return BuildCelFile(parts);
}

}  // namespace qm::stillgen
