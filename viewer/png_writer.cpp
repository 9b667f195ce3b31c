/*
 * Streams a bitmap through libpng as an RGBA PNG, row by row, into an OutputFile. PreparePng opens
 * the output and stops short of Commit, which stays with the caller. A refused write raises a
 * libpng error, OnError stores its message in the PngSink and jumps back into EncodeRows, and
 * PreparePng then records the failure on the output.
 */
#include <png.h>

#include <csetjmp>
#include <vector>

#include "viewer/picture_writer.h"

namespace qm::viewer {
namespace {

// libpng reports errors by longjmp; everything it touches between setjmp and the jump is plain
// data owned outside the jump's reach, so no destructor is skipped.
struct PngSink {
  OutputFile* out = nullptr;
  std::string error;
};

void WriteBytes(png_structp png, png_bytep data, png_size_t length) {
  auto* sink = static_cast<PngSink*>(png_get_io_ptr(png));
  // png_error does not return, so libpng never carries on after a refused write.
  if (!sink->out->Write({data, length})) png_error(png, "write failed");
}

// Given to libpng because a null flush function would select its default, which treats the io
// pointer as a FILE.
void FlushNothing(png_structp) {}

void OnError(png_structp png, png_const_charp message) {
  auto* sink = static_cast<PngSink*>(png_get_error_ptr(png));
  if (sink->error.empty()) sink->error = message;
  // libpng requires its error handler not to return.
  png_longjmp(png, 1);
}

void OnWarning(png_structp, png_const_charp) {}

// The word 0x00123456 becomes bytes 12 34 56 FF, and 0xFF123456 becomes 12 34 56 00.
void ToRgba(const uint32_t* row, size_t width, uint8_t* dst) {
  for (size_t x = 0; x < width; ++x, dst += 4) {
    const uint32_t w = row[x];
    dst[0] = static_cast<uint8_t>(w >> 16);
    dst[1] = static_cast<uint8_t>(w >> 8);
    dst[2] = static_cast<uint8_t>(w);
    dst[3] = (w >> 24) == 0xFFu ? 0 : 0xFF;
  }
}

// Returns false after a libpng error; kept apart so that no C++ object lives across setjmp.
bool EncodeRows(png_structp png, png_infop info, const ScreenBitmap& bitmap, uint8_t* rowBuffer) {
  // setjmp gives 0 when first called and 1 when OnError jumps here, so any later libpng error ends
  // in this return.
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_IHDR(png, info, static_cast<png_uint_32>(bitmap.Width),
               static_cast<png_uint_32>(bitmap.Height), 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_compression_level(png, 6);
  png_write_info(png, info);
  for (int32_t y = 0; y < bitmap.Height; ++y) {
    ToRgba(bitmap.Row(y), static_cast<size_t>(bitmap.Width), rowBuffer);
    png_write_row(png, rowBuffer);
  }
  png_write_end(png, info);
  return true;
}

}  // namespace

WriteResult WritePng(const ScreenBitmap& bitmap, const std::string& path) {
  return WritePicture(bitmap, path, PictureFormat::Png);
}

bool PreparePng(const ScreenBitmap& bitmap, OutputFile& out) {
  if (bitmap.Empty()) {
    out.Fail(std::string(kEmptyPictureError));
    return false;
  }
  if (!out.Open()) return false;
  PngSink sink{&out, {}};
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &sink, OnError, OnWarning);
  // info is null when either allocation failed, so one test covers both.
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    out.Fail("cannot encode " + out.Target() + ": out of memory");
    return false;
  }
  png_set_write_fn(png, &sink, WriteBytes, FlushNothing);
  std::vector<uint8_t> rowBuffer(static_cast<size_t>(bitmap.Width) * 4);
  const bool encoded = EncodeRows(png, info, bitmap, rowBuffer.data());
  // Runs after success and failure alike, while the sink that libpng points to still exists.
  png_destroy_write_struct(&png, &info);
  if (!encoded) out.Fail("cannot encode " + out.Target() + ": " + sink.error);
  return encoded && out.Error().empty();
}

}  // namespace qm::viewer
