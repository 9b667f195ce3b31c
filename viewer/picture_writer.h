#pragma once
// Saving the shown picture: BMP as the window's Save writes it, or PNG. An empty picture (width
// or height 0) is never written: callers say there is nothing to save instead.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "viewer/output_file.h"
#include "viewer/picture_encoder.h"
#include "viewer/screen_bitmap.h"

namespace qm::viewer {

// "bmp" or "png" (lower case only, as typed on a command line); nothing for anything else.
std::optional<PictureFormat> ParsePictureFormat(std::string_view text);
const char* FormatExtension(PictureFormat format);  // ".bmp" or ".png"
// The format a file name's extension asks for (".png", ".BMP"); nothing for any other name.
std::optional<PictureFormat> PictureFormatOfName(std::string_view path);

// The whole name with the extension appended, so TITLE.CEL gives TITLE.CEL.bmp.
inline std::string SaveName(const std::string& file, PictureFormat format) {
  return file + FormatExtension(format);
}

// The BMP file's bytes (see EncodeBmpInto).
std::vector<uint8_t> EncodeBmp(const ScreenBitmap& bitmap);

// Each writer refuses an empty bitmap (no file is made) and reports any failure; the target is
// replaced only by a complete file.
WriteResult WriteBmp(const ScreenBitmap& bitmap, const std::string& path);
// 8 bits a channel; a pixel whose fourth byte is 0xFF (a cel pixel the data never wrote) is
// fully transparent, every other pixel opaque. RGB when no pixel is transparent, RGBA otherwise.
WriteResult WritePng(const ScreenBitmap& bitmap, const std::string& path);
WriteResult WritePicture(const ScreenBitmap& bitmap, const std::string& path, PictureFormat format);
// The same through an encoder kept from picture to picture (batches: no allocation per file).
WriteResult WritePicture(PictureEncoder& encoder, const ScreenBitmap& bitmap,
                         const std::string& path, PictureFormat format);

// The error text of a picture that could not be encoded for want of memory.
inline std::string OutOfMemoryError(const std::string& path) {
  return "cannot encode " + path + ": out of memory";
}

// The error text of a refused empty picture.
inline constexpr std::string_view kEmptyPictureError = "the picture is empty";

}  // namespace qm::viewer
