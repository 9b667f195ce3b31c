#include "stream/cinepak_codebook.h"

namespace qm::stream {
namespace {

struct Deltas {
  int dr = 0, dg = 0, db = 0;
};

// Reads Y0-Y3 (and U, V for a colour entry) and returns the channel offsets. Green takes
// minus half of U rounded down (an arithmetic shift of U + 1), minus V.
Deltas ReadLumaAndChroma(CodebookEntry& e, const uint8_t* src, bool grey) {
  e.Y0 = src[0];
  e.Y1 = src[1];
  e.Y2 = src[2];
  e.Y3 = src[3];
  if (grey) {
    e.U = 0;
    e.V = 0;
    return {};
  }
  e.U = static_cast<int8_t>(src[4]);
  e.V = static_cast<int8_t>(src[5]);
  const int u = e.U;
  const int v = e.V;
  return {2 * v, -((u + 1) >> 1) - v, 2 * u};
}

}  // namespace

void LoadCodebookEntry32(CodebookEntry& e, const uint8_t* src, bool grey) {
  const Deltas d = ReadLumaAndChroma(e, src, grey);
  const uint8_t y[4] = {e.Y0, e.Y1, e.Y2, e.Y3};
  uint32_t p[4];
  for (int i = 0; i < 4; ++i) {
    if (grey) {
      p[i] = uint32_t{y[i]} * 65793u;
    } else {
      p[i] = (uint32_t{ClampTable[y[i] + d.dr]} << 16) | (uint32_t{ClampTable[y[i] + d.dg]} << 8) |
             uint32_t{ClampTable[y[i] + d.db]};
    }
  }
  e.P0 = p[0];
  e.P1 = p[1];
  e.P2 = p[2];
  e.P3 = p[3];
}

void LoadCodebookEntry24(CodebookEntry& e, const uint8_t* src, bool grey) {
  const Deltas d = ReadLumaAndChroma(e, src, grey);
  const uint8_t y[4] = {e.Y0, e.Y1, e.Y2, e.Y3};
  uint8_t r[4], g[4], b[4];
  for (int i = 0; i < 4; ++i) {
    if (grey) {
      r[i] = g[i] = b[i] = y[i];
    } else {
      r[i] = ClampTable[y[i] + d.dr];
      g[i] = ClampTable[y[i] + d.dg];
      b[i] = ClampTable[y[i] + d.db];
    }
  }
  e.R0 = r[0], e.R1 = r[1], e.R2 = r[2], e.R3 = r[3];
  e.G0 = g[0], e.G1 = g[1], e.G2 = g[2], e.G3 = g[3];
  e.B0 = b[0], e.B1 = b[1], e.B2 = b[2], e.B3 = b[3];
}

}  // namespace qm::stream
