// Any bytes as a multi-cel file: find its frames and read and decode each, the cel state
// carrying from one to the next as stepping carries it.
#include <cstddef>
#include <cstdint>
#include <span>

#include "still/cel_extended.h"
#include "still/cel_frames.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> bytes(data, size);
  const qm::still::CelFrameList list = qm::still::FindCelFrames(bytes);
  qm::still::PictureBuffer picture;
  qm::still::CelState cel;
  size_t n = 0;
  for (const qm::still::CelFrame& frame : list.frames) {
    if (++n > 64) break;  // enough to cover carried state; keeps each run short
    qm::still::FreePicture(picture, cel);
    if (qm::still::LoadCelFrame(picture, cel, bytes, frame) == 0) {
      qm::still::DecodeCelPixelsExtended(picture, cel);
    }
  }
  return 0;
}
