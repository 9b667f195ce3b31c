#include "viewer/picture_encoder.h"

#include <libdeflate.h>

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <new>

namespace qm::viewer {
namespace {

// Level 1: on 3DO pictures (5-bit colour, photographs and drawn art alike) many times faster
// than zlib's level 6 and still smaller; bench/viewer's PNG comparison keeps the figures.
constexpr int kDeflateLevel = 1;
constexpr uint8_t kFilterNone = 0;
constexpr uint8_t kFilterSub = 1;

constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr size_t kChunkOverhead = 12;  // length, type, CRC
constexpr size_t kHeaderBytes = 13;
constexpr size_t kIdatStart = sizeof kSignature + kChunkOverhead + kHeaderBytes;
constexpr uint8_t kColourRgb = 2;
constexpr uint8_t kColourRgba = 6;

void PutBE32(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v >> 24);
  p[1] = static_cast<uint8_t>(v >> 16);
  p[2] = static_cast<uint8_t>(v >> 8);
  p[3] = static_cast<uint8_t>(v);
}

// Writes a chunk's length and type before `data` (which holds `length` bytes) and its CRC after.
void FrameChunk(uint8_t* data, const char (&type)[5], size_t length) {
  PutBE32(data - 8, static_cast<uint32_t>(length));
  for (int i = 0; i < 4; ++i) data[i - 4] = static_cast<uint8_t>(type[i]);
  PutBE32(data + length, libdeflate_crc32(0, data - 4, length + 4));
}

// Drawn art (flat areas meeting at hard edges: palette cels, title screens, sprites) compresses
// smaller and faster unfiltered, since deflate copies its recurring runs of colours whole;
// photographs and gradients, whose neighbours mostly differ by a step or two of 5-bit colour,
// compress best after Sub. Told apart on every eighth row by how the colour changes from a pixel
// to the next: mostly by more than one step is drawn. Pictures of one or two colours stay with
// Sub, which is smaller there.
bool LooksDrawn(const ScreenBitmap& bitmap) {
  constexpr int32_t kRowStep = 8;
  constexpr int kStep = 8;  // one step of 5-bit colour widened to 8 bits
  size_t changes = 0, steps = 0;
  uint32_t first = bitmap.Words[0] & 0xFFFFFFu, second = first;
  bool manyColours = false;
  for (int32_t y = 0; y < bitmap.Height; y += kRowStep) {
    const uint32_t* row = bitmap.Row(y);
    uint32_t left = row[0] & 0xFFFFFFu;
    for (int32_t x = 1; x < bitmap.Width; ++x) {
      const uint32_t w = row[x] & 0xFFFFFFu;
      if (w == left) continue;
      ++changes;
      int most = 0;
      for (int shift = 0; shift < 24; shift += 8) {
        most = std::max(most, std::abs(int((w >> shift) & 0xFFu) - int((left >> shift) & 0xFFu)));
      }
      steps += most <= kStep ? 1 : 0;
      if (!manyColours && w != first) {
        if (second == first) second = w;
        manyColours = w != second;
      }
      left = w;
    }
  }
  return manyColours && steps * 2 < changes;
}

// A pixel's PNG channels as a word whose bytes in memory are red, green, blue and, with
// alpha, 0 for a cel pixel the data never wrote (fourth byte 0xFF) and 255 for any other.
template <size_t Channels>
uint32_t PngPixel(uint32_t w) {
  const uint32_t alpha = Channels == 4 && (w >> 24) != 0xFFu ? 0xFFu : 0u;
  const uint32_t bytes = (w & 0xFFFFFFu) << 8 | alpha;  // red, green, blue, alpha from the top
  if constexpr (std::endian::native == std::endian::little) return __builtin_bswap32(bytes);
  return bytes;
}

// Each byte of a minus the same byte of b, modulo 256, with no borrow between bytes.
uint32_t ByteDifferences(uint32_t a, uint32_t b) {
  constexpr uint32_t kHigh = 0x80808080u;
  return ((a | kHigh) - (b & ~kHigh)) ^ ((a ^ ~b) & kHigh);
}

// One row, its filter type byte first: None copies the channels, Sub subtracts from each byte
// the same channel of the pixel to its left. Each pixel is stored as a whole word, so the row
// writes one byte past its end (the next row's filter byte overwrites it). `transparent` is set
// when the row has a pixel the cel data never wrote.
template <size_t Channels, uint8_t Filter>
uint8_t* FilterRow(const uint32_t* row, size_t width, uint8_t* dst, uint32_t& transparent) {
  *dst++ = Filter;
  uint32_t left = 0, unwritten = 0;
  for (size_t x = 0; x < width; ++x, dst += Channels) {
    const uint32_t px = PngPixel<Channels>(row[x]);
    const uint32_t out = Filter == kFilterSub ? ByteDifferences(px, left) : px;
    std::memcpy(dst, &out, sizeof out);
    left = px;
    unwritten |= row[x] >= 0xFF000000u ? 1u : 0u;  // fourth byte 0xFF
  }
  transparent |= unwritten;
  return dst;
}

// Filters every row; false, at the first row with a transparent pixel, for RGB rows, which
// cannot show it.
template <size_t Channels, uint8_t Filter>
bool FilterRows(const ScreenBitmap& bitmap, uint8_t* dst) {
  const size_t width = static_cast<size_t>(bitmap.Width);
  uint32_t transparent = 0;
  for (int32_t y = 0; y < bitmap.Height; ++y) {
    dst = FilterRow<Channels, Filter>(bitmap.Row(y), width, dst, transparent);
    if (Channels == 3 && transparent != 0) return false;
  }
  return true;
}

template <size_t Channels>
bool FilterRowsAs(bool drawn, const ScreenBitmap& bitmap, PngRows& rows) {
  const size_t size = (1 + static_cast<size_t>(bitmap.Width) * Channels) * size_t(bitmap.Height);
  uint8_t* dst = rows.bytes.Resize(size + 1);  // the last row's one byte past its end
  rows.bytes.Shrink(size);
  return drawn ? FilterRows<Channels, kFilterNone>(bitmap, dst)
               : FilterRows<Channels, kFilterSub>(bitmap, dst);
}

}  // namespace

