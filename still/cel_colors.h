#pragma once
// The colour a cel pixel value stands for, worked out once per cel for every value the depth
// allows, so the row decoders only look values up.

#include <array>
#include <cstdint>

namespace qm::still {

struct CelColorTable {
  // Pixel words for values 0-255 (1 to 8 bits) or for palette entries 0-31 (coded 16 bits).
  std::array<uint32_t, 256> byValue{};
  bool uncoded16 = false;  // 16-bit values are colours themselves
};

// An uncoded 8-bit value: red in bits 7-5, green 4-2, blue 1-0, each the top of its 5-bit field.
constexpr uint16_t Uncoded8ToRgb555(uint32_t v) {
  return static_cast<uint16_t>(((v & 0xE0u) << 7) | ((v & 0x1Cu) << 5) | ((v & 0x03u) << 3));
}

CelColorTable MakeCelColorTable(const std::array<uint16_t, 32>& plut, int32_t bpp, uint32_t pre0);

}  // namespace qm::still
