#pragma once
// Codebook entries, the two entry loaders and the four block writers of the Cinepak decoder.
// An entry carries its colours ready for the output mode, so painting a block only copies.

#include <array>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace qm::stream {

// The pixels of one entry in 32-bit mode (0x00RRGGBB words: top-left, top-right, bottom-left,
// bottom-right), aligned so the writers load them as one 16-byte row.
struct alignas(16) PixelQuad {
  uint32_t P0 = 0, P1 = 0, P2 = 0, P3 = 0;
};

struct CodebookEntry {
  uint8_t Y0 = 0, Y1 = 0, Y2 = 0, Y3 = 0;  // luma: top-left, top-right, bottom-left, bottom-right
  int8_t U = 0;                            // twice U is added to blue
  int8_t V = 0;                            // twice V is added to red
  uint8_t R0 = 0, R1 = 0, R2 = 0, R3 = 0;  // 24-bit mode
  uint8_t G0 = 0, G1 = 0, G2 = 0, G3 = 0;
  uint8_t B0 = 0, B1 = 0, B2 = 0, B3 = 0;
};

inline constexpr int kCodebookSize = 256;

// One codebook. The 32-bit pixels lie apart from the entries, 16 bytes each, so a code indexes
// them with one shift.
struct Codebook {
  std::array<PixelQuad, kCodebookSize> Pixels{};
  std::array<CodebookEntry, kCodebookSize> Entries{};
  CodebookEntry& operator[](size_t i) { return Entries[i]; }
  const CodebookEntry& operator[](size_t i) const { return Entries[i]; }
};

// Saturation of the sums the loaders form; indices -512 to 511.
struct ClampTableType {
  std::array<uint8_t, 1024> Values;
  constexpr uint8_t operator[](int i) const { return Values[static_cast<size_t>(i + 512)]; }
};
constexpr ClampTableType MakeClampTable() {
  ClampTableType t{};
  for (int i = -512; i < 512; ++i) {
    t.Values[static_cast<size_t>(i + 512)] = static_cast<uint8_t>(i < 0 ? 0 : (i > 255 ? 255 : i));
  }
  return t;
}
// A constant: it never changes, so it is not state of any context.
inline constexpr ClampTableType ClampTable = MakeClampTable();

// Loaders: `src` points at 6 bytes (colour: Y0-Y3, U, V) or 4 bytes (grey: Y0-Y3); the caller
// has checked that they are there. They fill Y, U, V and their own mode's colours only.
// Green takes minus half of U rounded down (an arithmetic shift of U + 1), minus V.
inline void LoadCodebookEntry32(CodebookEntry& e, PixelQuad& q, const uint8_t* src, bool grey) {
  e.Y0 = src[0], e.Y1 = src[1], e.Y2 = src[2], e.Y3 = src[3];
  e.U = grey ? 0 : static_cast<int8_t>(src[4]);
  e.V = grey ? 0 : static_cast<int8_t>(src[5]);
  const int dr = 2 * e.V, dg = -((e.U + 1) >> 1) - e.V, db = 2 * e.U;
#if defined(__SSE2__)
  // All four pixels at once: each lane adds a colour's offset to its luma, and the signed
  // 16-bit to unsigned byte pack saturates exactly as the clamp table does. The top byte's
  // lane takes a large negative offset, so it packs to 0.
  const __m128i zero = _mm_setzero_si128();
  uint32_t luma;
  std::memcpy(&luma, src, 4);
  __m128i y = _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(luma)), zero);
  y = _mm_unpacklo_epi16(y, y);  // y0 y0 y1 y1 y2 y2 y3 y3
  const auto s16 = [](int v) { return static_cast<short>(v); };
  const __m128i offsets =
      _mm_set_epi16(-1024, s16(dr), s16(dg), s16(db), -1024, s16(dr), s16(dg), s16(db));
  const __m128i top = _mm_add_epi16(_mm_unpacklo_epi32(y, y), offsets);     // pixels 0 and 1
  const __m128i bottom = _mm_add_epi16(_mm_unpackhi_epi32(y, y), offsets);  // pixels 2 and 3
  _mm_store_si128(reinterpret_cast<__m128i*>(&q.P0), _mm_packus_epi16(top, bottom));
#else
  auto pixel = [&](int y) {
    return uint32_t{ClampTable[y + dr]} << 16 | uint32_t{ClampTable[y + dg]} << 8 |
           uint32_t{ClampTable[y + db]};
  };
  q.P0 = pixel(src[0]), q.P1 = pixel(src[1]), q.P2 = pixel(src[2]), q.P3 = pixel(src[3]);
#endif
}

