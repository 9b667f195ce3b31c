#pragma once
// Encodes pictures as BMP or PNG files in memory, keeping its buffers and its compressor from
// picture to picture: a batch of conversions allocates nothing per file once the largest picture
// has been seen.

#include <cstdint>
#include <memory>
#include <span>

#include "viewer/grow_buffer.h"
#include "viewer/screen_bitmap.h"

struct libdeflate_compressor;

namespace qm::viewer {

enum class PictureFormat { Bmp, Png };

// A PNG's rows, filtered and waiting to be compressed. Filtering is the half of the encoding that
// reads the bitmap, so a batch can prepare one picture while another is being compressed.
struct PngRows {
  int32_t width = 0;
  int32_t height = 0;
  bool alpha = false;  // RGBA: some pixel is transparent
  GrowBuffer bytes;
};

// Fills `rows` from a bitmap that is not empty. Throws std::bad_alloc when memory runs out.
void FilterPngRows(const ScreenBitmap& bitmap, PngRows& rows);

class PictureEncoder {
 public:
  PictureEncoder();
  ~PictureEncoder();
  PictureEncoder(PictureEncoder&&) noexcept;
  PictureEncoder& operator=(PictureEncoder&&) noexcept;

  // The whole file in `out` (its size is the file's length); nothing for an empty bitmap.
  // Throws std::bad_alloc when memory runs out.
  void EncodeInto(const ScreenBitmap& bitmap, PictureFormat format, GrowBuffer& out);
  // The other half of a PNG: the whole file in `out` from rows that FilterPngRows made.
  void CompressPng(const PngRows& rows, GrowBuffer& out);
  // The same into the encoder's own buffer, valid until the next call.
  std::span<const uint8_t> Encode(const ScreenBitmap& bitmap, PictureFormat format) {
    EncodeInto(bitmap, format, out_);
    return out_.Bytes();
  }

 private:
  struct FreeCompressor {
    void operator()(libdeflate_compressor* c) const;
  };
  std::unique_ptr<libdeflate_compressor, FreeCompressor> deflate_;
  PngRows rows_;
  GrowBuffer out_;
};

// A standard uncompressed 32-bit BMP: 14-byte file header, 40-byte information header, no colour
// table, rows bottom to top, each pixel blue, green, red and the fourth byte as the bitmap holds
// it.
void EncodeBmpInto(const ScreenBitmap& bitmap, GrowBuffer& out);

}  // namespace qm::viewer
