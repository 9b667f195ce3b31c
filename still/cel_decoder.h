#pragma once
// Turns the pixel bytes the cel reader left in CelState into the picture buffer: depths of 1, 2,
// 4, 6, 8 and 16 bits, packed and unpacked rows, palette-coded and uncoded colours.

#include <array>
#include <cstdint>

#include "still/cel_state.h"
#include "still/picture_buffer.h"

namespace qm::still {

// Bits per pixel for each depth code (PRE0 bits 0-2); -1 marks a code no cel may use.
inline constexpr std::array<int32_t, 8> CelBitsPerPixel = {-1, 1, 2, 4, 6, 8, 16, -1};

inline constexpr int32_t kCelDecoded = 0;
inline constexpr int32_t kCelBadDepth = 1;
// Not a cel reader's outcome: only a caller that set a size the reader would refuse gets it.
inline constexpr int32_t kCelNoPicture = 2;

// The codes above in words.
const char* CelDecodeResultText(int32_t code);

// Marks a pixel that no packet painted.
inline constexpr uint32_t kCelUnpainted = 0xFF000000u;

// Allocates picture.PicturePixels (the previous picture must have been released) and fills it.
// 0 when decoded, 1 for depth codes 0 and 7 (the picture then holds only unpainted pixels),
// 2 when the picture cannot be allocated. Pixel data that ends early, or row offsets that point
// past it, stop the decoding there; what was painted stays and the rest is unpainted.
int32_t DecodeCelPixels(PictureBuffer& picture, const CelState& cel);

}  // namespace qm::still