inline void LoadCodebookEntry24(CodebookEntry& e, const uint8_t* src, bool grey) {
  e.Y0 = src[0], e.Y1 = src[1], e.Y2 = src[2], e.Y3 = src[3];
  if (grey) {
    e.U = 0, e.V = 0;
    e.R0 = e.G0 = e.B0 = src[0];
    e.R1 = e.G1 = e.B1 = src[1];
    e.R2 = e.G2 = e.B2 = src[2];
    e.R3 = e.G3 = e.B3 = src[3];
    return;
  }
  e.U = static_cast<int8_t>(src[4]);
  e.V = static_cast<int8_t>(src[5]);
  const int dr = 2 * e.V, dg = -((e.U + 1) >> 1) - e.V, db = 2 * e.U;
  e.R0 = ClampTable[src[0] + dr], e.G0 = ClampTable[src[0] + dg], e.B0 = ClampTable[src[0] + db];
  e.R1 = ClampTable[src[1] + dr], e.G1 = ClampTable[src[1] + dg], e.B1 = ClampTable[src[1] + db];
  e.R2 = ClampTable[src[2] + dr], e.G2 = ClampTable[src[2] + dg], e.B2 = ClampTable[src[2] + db];
  e.R3 = ClampTable[src[3] + dr], e.G3 = ClampTable[src[3] + dg], e.B3 = ClampTable[src[3] + db];
}

// Block writers. `dst` is the block's top-left pixel and `stride` the bytes per picture row.
// The full writers paint all 4 x 4 pixels; the clipped ones only the first `rows` rows and
// `cols` columns, for blocks that reach past the picture's bottom or right edge (the caller
// works these out so that nothing lands outside the picture).
#if defined(__SSE2__)
// With SSE2 each block row is one 16-byte store built from the entries' four pixel words.
inline __m128i EntryPixels(const PixelQuad& e) {
  return _mm_load_si128(reinterpret_cast<const __m128i*>(&e.P0));
}
inline void StoreRow(uint8_t* dst, __m128i v) {
  _mm_storeu_si128(reinterpret_cast<__m128i*>(dst), v);
}

inline void WriteV1Block32(uint8_t* dst, size_t stride, const PixelQuad& e) {
  const __m128i p = EntryPixels(e);
  const __m128i top = _mm_unpacklo_epi32(p, p);     // P0 P0 P1 P1
  const __m128i bottom = _mm_unpackhi_epi32(p, p);  // P2 P2 P3 P3
  StoreRow(dst, top);
  StoreRow(dst + stride, top);
  StoreRow(dst + 2 * stride, bottom);
  StoreRow(dst + 3 * stride, bottom);
}

inline void WriteV4Block32(uint8_t* dst, size_t stride, const PixelQuad& a, const PixelQuad& b,
                           const PixelQuad& c, const PixelQuad& d) {
  const __m128i pa = EntryPixels(a), pb = EntryPixels(b);
  const __m128i pc = EntryPixels(c), pd = EntryPixels(d);
  StoreRow(dst, _mm_unpacklo_epi64(pa, pb));               // a0 a1 b0 b1
  StoreRow(dst + stride, _mm_unpackhi_epi64(pa, pb));      // a2 a3 b2 b3
  StoreRow(dst + 2 * stride, _mm_unpacklo_epi64(pc, pd));  // c0 c1 d0 d1
  StoreRow(dst + 3 * stride, _mm_unpackhi_epi64(pc, pd));  // c2 c3 d2 d3
}

// A V4 block from entries a-d when `isV4`, else a V1 block from entry e, without a branch: the
// choice follows the coded bits, which no predictor guesses.
inline void WriteEitherBlock32(uint8_t* dst, size_t stride, bool isV4, const PixelQuad& e,
                               const PixelQuad& a, const PixelQuad& b, const PixelQuad& c,
                               const PixelQuad& d) {
  const __m128i keep4 = _mm_set1_epi32(-static_cast<int>(isV4));
  const __m128i pe = EntryPixels(e);
  const __m128i pa = EntryPixels(a), pb = EntryPixels(b);
  const __m128i pc = EntryPixels(c), pd = EntryPixels(d);
  auto pick = [&](__m128i v4, __m128i v1) {
    return _mm_or_si128(_mm_and_si128(keep4, v4), _mm_andnot_si128(keep4, v1));
  };
  const __m128i top = _mm_unpacklo_epi32(pe, pe), bottom = _mm_unpackhi_epi32(pe, pe);
  StoreRow(dst, pick(_mm_unpacklo_epi64(pa, pb), top));
  StoreRow(dst + stride, pick(_mm_unpackhi_epi64(pa, pb), top));
  StoreRow(dst + 2 * stride, pick(_mm_unpacklo_epi64(pc, pd), bottom));
  StoreRow(dst + 3 * stride, pick(_mm_unpackhi_epi64(pc, pd), bottom));
}
#else
inline void WriteV1Block32(uint8_t* dst, size_t stride, const PixelQuad& e) {
  const uint32_t top[4] = {e.P0, e.P0, e.P1, e.P1};
  const uint32_t bottom[4] = {e.P2, e.P2, e.P3, e.P3};
  std::memcpy(dst, top, 16);
  std::memcpy(dst + stride, top, 16);
  std::memcpy(dst + 2 * stride, bottom, 16);
  std::memcpy(dst + 3 * stride, bottom, 16);
}

