#pragma once
// Writes unpacked cels in the LRFORM layout, two rows per run of 32-bit words as the frame
// buffer keeps them: the even row in the first half of each word, the odd row in the second.

#include <cstdint>
#include <optional>

#include "tools/still/cel_builder.h"

namespace qm::stillgen {

inline constexpr uint32_t kPre1Lrform = 0x800;

// Bytes of one row pair when nothing pads it: whole words holding two rows of the width.
size_t LrformPairBytes(int32_t width, int bpp);

// The pixel bytes, pairStride bytes per row pair (at least LrformPairBytes).
ByteVec PairUnpackedRows(const std::vector<int32_t>& values, int32_t width, int32_t height, int bpp,
                         size_t pairStride);

// A whole unpacked LRFORM cel. The preamble's row offset counts the words of a pair minus 2
// (woffset overrides it, for files written by the linear formula); the CCB height is the
// picture's, the preamble counts pairs.
ByteVec BuildLrformCel(const CelPicture& picture, std::optional<uint32_t> woffset = std::nullopt,
                       uint32_t flags = kFlagCcbPreamble);

}  // namespace qm::stillgen
