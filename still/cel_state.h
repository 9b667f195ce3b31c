#pragma once
// What the cel reader leaves for the pixel decoder. Shared by every cel a viewer reads: what a
// file lacks (a palette, say) stays as the previous file left it.

#include <array>
#include <cstdint>
#include <memory>

namespace qm::still {

struct CelState {
  std::array<uint32_t, 15> CelCcb{};  // word 0 flags, 1-12 kept, 13 PRE0, 14 PRE1
  std::array<uint16_t, 32> CelPlut{};
  std::unique_ptr<uint8_t[]> CelData;  // null when no cel is loaded
  int32_t CelDataLength = 0;
};

}  // namespace qm::still
