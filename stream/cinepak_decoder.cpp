#include "stream/cinepak_decoder.h"

#include <algorithm>
#include <bit>
#include <new>

#include "platform/be_bytes.h"

namespace qm::stream {
namespace {

// Every read below is of bytes a length check has just vouched for.
using platform::LoadBe16;
using platform::LoadBe24;
using platform::LoadBe32;

// Where the next block goes, and the picture it is painted into. Blocks below the picture
// (a later strip, or a row limit past the height) are parsed but not painted. The walk keeps
// only byte offsets within the row, so a step is one add and one compare.
template <int Bpp>
struct Canvas {
  uint8_t* pixels = nullptr;
  size_t stride = 0;  // bytes per picture row
  uint32_t width = 0;
  int64_t left = 0, right = 0;  // the strip's columns: blocks run from left to before right
  int64_t paintRows = 0;        // rows that lie inside the pixel array
  int64_t y = 0;                // the next block's top row
  int64_t rowLimit = 0;         // the strip ends at this row (plain: height times strips)
  size_t at = 0;                // byte offset of the next block's top-left pixel
  size_t rowAt = 0;             // byte offset of column 0 of this row
  size_t rowEndAt = 0;          // byte offset of column `right`: the walk wraps there
  size_t wholeEndAt = 0;        // blocks before this offset lie wholly in the picture

  // Starts row y at column x.
  void EnterRow(int64_t x) {
    rowAt = static_cast<size_t>(y) * stride;
    at = rowAt + static_cast<size_t>(x) * Bpp;
    rowEndAt = rowAt + static_cast<size_t>(right) * Bpp;
    const int64_t wholeColumns = std::max<int64_t>(0, int64_t{width} - 3);
    wholeEndAt = y + 4 <= paintRows ? rowAt + static_cast<size_t>(wholeColumns) * Bpp : 0;
  }

  int64_t X() const { return static_cast<int64_t>((at - rowAt) / Bpp); }
  // The block lies wholly in the picture.
  bool Whole() const { return at < wholeEndAt; }
  // Some of it does (a block at the bottom or right edge).
  bool Partly() const { return y < paintRows && X() < width; }
  uint8_t* Block() const { return pixels + at; }
  // The rows and columns of a partly painted block that lie in the picture.
  int Rows() const { return static_cast<int>(std::min<int64_t>(4, paintRows - y)); }
  int Cols() const { return static_cast<int>(std::min<int64_t>(4, width - X())); }

  // Steps to the next block; true when that leaves the strip (at or below the row limit).
  bool Advance() {
    at += 4 * Bpp;
    if (at < rowEndAt) return false;
    y += 4;
    EnterRow(left);
    return y >= rowLimit;
  }

  // Advances over up to `count` blocks at once, as many single steps would, but never past the
  // first block at or below the row limit (later strips go on from there).
  void Skip(int64_t count) {
    // Most runs end in the row they start in: no division then.
    const size_t to = at + static_cast<size_t>(count) * 4 * Bpp;
    if (to < rowEndAt) {
      at = to;
      return;
    }
    const int64_t perRow = std::max<int64_t>(1, (right - left + 3) / 4);
    const int64_t rowsLeft = (rowLimit - y + 3) / 4;
    const int64_t column = (X() - left) / 4;
    const int64_t blocksLeft = rowsLeft * perRow - column;
    const int64_t index = column + std::min(count, blocksLeft);
    y += 4 * (index / perRow);
    EnterRow(left + 4 * (index % perRow));
  }
};

// The strip's codebooks and the bytes the decoder may read.
struct ChunkReader {
  const uint8_t* cur;
  const uint8_t* end;  // just past the last readable byte
  bool Has(size_t n) const { return static_cast<size_t>(end - cur) >= n; }
};

template <int Bpp>
struct Mode {
  static void Load(Codebook& book, size_t i, const uint8_t* src, bool grey) {
    if constexpr (Bpp == 4) {
      LoadCodebookEntry32(book[i], book.Pixels[i], src, grey);
    } else {
      LoadCodebookEntry24(book[i], src, grey);
    }
  }

