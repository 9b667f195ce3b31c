#pragma once
// The cels of an ANIM or multi-cel file as one animated PNG: every cel a frame on a canvas as
// large as the largest cel, each shown for as long as the window shows it, played once and
// stopping on the last cel as the window does. The first frame is the PNG's own picture, so a
// viewer without animation shows the first cel.

#include <cstdint>
#include <vector>

#include "viewer/screen_bitmap.h"

namespace qm::exporter {

struct ApngFrame {
  viewer::ScreenBitmap picture;  // as the picture area holds it (0xFF in the top byte: unwritten)
  uint32_t delayMs = 0;
};

// The whole file; empty when there is no frame or every frame is empty. A pixel the cel never
// wrote, or canvas a smaller cel does not cover, is transparent (RGBA is written only then).
std::vector<uint8_t> EncodeApng(const std::vector<ApngFrame>& frames);

}  // namespace qm::exporter
