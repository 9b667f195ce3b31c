#pragma once
// Shared helpers of the still-picture tests: cel state made directly from pixel bytes, and the
// colours the format gives a pixel value.

#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

#include "still/be_data.h"
#include "still/cel_decoder.h"
#include "still/cel_state.h"
#include "still/picture_buffer.h"
#include "tools/still/cel_builder.h"

namespace qm::still::testing {

// A palette whose entries are all different and all non-zero.
inline std::array<uint16_t, 32> DistinctPlut() {
  std::array<uint16_t, 32> plut{};
  for (uint16_t i = 0; i < 32; ++i) plut[i] = static_cast<uint16_t>(0x0421 * (i + 1) ^ (i << 11));
  return plut;
}

struct DecodedCel {
  int32_t result;
  PictureBuffer picture;
};

// Decodes pixel bytes as if the cel reader had just read them.
inline DecodedCel DecodeBytes(const std::vector<uint8_t>& pixels, int32_t width, int32_t height,
                              int bpp, bool packed, bool coded,
                              const std::array<uint16_t, 32>& plut = DistinctPlut()) {
  CelState cel;
  cel.CelCcb[0] = packed ? stillgen::kFlagPacked : 0u;
  cel.CelCcb[13] = stillgen::DepthCode(bpp) | (coded ? 0u : stillgen::kPre0Uncoded);
  cel.CelPlut = plut;
  cel.CelDataLength = static_cast<int32_t>(pixels.size());
  cel.CelData = std::make_unique<uint8_t[]>(pixels.size());
  if (!pixels.empty()) std::memcpy(cel.CelData.get(), pixels.data(), pixels.size());
  DecodedCel out{0, {}};
  out.picture.PictureWidth = width;
  out.picture.PictureHeight = height;
  out.result = DecodeCelPixels(out.picture, cel);
  return out;
}

// The colour the format assigns to a pixel value (a transparent one reads as stored 0 unpacked).
inline uint32_t ExpectedColour(int32_t v, int bpp, bool coded,
                               const std::array<uint16_t, 32>& plut) {
  const auto u = static_cast<uint32_t>(v);
  if (bpp == 16)
    return coded ? Rgb555ToPixel(plut[u & 31]) : Rgb555ToPixel(static_cast<uint16_t>(u));
  if (bpp == 8 && !coded) return (u & 0xE0) | ((u & 0x1C) << 11) | ((u & 0x03) << 22);
  return Rgb555ToPixel(plut[u & 31]);
}

}  // namespace qm::still::testing
