#include "still/cel_reader.h"

namespace qm::still {

int32_t LoadCelFile(PictureBuffer&, CelState&, const std::string&) { return kCelCannotOpen; }
int32_t LoadCelBytes(PictureBuffer&, CelState&, std::span<const uint8_t>) { return kCelNotCcb; }

}  // namespace qm::still
