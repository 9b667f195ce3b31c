// Any bytes as a cel file: read it, and decode its pixels when the reader accepts it. Each input
// gets fresh state so that runs stay independent; reading it a second time into the same state
// covers what one file finds left behind by the one before.
#include <cstddef>
#include <cstdint>
#include <span>

#include "still/cel_decoder.h"
#include "still/cel_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  qm::still::PictureBuffer picture;
  qm::still::CelState cel;
  const std::span<const uint8_t> bytes(data, size);
  for (int pass = 0; pass < 2; ++pass) {
    qm::still::FreePicture(picture, cel);
    if (qm::still::LoadCelBytes(picture, cel, bytes) == 0) {
      qm::still::DecodeCelPixels(picture, cel);
    }
  }
  return 0;
}