  static void V1(const Canvas<Bpp>& cv, const Codebook& book, uint8_t code) {
    if constexpr (Bpp == 4) {
      const PixelQuad& e = book.Pixels[code];
      if (cv.Whole()) return WriteV1Block32(cv.Block(), cv.stride, e);
      if (cv.Partly()) WriteV1Block32Clipped(cv.Block(), cv.stride, cv.Rows(), cv.Cols(), e);
    } else {
      const CodebookEntry& e = book[code];
      if (cv.Whole()) return WriteV1Block24(cv.Block(), cv.stride, e);
      if (cv.Partly()) WriteV1Block24Clipped(cv.Block(), cv.stride, cv.Rows(), cv.Cols(), e);
    }
  }

  static void V4(const Canvas<Bpp>& cv, const Codebook& book, const uint8_t* code) {
    if constexpr (Bpp == 4) {
      const auto& p = book.Pixels;
      const PixelQuad &a = p[code[0]], &b = p[code[1]], &c = p[code[2]], &d = p[code[3]];
      if (cv.Whole()) return WriteV4Block32(cv.Block(), cv.stride, a, b, c, d);
      if (cv.Partly()) {
        WriteV4Block32Clipped(cv.Block(), cv.stride, cv.Rows(), cv.Cols(), a, b, c, d);
      }
    } else {
      const CodebookEntry &a = book[code[0]], &b = book[code[1]], &c = book[code[2]],
                          &d = book[code[3]];
      if (cv.Whole()) return WriteV4Block24(cv.Block(), cv.stride, a, b, c, d);
      if (cv.Partly()) {
        WriteV4Block24Clipped(cv.Block(), cv.stride, cv.Rows(), cv.Cols(), a, b, c, d);
      }
    }
  }

