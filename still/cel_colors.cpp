#include "still/cel_colors.h"

#include "still/be_data.h"
#include "still/ccb_fields.h"

namespace qm::still {

CelColorTable MakeCelColorTable(const std::array<uint16_t, 32>& plut, int32_t bpp, uint32_t pre0) {
  CelColorTable table;
  const bool uncoded = (pre0 & ccb::kPre0Uncoded) != 0;
  table.uncoded16 = bpp == 16 && uncoded;
  // Coded values of 6 and 8 bits drop their top bits: the palette has 32 entries. Values of
  // 1, 2 and 4 bits never reach past entry 15.
  for (uint32_t v = 0; v < table.byValue.size(); ++v) {
    const uint16_t colour = bpp == 8 && uncoded ? Uncoded8ToRgb555(v) : plut[v & 31];
    table.byValue[v] = Rgb555ToPixel(colour);
  }
  return table;
}

}  // namespace qm::still
