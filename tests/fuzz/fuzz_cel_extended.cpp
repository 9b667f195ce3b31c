// Any bytes as a cel file for the extended decoder: LRFORM rows, PLUTA bits, black rules.
#include <cstddef>
#include <cstdint>
#include <span>

#include "still/cel_extended.h"
#include "still/cel_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  qm::still::PictureBuffer picture;
  qm::still::CelState cel;
  if (qm::still::LoadCelBytes(picture, cel, std::span<const uint8_t>(data, size)) == 0) {
    qm::still::DecodeCelPixelsExtended(picture, cel);
  }
  return 0;
}
