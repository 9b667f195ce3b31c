#include "still/cel_decoder.h"

namespace qm::still {

int32_t DecodeCelPixels(PictureBuffer&, const CelState&) { return kCelNoPicture; }

}  // namespace qm::still
