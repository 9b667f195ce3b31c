#pragma once
// Codebook entries, the two entry loaders and the four block writers of the Cinepak decoder.
// An entry carries its colours ready for the output mode, so painting a block only copies.

#include <array>
#include <cstdint>
#include <cstring>

namespace qm::stream {

struct CodebookEntry {
  uint8_t Y0 = 0, Y1 = 0, Y2 = 0, Y3 = 0;  // luma: top-left, top-right, bottom-left, bottom-right
  int8_t U = 0;                            // twice U is added to blue
  int8_t V = 0;                            // twice V is added to red
  uint32_t P0 = 0, P1 = 0, P2 = 0, P3 = 0;  // 32-bit mode: 0x00RRGGBB
  uint8_t R0 = 0, R1 = 0, R2 = 0, R3 = 0;  // 24-bit mode
  uint8_t G0 = 0, G1 = 0, G2 = 0, G3 = 0;
  uint8_t B0 = 0, B1 = 0, B2 = 0, B3 = 0;
};

inline constexpr int kCodebookSize = 256;
using Codebook = std::array<CodebookEntry, kCodebookSize>;

// Saturation of the sums the loaders form; indices -512 to 511.
struct ClampTableType {
  std::array<uint8_t, 1024> Values;
  constexpr uint8_t operator[](int i) const { return Values[static_cast<size_t>(i + 512)]; }
};
constexpr ClampTableType MakeClampTable() {
  ClampTableType t{};
  for (int i = -512; i < 512; ++i) {
    t.Values[static_cast<size_t>(i + 512)] =
        static_cast<uint8_t>(i < 0 ? 0 : (i > 255 ? 255 : i));
  }
  return t;
}
// A constant: it never changes, so it is not state of any context.
inline constexpr ClampTableType ClampTable = MakeClampTable();

// Loaders: `src` points at 6 bytes (colour: Y0-Y3, U, V) or 4 bytes (grey: Y0-Y3); the caller
// has checked that they are there. They fill Y, U, V and their own mode's colours only.
void LoadCodebookEntry32(CodebookEntry& e, const uint8_t* src, bool grey);
void LoadCodebookEntry24(CodebookEntry& e, const uint8_t* src, bool grey);

// Block writers. `dst` is the block's top-left pixel, `stride` the bytes per picture row,
// `rows` how many of the block's 4 rows lie inside the picture and `cols` how many of its 4
// columns do (fewer at the right edge of a picture whose width is not a multiple of 4).
void WriteV1Block32(uint8_t* dst, size_t stride, int rows, int cols, const CodebookEntry& e);
void WriteV4Block32(uint8_t* dst, size_t stride, int rows, int cols, const CodebookEntry& a,
                    const CodebookEntry& b, const CodebookEntry& c, const CodebookEntry& d);
void WriteV1Block24(uint8_t* dst, size_t stride, int rows, int cols, const CodebookEntry& e);
void WriteV4Block24(uint8_t* dst, size_t stride, int rows, int cols, const CodebookEntry& a,
                    const CodebookEntry& b, const CodebookEntry& c, const CodebookEntry& d);

}  // namespace qm::stream
