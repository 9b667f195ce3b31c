// Any bytes as an IMAG picture for the extended reader: VDL colour tables, 32-bit pairs, other
// pixel orders and depths.
#include <cstddef>
#include <cstdint>
#include <span>

#include "still/imag_extended.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  qm::still::PictureBuffer picture;
  qm::still::ImagFacts facts;
  const std::span<const uint8_t> bytes(data, size);
  qm::still::LoadImagExtendedBytes(picture, bytes, &facts);
  qm::still::DescribeImag(bytes);
  return 0;
}