inline void WriteV4Block32(uint8_t* dst, size_t stride, const PixelQuad& a, const PixelQuad& b,
                           const PixelQuad& c, const PixelQuad& d) {
  std::memcpy(dst, &a.P0, 8);
  std::memcpy(dst + 8, &b.P0, 8);
  std::memcpy(dst + stride, &a.P2, 8);
  std::memcpy(dst + stride + 8, &b.P2, 8);
  std::memcpy(dst + 2 * stride, &c.P0, 8);
  std::memcpy(dst + 2 * stride + 8, &d.P0, 8);
  std::memcpy(dst + 3 * stride, &c.P2, 8);
  std::memcpy(dst + 3 * stride + 8, &d.P2, 8);
}

inline void WriteEitherBlock32(uint8_t* dst, size_t stride, bool isV4, const PixelQuad& e,
                               const PixelQuad& a, const PixelQuad& b, const PixelQuad& c,
                               const PixelQuad& d) {
  if (isV4) {
    WriteV4Block32(dst, stride, a, b, c, d);
  } else {
    WriteV1Block32(dst, stride, e);
  }
}
#endif

// Pixel i (0-3) of an entry in each mode.
inline uint32_t EntryPixel32(const PixelQuad& e, int i) {
  return i == 0 ? e.P0 : i == 1 ? e.P1 : i == 2 ? e.P2 : e.P3;
}
inline void PutEntryPixel24(uint8_t* dst, const CodebookEntry& e, int i) {
  const uint8_t r[4] = {e.R0, e.R1, e.R2, e.R3};
  const uint8_t g[4] = {e.G0, e.G1, e.G2, e.G3};
  const uint8_t b[4] = {e.B0, e.B1, e.B2, e.B3};
  dst[0] = b[i];
  dst[1] = g[i];
  dst[2] = r[i];
}

// The entry and its pixel that paint block pixel (col, row) in a V1 and a V4 block.
inline int V1PixelIndex(int row, int col) { return (row >> 1) * 2 + (col >> 1); }
inline int V4EntryIndex(int row, int col) { return (row >> 1) * 2 + (col >> 1); }
inline int V4PixelIndex(int row, int col) { return (row & 1) * 2 + (col & 1); }

inline void WriteV1Block32Clipped(uint8_t* dst, size_t stride, int rows, int cols,
                                  const PixelQuad& e) {
  for (int row = 0; row < rows; ++row, dst += stride) {
    for (int col = 0; col < cols; ++col) {
      const uint32_t v = EntryPixel32(e, V1PixelIndex(row, col));
      std::memcpy(dst + 4 * col, &v, 4);
    }
  }
}

inline void WriteV4Block32Clipped(uint8_t* dst, size_t stride, int rows, int cols,
                                  const PixelQuad& a, const PixelQuad& b, const PixelQuad& c,
                                  const PixelQuad& d) {
  const PixelQuad* q[4] = {&a, &b, &c, &d};
  for (int row = 0; row < rows; ++row, dst += stride) {
    for (int col = 0; col < cols; ++col) {
      const uint32_t v = EntryPixel32(*q[V4EntryIndex(row, col)], V4PixelIndex(row, col));
      std::memcpy(dst + 4 * col, &v, 4);
    }
  }
}

inline void WriteV1Block24Clipped(uint8_t* dst, size_t stride, int rows, int cols,
                                  const CodebookEntry& e) {
  for (int row = 0; row < rows; ++row, dst += stride) {
    for (int col = 0; col < cols; ++col) PutEntryPixel24(dst + 3 * col, e, V1PixelIndex(row, col));
  }
}

inline void WriteV4Block24Clipped(uint8_t* dst, size_t stride, int rows, int cols,
                                  const CodebookEntry& a, const CodebookEntry& b,
                                  const CodebookEntry& c, const CodebookEntry& d) {
  const CodebookEntry* q[4] = {&a, &b, &c, &d};
  for (int row = 0; row < rows; ++row, dst += stride) {
    for (int col = 0; col < cols; ++col) {
      PutEntryPixel24(dst + 3 * col, *q[V4EntryIndex(row, col)], V4PixelIndex(row, col));
    }
  }
}

inline void WriteV1Block24(uint8_t* dst, size_t stride, const CodebookEntry& e) {
  WriteV1Block24Clipped(dst, stride, 4, 4, e);
}

inline void WriteV4Block24(uint8_t* dst, size_t stride, const CodebookEntry& a,
                           const CodebookEntry& b, const CodebookEntry& c, const CodebookEntry& d) {
  WriteV4Block24Clipped(dst, stride, 4, 4, a, b, c, d);
}

}  // namespace qm::stream