  // A coded block whose four code bytes are all readable (a V1 code uses the first). Returns
  // the code bytes it took.
  static int Either(const Canvas<Bpp>& cv, const Codebook& v4, const Codebook& v1,
                    const uint8_t* code, bool isV4) {
    if (Bpp == 4 && cv.Whole()) {
      const auto& p = v4.Pixels;
      WriteEitherBlock32(cv.Block(), cv.stride, isV4, v1.Pixels[code[0]], p[code[0]], p[code[1]],
                         p[code[2]], p[code[3]]);
    } else if (isV4) {
      V4(cv, v4, code);
    } else {
      V1(cv, v1, code[0]);
    }
    return 1 + 3 * static_cast<int>(isV4);
  }
};

// Each handler reads from r.cur on, with p the payload bytes the chunk has left (it may go
// negative where the block chunks use a flag word's bits whatever p is). They return false
// when the codes run past the readable bytes.

template <int Bpp>
bool FullUpdate(ChunkReader& r, int32_t p, Codebook& book, bool grey) {
  const int entryBytes = grey ? 4 : 6;
  const int32_t count = std::min(p / entryBytes, kCodebookSize);
  for (int32_t i = 0; i < count; ++i) {
    if (!r.Has(static_cast<size_t>(entryBytes))) return false;
    Mode<Bpp>::Load(book, static_cast<size_t>(i), r.cur, grey);
    r.cur += entryBytes;
  }
  return true;
}

template <int Bpp>
bool PartialUpdate(ChunkReader& r, int32_t p, Codebook& book, bool grey) {
  const int entryBytes = grey ? 4 : 6;
  int e = 0;
  while (p > 3 && e < kCodebookSize) {
    if (!r.Has(4)) return false;
    const uint32_t flags = LoadBe32(r.cur);
    r.cur += 4;
    p -= 4;
    for (int bit = 31; bit >= 0 && p >= entryBytes && e < kCodebookSize; --bit, ++e) {
      if (!(flags >> bit & 1u)) continue;
      if (!r.Has(static_cast<size_t>(entryBytes))) return false;
      Mode<Bpp>::Load(book, static_cast<size_t>(e), r.cur, grey);
      r.cur += entryBytes;
      p -= entryBytes;
    }
  }
  return true;
}

// One coded block, V4 or V1; false when its codes run past the readable bytes.
template <int Bpp>
bool CodedBlock(ChunkReader& r, const Canvas<Bpp>& cv, const Codebook& v4, const Codebook& v1,
                bool isV4) {
  if (r.Has(4)) {
    r.cur += Mode<Bpp>::Either(cv, v4, v1, r.cur, isV4);
    return true;
  }
  if (isV4 || !r.Has(1)) return false;
  Mode<Bpp>::V1(cv, v1, *r.cur);
  r.cur += 1;
  return true;
}

// The payload bytes a block chunk has left: every code and flag word read counts against it,
// so it follows from how far the reader has gone and is not kept apart in the loops.
struct PayloadLeft {
  const uint8_t* start;
  int32_t size;
  int32_t operator()(const ChunkReader& r) const {
    return size - static_cast<int32_t>(r.cur - start);
  }
};

// The block handlers stay out of line: inlined into the strip loop, their canvas would share
// memory with the pixels written through vector stores and be reloaded after every block.
template <int Bpp>
[[gnu::noinline]] bool IntraBlocks(ChunkReader& reader, int32_t p, Canvas<Bpp>& canvas,
                                   const Codebook& v4, const Codebook& v1) {
  Canvas<Bpp> cv = canvas;
  ChunkReader r = reader;
  const PayloadLeft left{r.cur, p};
  const bool ok = [&] {
    while (left(r) > 0 && cv.y < cv.rowLimit) {
      if (!r.Has(4)) return false;
      const uint32_t flags = LoadBe32(r.cur);
      r.cur += 4;
      for (int bit = 31; bit >= 0; --bit) {
        if (!CodedBlock<Bpp>(r, cv, v4, v1, flags >> bit & 1u)) return false;
        if (cv.Advance()) break;
      }
    }
    return true;
  }();
  canvas = cv;
  reader = r;
  return ok;
}

// Per block a coded bit and, for a coded block, a type bit right after it; a coded bit in a
// word's last place takes its type bit from the top of the next word.
template <int Bpp>
[[gnu::noinline]] bool InterBlocks(ChunkReader& reader, int32_t p, Canvas<Bpp>& canvas,
                                   const Codebook& v4, const Codebook& v1) {
  Canvas<Bpp> cv = canvas;
  ChunkReader r = reader;
  const PayloadLeft left{r.cur, p};
  int32_t runs = 0, words = 0;  // skipped runs and flag words so far
  const bool ok = [&] {
    while (left(r) > 3 && cv.y < cv.rowLimit) {
      if (!r.Has(4)) return false;
      // The word's bits not yet taken, first at the top; n of them.
      uint64_t bits = uint64_t{LoadBe32(r.cur)} << 32;
      int n = 32;
      r.cur += 4;
      // Where skipped runs are common (a panned picture), guessing whether one comes next costs
      // more than passing over an empty run every time; where they are rare (every block
      // changes), the guess is nearly always right and cheaper.
      const bool manyRuns = runs > 2 * words++;
      for (;;) {
        if (bits == 0) {
          cv.Skip(n);
          break;
        }
        const int skipped = std::countl_zero(bits);
        if (manyRuns || skipped > 0) {
          runs += skipped > 0;
          cv.Skip(skipped);
          if (cv.y >= cv.rowLimit) break;
        }
        bits <<= skipped + 1;  // the skipped blocks and the coded bit
        n -= skipped + 1;
        if (n == 0) {
          if (left(r) < 0) return true;
          if (!r.Has(4)) return false;
          bits = uint64_t{LoadBe32(r.cur)} << 32;
          n = 32;
          r.cur += 4;
        }
        const bool isV4 = bits >> 63;
        bits <<= 1;
        --n;
        if (!CodedBlock<Bpp>(r, cv, v4, v1, isV4)) return false;
        if (cv.Advance() || n == 0) break;
      }
    }
    return true;
  }();
  canvas = cv;
  reader = r;
  return ok;
}

template <int Bpp>
[[gnu::noinline]] bool V1OnlyBlocks(ChunkReader& reader, int32_t p, Canvas<Bpp>& canvas,
                                    const Codebook& v1) {
  Canvas<Bpp> cv = canvas;
  ChunkReader r = reader;
  const PayloadLeft left{r.cur, p};
  const bool ok = [&] {
    while (left(r) > 0 && cv.y < cv.rowLimit) {
      if (!r.Has(1)) return false;
      Mode<Bpp>::V1(cv, v1, *r.cur);
      r.cur += 1;
      cv.Advance();
    }
    return true;
  }();
  canvas = cv;
  reader = r;
  return ok;
}

template <int Bpp>
bool RunChunk(uint16_t id, ChunkReader& r, int32_t p, Canvas<Bpp>& cv, Codebook& v4, Codebook& v1) {
  switch (id) {
    case 0x2000: return FullUpdate<Bpp>(r, p, v4, false);
    case 0x2200: return FullUpdate<Bpp>(r, p, v1, false);
    case 0x2400: return FullUpdate<Bpp>(r, p, v4, true);
    case 0x2600: return FullUpdate<Bpp>(r, p, v1, true);
    case 0x2100: return PartialUpdate<Bpp>(r, p, v4, false);
    case 0x2300: return PartialUpdate<Bpp>(r, p, v1, false);
    case 0x2500: return PartialUpdate<Bpp>(r, p, v4, true);
    case 0x2700: return PartialUpdate<Bpp>(r, p, v1, true);
    case 0x3000: return IntraBlocks<Bpp>(r, p, cv, v4, v1);
    case 0x3100: return InterBlocks<Bpp>(r, p, cv, v4, v1);
    case 0x3200: return V1OnlyBlocks<Bpp>(r, p, cv, v1);
    default: return true;  // stepped over
  }
}

// Makes the codebooks of strips C to S - 1; those made before a failure stay.
int32_t EnsureCodebooks(CinepakContext& ctx, uint32_t strips) {
  if (strips <= ctx.StripsWithCodebooks) return kCinepakOk;
  if (strips >= kMaxCinepakStrips) return kCinepakTooManyStrips;
  try {
    ctx.V4.resize(std::max<size_t>(ctx.V4.size(), strips));
    ctx.V1.resize(std::max<size_t>(ctx.V1.size(), strips));
  } catch (const std::bad_alloc&) {
    return ctx.V4.size() < strips ? kCinepakNoV4Codebook : kCinepakNoV1Codebook;
  }
  for (uint32_t i = ctx.StripsWithCodebooks; i < strips; ++i) {
    try {
      if (!ctx.V4[i]) ctx.V4[i] = std::make_unique<Codebook>();
    } catch (const std::bad_alloc&) {
      return kCinepakNoV4Codebook;
    }
    try {
      if (!ctx.V1[i]) ctx.V1[i] = std::make_unique<Codebook>();
    } catch (const std::bad_alloc&) {
      return kCinepakNoV1Codebook;
    }
  }
  ctx.StripsWithCodebooks = strips;
  return kCinepakOk;
}

template <int Bpp>
int32_t DecodeStrips(CinepakContext& ctx, std::span<const uint8_t> data, int64_t length,
                     uint32_t strips, Canvas<Bpp>& cv, uint32_t width, uint32_t height) {
  const uint8_t* const base = data.data();
  const size_t size = data.size();
  size_t pos = 10;
  for (uint32_t k = 0; k < strips; ++k) {
    Codebook& v4 = *ctx.V4[k];
    Codebook& v1 = *ctx.V1[k];
    if (k > 0) {
      v4 = *ctx.V4[k - 1];
      v1 = *ctx.V1[k - 1];
    }
    // Chunks before the strip header are stepped over by their sizes.
    for (;;) {
      if (pos > size || size - pos < 4) return kCinepakPastEnd;
      const uint16_t id = LoadBe16(base + pos);
      if (id == 0x1000 || id == 0x1100) break;
      const uint16_t n = LoadBe16(base + pos + 2);
      if (n < 4) return kCinepakPastEnd;  // would never move on
      pos += n;
      if (static_cast<int64_t>(pos) > length) return kCinepakPastEnd;
    }
    if (size - pos < 12) return kCinepakPastEnd;
    const uint8_t* h = base + pos;
    const uint16_t stripSize = LoadBe16(h + 2);
    if (LoadBe16(h + 4) != 0 || LoadBe16(h + 6) != 0 || LoadBe16(h + 8) != height ||
        LoadBe16(h + 10) != width) {
      return kCinepakBadStrip;
    }
    cv.rowLimit += height;
    cv.EnterRow(0);
    int32_t left = int32_t{stripSize} - 12;
    pos += 12;
    while (left > 0) {
      if (pos > size || size - pos < 4) return kCinepakPastEnd;
      const uint16_t id = LoadBe16(base + pos);
      const uint16_t n = LoadBe16(base + pos + 2);
      if (n < 4) return kCinepakPastEnd;  // would never move on
      left -= n;
      ChunkReader r{base + pos + 4, base + size};
      if (!RunChunk<Bpp>(id, r, int32_t{n} - 4, cv, v4, v1)) return kCinepakPastEnd;
      pos += n;
    }
  }
  return kCinepakOk;
}

// Several strips as FFmpeg reads them (docs/stream-files.md 4): each header gives its rectangle, a
// top of 0 meaning "below the previous strip, the bottom word a height"; ids are one byte and sizes
// 24 bits; strip i starts from strip i - 1's codebooks unless frame flag bit 0 says each strip
// keeps its own.
template <int Bpp>
int32_t DecodeStripsExtended(CinepakContext& ctx, std::span<const uint8_t> data, int64_t length,
                             uint32_t strips, Canvas<Bpp>& cv, uint32_t width, uint32_t height) {
  const uint8_t* const base = data.data();
  const size_t size = data.size();
  const bool ownCodebooks = base[0] & 1u;
  const int64_t width4 = (int64_t{width} + 3) & ~int64_t{3};
  const int64_t height4 = (int64_t{height} + 3) & ~int64_t{3};
  int64_t y0 = 0;
  size_t pos = 10;
  for (uint32_t k = 0; k < strips; ++k) {
    Codebook& v4 = *ctx.V4[k];
    Codebook& v1 = *ctx.V1[k];
    if (k > 0 && !ownCodebooks) {
      v4 = *ctx.V4[k - 1];
      v1 = *ctx.V1[k - 1];
    }
    // Chunks before the strip header (the stream writer's 6-byte FE atom) are stepped over.
    for (;;) {
      if (pos > size || size - pos < 4) return kCinepakPastEnd;
      if (base[pos] == 0x10 || base[pos] == 0x11) break;
      const uint32_t n = LoadBe24(base + pos + 1);
      if (n < 4) return kCinepakPastEnd;  // would never move on
      pos += n;
      if (static_cast<int64_t>(pos) > length) return kCinepakPastEnd;
    }
    if (size - pos < 12) return kCinepakPastEnd;
    const uint8_t* h = base + pos;
    const uint32_t stripSize = LoadBe24(h + 1);
    const int64_t y1 = LoadBe16(h + 4), x1 = LoadBe16(h + 6), y2 = LoadBe16(h + 8),
                  x2 = LoadBe16(h + 10);
    const int64_t top = y1 == 0 ? y0 : y1;
    const int64_t bottom = y1 == 0 ? y0 + y2 : y2;
    if (stripSize < 12 || x2 > width4 || bottom > height4 || x1 >= x2 || top >= bottom) {
      return kCinepakBadStrip;
    }
    cv.left = x1;
    cv.right = x2;
    cv.y = top;
    cv.rowLimit = bottom;
    cv.EnterRow(x1);
    const size_t stripEnd = std::min(size, pos + stripSize);
    pos += 12;
    while (pos < stripEnd && stripEnd - pos >= 4) {
      const uint16_t id = static_cast<uint16_t>(base[pos] << 8);
      // A chunk running past its strip is cut at the strip's end.
      const size_t n = std::min<size_t>(LoadBe24(base + pos + 1), stripEnd - pos);
      if (n < 4) return kCinepakPastEnd;  // would never move on
      ChunkReader r{base + pos + 4, base + size};
      if (!RunChunk<Bpp>(id, r, static_cast<int32_t>(n - 4), cv, v4, v1)) return kCinepakPastEnd;
      pos += n;
    }
    pos = stripEnd;
    y0 = bottom;
  }
  return kCinepakOk;
}

enum class Strips { Plain, Extended };

template <Strips Kind, int Bpp>
int32_t DecodeInto(CinepakContext& context, std::span<const uint8_t> data, int32_t length,
                   uint32_t strips, std::span<uint8_t> pixels, uint32_t width, uint32_t height) {
  Canvas<Bpp> cv;
  cv.pixels = pixels.data();
  cv.width = width;
  cv.right = width;
  cv.stride = size_t{width} * Bpp;
  // A picture array smaller than width x height (it never is from the reader) is painted only
  // as far as it goes.
  cv.paintRows = cv.stride == 0
                     ? 0
                     : std::min<int64_t>(height, static_cast<int64_t>(pixels.size() / cv.stride));
  if constexpr (Kind == Strips::Extended) {
    return DecodeStripsExtended<Bpp>(context, data, length, strips, cv, width, height);
  } else {
    return DecodeStrips<Bpp>(context, data, length, strips, cv, width, height);
  }
}

template <Strips Kind>
int32_t DecodeFrame(CinepakContext& context, std::span<const uint8_t> data, int32_t length,
                    std::span<uint8_t> pixels, uint32_t width, uint32_t height,
                    int32_t bitsPerPixel) {
  if (data.size() < 10) return kCinepakPastEnd;
  uint32_t strips = LoadBe16(data.data() + 8);
  if constexpr (Kind == Strips::Extended) strips = std::min(strips, kMaxExtendedStrips);
  if (const int32_t r = EnsureCodebooks(context, strips); r != kCinepakOk) return r;
  if (bitsPerPixel == 32) {
    return DecodeInto<Kind, 4>(context, data, length, strips, pixels, width, height);
  }
  return DecodeInto<Kind, 3>(context, data, length, strips, pixels, width, height);
}

}  // namespace

std::unique_ptr<CinepakContext> CreateCinepakContext() {
  try {
    return std::make_unique<CinepakContext>();
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

int32_t DecodeCinepakFrame(CinepakContext& context, std::span<const uint8_t> data, int32_t length,
                           std::span<uint8_t> pixels, uint32_t width, uint32_t height,
                           int32_t bitsPerPixel) {
  return DecodeFrame<Strips::Plain>(context, data, length, pixels, width, height, bitsPerPixel);
}

int32_t DecodeCinepakFrameExtended(CinepakContext& context, std::span<const uint8_t> data,
                                   int32_t length, std::span<uint8_t> pixels, uint32_t width,
                                   uint32_t height, int32_t bitsPerPixel) {
  return DecodeFrame<Strips::Extended>(context, data, length, pixels, width, height, bitsPerPixel);
}

}  // namespace qm::stream
