#pragma once
// The cel pixel decoder with what real cels need beyond the plain one: unpacked LRFORM cels
// of every depth (rows stored in pairs, as the frame buffer stores them), the PLUTA bits that
// complete the palette index of 1-, 2- and 4-bit cels, and the BGND / NOBLK rules for pixels
// whose colour comes out 000.

#include <cstdint>

#include "still/cel_state.h"
#include "still/picture_buffer.h"

namespace qm::still {

// The same contract and result codes as DecodeCelPixels.
int32_t DecodeCelPixelsExtended(PictureBuffer& picture, const CelState& cel);

// An unpacked cel with the LRFORM bit: the plain decoder reads its rows wrongly.
bool CelIsLrform(const CelState& cel);

// Rows of an LRFORM cel: twice the row pairs its preamble counts, no more than the CCB's own
// height when that is given.
int32_t LrformHeight(const CelState& cel, int32_t ccbHeight);

}  // namespace qm::still
