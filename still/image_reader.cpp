#include "still/image_reader.h"

namespace qm::still {

int32_t LoadImageFile(PictureBuffer&, const std::string&) { return kImageCannotOpen; }
int32_t LoadImageBytes(PictureBuffer&, std::span<const uint8_t>) { return kImageNotImage; }

}  // namespace qm::still