void PictureEncoder::FreeCompressor::operator()(libdeflate_compressor* c) const {
  libdeflate_free_compressor(c);
}

PictureEncoder::PictureEncoder() = default;
PictureEncoder::~PictureEncoder() = default;
PictureEncoder::PictureEncoder(PictureEncoder&&) noexcept = default;
PictureEncoder& PictureEncoder::operator=(PictureEncoder&&) noexcept = default;

void FilterPngRows(const ScreenBitmap& bitmap, PngRows& rows) {
  rows.width = bitmap.Width;
  rows.height = bitmap.Height;
  const bool drawn = LooksDrawn(bitmap);
  // RGB first, as nearly every picture is; RGBA again when a pixel is transparent after all.
  rows.alpha = !FilterRowsAs<3>(drawn, bitmap, rows);
  if (rows.alpha) FilterRowsAs<4>(drawn, bitmap, rows);
}

void PictureEncoder::EncodeInto(const ScreenBitmap& bitmap, PictureFormat format, GrowBuffer& out) {
  if (format == PictureFormat::Bmp || bitmap.Empty()) {
    EncodeBmpInto(bitmap, out);
    return;
  }
  FilterPngRows(bitmap, rows_);
  CompressPng(rows_, out);
}

void PictureEncoder::CompressPng(const PngRows& rows, GrowBuffer& out) {
  if (!deflate_) {
    deflate_.reset(libdeflate_alloc_compressor(kDeflateLevel));
    if (!deflate_) throw std::bad_alloc();
  }
  const size_t bound = libdeflate_zlib_compress_bound(deflate_.get(), rows.bytes.Size());
  uint8_t* file = out.Resize(kIdatStart + 8 + bound + 4 + kChunkOverhead);
  std::copy(std::begin(kSignature), std::end(kSignature), file);
  uint8_t* ihdr = file + sizeof kSignature + 8;
  PutBE32(ihdr, static_cast<uint32_t>(rows.width));
  PutBE32(ihdr + 4, static_cast<uint32_t>(rows.height));
  ihdr[8] = 8;  // bits per channel
  ihdr[9] = rows.alpha ? kColourRgba : kColourRgb;
  ihdr[10] = ihdr[11] = ihdr[12] = 0;  // deflate, adaptive filters, no interlace
  FrameChunk(ihdr, "IHDR", kHeaderBytes);

  uint8_t* idat = file + kIdatStart + 8;
  const size_t packed = libdeflate_zlib_compress(deflate_.get(), rows.bytes.Bytes().data(),
                                                 rows.bytes.Size(), idat, bound);
  if (packed == 0) throw std::bad_alloc();  // cannot happen with the bound's room
  FrameChunk(idat, "IDAT", packed);
  uint8_t* iend = idat + packed + 4 + 8;
  FrameChunk(iend, "IEND", 0);
  out.Shrink(static_cast<size_t>(iend + 4 - file));
}

}  // namespace qm::viewer
