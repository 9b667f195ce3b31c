// Any bytes as an IMAG image or banner.
#include <cstddef>
#include <cstdint>
#include <span>

#include "still/image_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  qm::still::PictureBuffer picture;
  qm::still::LoadImageBytes(picture, std::span<const uint8_t>(data, size));
  return 0;
}
