#pragma once
// What the cel reader leaves for the pixel decoder. Shared by every cel a viewer reads: what a
// file lacks (a palette, say) stays as the previous file left it.

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>

#include "still/ccb_fields.h"

namespace qm::still {

struct CelState {
  std::array<uint32_t, ccb::kWords> CelCcb{};  // word 0 flags, 1-12 kept, 13 PRE0, 14 PRE1
  std::array<uint16_t, 32> CelPlut{};
  std::unique_ptr<uint8_t[]> CelData;  // null when no cel is loaded
  int32_t CelDataLength = 0;
  size_t CelDataBytes = 0;  // bytes behind CelData as the cel reader allocated them
  // The bytes of the cel released last, kept for the next one (see ReleaseCelData).
  std::unique_ptr<uint8_t[]> SpareCelData;
  size_t SpareCelDataBytes = 0;
};

// Cel data up to this size is kept for the next cel (a million 16-bit pixels is 2 MB); a larger
// block, which only a damaged or hostile file declares, is freed at once.
inline constexpr size_t kMaxSpareCelDataBytes = size_t{8} << 20;

// Drops the cel data; its bytes are kept as the spare when they are the larger.
inline void ReleaseCelData(CelState& cel) {
  if (cel.CelData && cel.CelDataBytes >= cel.SpareCelDataBytes &&
      cel.CelDataBytes <= kMaxSpareCelDataBytes) {
    cel.SpareCelData = std::move(cel.CelData);
    cel.SpareCelDataBytes = cel.CelDataBytes;
  }
  cel.CelData.reset();
  cel.CelDataBytes = 0;
}

}  // namespace qm::still
