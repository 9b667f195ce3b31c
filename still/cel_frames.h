#pragma once
// The cels of a file that holds more than one: ANIM files, files of CCB/PDAT pairs glued
// together, and single-CCB animations of many PDATs. Each PDAT is one frame, drawn with the CCB
// current at that point and the PLUT that belongs to it.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "still/cel_state.h"
#include "still/chunk_walk.h"
#include "still/picture_buffer.h"

namespace qm::still {

struct CelFrame {
  ChunkRef ccb;
  ChunkRef pdat;
  std::optional<ChunkRef> plut;  // none: the palette last read carries on
};

struct CelFrameList {
  std::vector<CelFrame> frames;
  bool hasAnim = false;         // an ANIM chunk was found
  uint32_t animFrameCount = 0;  // as the ANIM chunk says
  uint32_t frameRate = 0;       // 1/60 s each frame is shown, from the ANIM chunk; 0 unknown
  int32_t skipped = 0;          // PDAT or PLUT chunks before any CCB, which frame nothing
};

// The cel frames reader's code for a file that is not one of several cels (one cel with its CCB
// first is the plain cel reader's); the others are the cel reader's.
inline constexpr int32_t kCelFramesNone = 6;

const char* CelFramesResultText(int32_t code);

// How long a frame is shown when the file does not say: 4/60 s.
inline constexpr uint32_t kDefaultCelFrameRate = 4;

// Frame assembly as the 3DO's own animation library does it. A PLUT that comes before the
// first PDAT makes the file "PLUTs first": every frame takes the PLUT current at its PDAT.
// Otherwise a frame takes the PLUT that follows its PDAT (files glued together put it there).
CelFrameList FindCelFrames(std::span<const uint8_t> fileBytes);

// Reads frame i of the file into the picture size and the cel state, as LoadCelBytes reads a
// one-cel file; the same result codes. The caller has released the previous picture.
int32_t LoadCelFrame(PictureBuffer& picture, CelState& cel, std::span<const uint8_t> fileBytes,
                     const CelFrame& frame);

}  // namespace qm::still
