/*
 * Turns a bitmap into a finished picture file in two steps: the whole file is encoded in memory,
 * then handed to OutputFile in one call. The BMP layout is built here, while PNG goes through
 * PictureEncoder. The shorter write functions all end in the overload that takes an encoder, so
 * the empty check and the out-of-memory answer live in one place.
 */
#include "viewer/picture_writer.h"

#include <new>

#include "platform/path_parts.h"

namespace qm::viewer {
namespace {

constexpr size_t kFileHeaderSize = 14;
constexpr size_t kInfoHeaderSize = 40;

void PutLE32(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
  p[2] = static_cast<uint8_t>(v >> 16);
  p[3] = static_cast<uint8_t>(v >> 24);
}

void PutLE16(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}

}  // namespace

void EncodeBmpInto(const ScreenBitmap& bitmap, GrowBuffer& out) {
  if (bitmap.Empty()) {
    out.Resize(0);
    return;
  }
  const size_t width = static_cast<size_t>(bitmap.Width);
  const size_t height = static_cast<size_t>(bitmap.Height);
  // Four bytes a pixel keep each row a multiple of 4, as BMP requires, so no padding is added. A 2
  // by 2 bitmap has 16 pixel bytes, starting at offset 54 of a 70-byte file.
  const size_t pixelBytes = width * height * 4;
  const size_t headers = kFileHeaderSize + kInfoHeaderSize;
  uint8_t* h = out.Resize(headers + pixelBytes);
  h[0] = 'B';
  h[1] = 'M';
  PutLE32(h + 2, static_cast<uint32_t>(headers + pixelBytes));
  PutLE32(h + 6, 0);  // reserved
  PutLE32(h + 10, static_cast<uint32_t>(headers));
  uint8_t* info = h + kFileHeaderSize;
  PutLE32(info + 0, kInfoHeaderSize);
  PutLE32(info + 4, static_cast<uint32_t>(bitmap.Width));
  PutLE32(info + 8, static_cast<uint32_t>(bitmap.Height));  // positive: rows stored bottom-up
  PutLE16(info + 12, 1);                                    // planes
  PutLE16(info + 14, 32);                                   // bits per pixel
  PutLE32(info + 16, 0);                                    // uncompressed
  PutLE32(info + 20, static_cast<uint32_t>(pixelBytes));
  // Resolution and colour counts stay 0: no colour table follows.
  for (size_t field = 24; field < kInfoHeaderSize; field += 4) PutLE32(info + field, 0);
  uint8_t* dst = h + headers;
  // The test reads y before lowering it, so the unsigned counter runs from height - 1 down to 0
  // and stops without wrapping.
  for (size_t y = height; y-- > 0;) {
    const uint32_t* row = bitmap.Row(static_cast<int32_t>(y));
    for (size_t x = 0; x < width; ++x, dst += 4) PutLE32(dst, row[x]);
  }
}

// The bytes are copied out because the buffer they lie in ends with this function.
std::vector<uint8_t> EncodeBmp(const ScreenBitmap& bitmap) {
  GrowBuffer out;
  EncodeBmpInto(bitmap, out);
  const auto bytes = out.Bytes();
  return {bytes.begin(), bytes.end()};
}

WriteResult WriteBmp(const ScreenBitmap& bitmap, const std::string& path) {
  return WritePicture(bitmap, path, PictureFormat::Bmp);
}

WriteResult WritePng(const ScreenBitmap& bitmap, const std::string& path) {
  return WritePicture(bitmap, path, PictureFormat::Png);
}

std::optional<PictureFormat> ParsePictureFormat(std::string_view text) {
  if (text == "bmp") return PictureFormat::Bmp;
  if (text == "png") return PictureFormat::Png;
  return std::nullopt;
}

std::optional<PictureFormat> PictureFormatOfName(std::string_view path) {
  // Matching against FormatExtension keeps this in step with SaveName: TITLE.CEL.bmp gives Bmp.
  for (const PictureFormat f : {PictureFormat::Bmp, PictureFormat::Png})
    if (platform::HasExtension(path, FormatExtension(f))) return f;
  return std::nullopt;
}

const char* FormatExtension(PictureFormat format) {
  return format == PictureFormat::Png ? ".png" : ".bmp";
}

WriteResult WritePicture(const ScreenBitmap& bitmap, const std::string& path,
                         PictureFormat format) {
  PictureEncoder encoder;
  return WritePicture(encoder, bitmap, path, format);
}

WriteResult WritePicture(PictureEncoder& encoder, const ScreenBitmap& bitmap,
                         const std::string& path, PictureFormat format) {
  // An empty bitmap encodes to no bytes at all, so it has to be refused before anything reaches
  // CommitWhole.
  if (bitmap.Empty()) return {false, std::string(kEmptyPictureError)};
  // Points into the encoder's own buffer, so the encoder must not be used again until CommitWhole
  // returns.
  std::span<const uint8_t> bytes;
  try {
    bytes = encoder.Encode(bitmap, format);
  } catch (const std::bad_alloc&) {
    return {false, OutOfMemoryError(path)};
  }
  // Made only after encoding succeeded, so running out of memory there leaves the disk untouched.
  OutputFile out(path);
  return out.CommitWhole(bytes);
}

}  // namespace qm::viewer
