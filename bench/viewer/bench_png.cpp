// PNG encoders compared on the same pictures: 16 cels of 320 x 240 with 16-bit colour, cut from
// natural-looking content (ImageMagick's plasma fractal), and 16 coded 8-bit cels of the same cuts
// reduced to a 32-colour palette (drawn art to a compressor), each decoded as `convert` decodes
// it. For each: milliseconds a picture (best of 5 rounds) and bytes a picture. The first row is
// what `convert --format png` wrote first; the last is what it writes now.

#include <libdeflate.h>
#include <png.h>
#include <spng.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "still/cel_decoder.h"
#include "still/cel_reader.h"
#include "tools/still/cel_builder.h"
#include "tools/still/picture_source.h"
#include "viewer/picture_copy.h"
#include "viewer/picture_encoder.h"

namespace {

using qm::viewer::ScreenBitmap;
using Bytes = std::vector<uint8_t>;

// Row averages over the number of pictures it is given, but the titles in main spell out 16, so
// they must change with this value.
constexpr int kPictures = 16;

// Photograph becomes an uncoded 16-bit cel whose values are the colours themselves; Palette
// becomes a packed, coded 8-bit cel whose values go through a colour table.
enum class Kind { Photograph, Palette };

// Builds each cut into a cel file in memory and decodes it again, so that the encoders get the
// screen words a real cel leaves, marks for unwritten pixels included.
std::vector<ScreenBitmap> Pictures(Kind kind) {
  const std::string ppm = (std::filesystem::temp_directory_path() / "qm-bench-plasma.ppm").string();
  // The fixed seed keeps the content the same from run to run, so that byte counts can be
  // compared. The quotes let the temporary path hold spaces.
  const std::string cmd =
      "convert -size 1280x832 -seed 7 plasma:fractal -depth 8 '" + ppm + "' 2>/dev/null";
  // A failed command and an empty result from ReadPpm end the same way, with no photo. The file
  // can go at once, because the cuts below are taken from memory.
  auto photo = std::system(cmd.c_str()) == 0 ? qm::stillgen::ReadPpm(ppm) : std::nullopt;
  std::filesystem::remove(ppm);
  if (!photo) {
    std::fprintf(stderr, "ImageMagick's convert is missing: using a pattern made in code\n");
    // The pattern has the same size as the plasma, so the cuts fall at the same places.
    photo = qm::stillgen::MakePattern(1280, 832);
  }
  std::vector<ScreenBitmap> out;
  for (int i = 0; i < kPictures; ++i) {
    // The remainder keeps each cut inside the picture, which must be wider than 320 and higher
    // than 240. At 1280 x 832 the seventh step gives x0 = 1057 % 960 = 97 and y0 = 679 % 592 = 87.
    const int x0 = (i * 151) % (photo->width - 320), y0 = (i * 97) % (photo->height - 240);
    qm::stillgen::RgbPicture cut{320, 240, {}};
    for (int y = 0; y < 240; ++y) {
      // Three bytes a pixel, rows without padding: for picture 1 the first row starts at (97 *
      // 1280 + 151) * 3 = 372933.
      const auto* row = photo->rgb.data() + (size_t(y0 + y) * size_t(photo->width) + x0) * 3;
      cut.rgb.insert(cut.rgb.end(), row, row + 320 * 3);
    }
    qm::stillgen::CelPicture c;
    c.width = 320;
    c.height = 240;
    if (kind == Kind::Photograph) {
      c.bpp = 16;
      c.coded = false;
      for (uint16_t v : qm::stillgen::ToRgb555(cut)) c.values.push_back(v);
    } else {
      // The values are indexes into this very table, so both must come from the same call.
      const qm::stillgen::IndexedPicture indexed = qm::stillgen::Quantise(cut, 32);
      c.bpp = 8;
      c.coded = true;
      c.packed = true;
      c.values = indexed.values;
      c.plut = indexed.plut;
    }
    const Bytes file = qm::stillgen::BuildCel(c);
    qm::still::PictureBuffer picture;
    qm::still::CelState cel;
    // Decoding needs the state that loading fills in, and is not tried when loading fails. Either
    // failure ends the run, since a missing picture would change the averages.
    if (qm::still::LoadCelBytes(picture, cel, file) != 0 ||
        qm::still::DecodeCelPixels(picture, cel) != 0) {
      std::fprintf(stderr, "cel %d did not decode\n", i);
      std::exit(1);
    }
    ScreenBitmap b;
    qm::viewer::CopyShownPicture(picture, b);
    out.push_back(std::move(b));
  }
  return out;
}

// Today's pixels as 8-bit channels: RGB, or RGBA when a pixel is unwritten (fourth byte 0xFF).
Bytes Channels(const ScreenBitmap& b, bool alpha) {
  Bytes out;
  // Four bytes a pixel is the larger of the two layouts, so the buffer does not grow while it is
  // filled.
  out.reserve(b.Words.size() * 4);
  for (const uint32_t w : b.Words) {
    // Red is in bits 16 to 23, green in 8 to 15 and blue in 0 to 7: 0x00FF8000 gives 255, 128, 0.
    out.insert(out.end(), {uint8_t(w >> 16), uint8_t(w >> 8), uint8_t(w)});
    if (alpha) out.push_back((w >> 24) == 0xFF ? 0 : 0xFF);
  }
  return out;
}

// An opaque picture is read to its end before the answer is false. The encoders here call this
// inside the timed part, so its cost counts in their rows.
bool HasTransparent(const ScreenBitmap& b) {
  return std::any_of(b.Words.begin(), b.Words.end(), [](uint32_t w) { return (w >> 24) == 0xFF; });
}

// libpng hands over the file in many pieces, so each is added at the end of the vector that Libpng
// registered as the io pointer.
void Append(png_structp png, png_bytep data, png_size_t n) {
  auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + n);
}

// libpng aborts the benchmark on an error (none is expected), so nothing lives across its jump.
void OnError(png_structp, png_const_charp message) {
  std::fprintf(stderr, "libpng: %s\n", message);
  std::abort();
}

// libpng at `level`; `filter` 0 for libpng's own adaptive choice.
size_t Libpng(const ScreenBitmap& b, int level, int filter, bool alwaysAlpha) {
  const bool alpha = alwaysAlpha || HasTransparent(b);
  const Bytes pixels = Channels(b, alpha);
  Bytes out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, OnError, nullptr);
  png_infop info = png_create_info_struct(png);
  png_set_write_fn(png, &out, Append, nullptr);
  png_set_IHDR(png, info, png_uint_32(b.Width), png_uint_32(b.Height), 8,
               alpha ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_compression_level(png, level);
  if (filter) png_set_filter(png, 0, filter);
  png_write_info(png, info);
  // Must agree with the layout Channels chose from the same alpha flag: 960 bytes for 320 RGB
  // pixels, 1280 for RGBA.
  const size_t stride = size_t(b.Width) * (alpha ? 4 : 3);
  for (int y = 0; y < b.Height; ++y) png_write_row(png, pixels.data() + size_t(y) * stride);
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return out.size();
}

size_t Libspng(const ScreenBitmap& b, int level, int filter) {
  const bool alpha = HasTransparent(b);
  Bytes pixels = Channels(b, alpha);
  spng_ctx* ctx = spng_ctx_new(SPNG_CTX_ENCODER);
  // Without this option libspng has no buffer of its own for spng_get_png_buffer to give out
  // below.
  spng_set_option(ctx, SPNG_ENCODE_TO_BUFFER, 1);
  spng_set_option(ctx, SPNG_IMG_COMPRESSION_LEVEL, level);
  spng_set_option(ctx, SPNG_FILTER_CHOICE, filter);
  spng_ihdr ihdr{uint32_t(b.Width),
                 uint32_t(b.Height),
                 8,
                 uint8_t(alpha ? SPNG_COLOR_TYPE_TRUECOLOR_ALPHA : SPNG_COLOR_TYPE_TRUECOLOR),
                 0,
                 0,
                 0};
  spng_set_ihdr(ctx, &ihdr);
  // SPNG_FMT_PNG says that the pixels already have the layout the header declares, and the
  // finalize flag has the end of the file written too.
  if (spng_encode_image(ctx, pixels.data(), pixels.size(), SPNG_FMT_PNG, SPNG_ENCODE_FINALIZE)) {
    std::abort();
  }
  size_t size = 0;
  int err = 0;
  void* png = spng_get_png_buffer(ctx, &size, &err);
  // The buffer passes to the caller, and freeing the context would not release it.
  std::free(png);
  spng_ctx_free(ctx);
  return size;
}

// What our encoder did before it told drawn art from photographs: Sub on every row, filtered from
// the words into a buffer kept from picture to picture, libdeflate level 1; the PNG framing (57
// bytes) is counted, not written.
struct SubEverywhere {
  // Made once, so that its allocation stays out of the timing. The struct owns it and must not be
  // copied, or both copies would free it; Compare therefore captures by reference.
  libdeflate_compressor* c = libdeflate_alloc_compressor(1);
  Bytes rows, out;
  ~SubEverywhere() { libdeflate_free_compressor(c); }
  size_t operator()(const ScreenBitmap& b) {
    const size_t ch = HasTransparent(b) ? 4 : 3;
    // Each row has one byte in front for its filter type: (320 * 3 + 1) * 240 = 230640 bytes for
    // an opaque cel.
    rows.resize((size_t(b.Width) * ch + 1) * size_t(b.Height));
    uint8_t* dst = rows.data();
    for (int32_t y = 0; y < b.Height; ++y) {
      *dst++ = 1;
      // PNG takes the pixel before the first one as zero, so this starts afresh on each row and
      // the first pixel goes out unchanged.
      uint8_t left[4] = {0, 0, 0, 0};
      for (int32_t x = 0; x < b.Width; ++x, dst += ch) {
        const uint32_t w = b.Row(y)[x];
        const uint8_t px[4] = {uint8_t(w >> 16), uint8_t(w >> 8), uint8_t(w),
                               uint8_t((w >> 24) == 0xFF ? 0 : 0xFF)};
        for (size_t i = 0; i < ch; ++i) {
          // The difference wraps modulo 256, as PNG defines it: 4 after 250 is stored as 10, and a
          // decoder gets 250 + 10 = 260, which is 4 again.
          dst[i] = uint8_t(px[i] - left[i]);
          left[i] = px[i];
        }
      }
    }
    // With room for the worst case the compressor cannot run out of space, which it would report
    // as 0 bytes.
    out.resize(libdeflate_zlib_compress_bound(c, rows.size()));
    // The 57 bytes are 8 for the signature, 25 for IHDR, 12 around the IDAT data and 12 for IEND.
    return 57 + libdeflate_zlib_compress(c, rows.data(), rows.size(), out.data(), out.size());
  }
};

void Row(const char* name, const std::vector<ScreenBitmap>& pictures,
         const std::function<size_t(const ScreenBitmap&)>& encode) {
  double best = 1e9;
  size_t bytes = 0;
  for (int round = 0; round < 5; ++round) {
    // Cleared in each round, so the average is over one round's output and not the sum of five.
    bytes = 0;
    const auto t0 = std::chrono::steady_clock::now();
    for (const auto& p : pictures) bytes += encode(p);
    // The fastest round is kept because other work on the machine can only make a round slower.
    best = std::min(best,
                    std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
  }
  std::printf("  %-44s %7.2f ms a picture %9.0f bytes a picture\n", name,
              best * 1e3 / double(pictures.size()), double(bytes) / double(pictures.size()));
}

void Compare(const char* title, const std::vector<ScreenBitmap>& pictures) {
  std::printf("%s (best of 5 rounds):\n", title);
  Row("libpng level 6 RGBA, adaptive filters (first)", pictures,
      [](const ScreenBitmap& b) { return Libpng(b, 6, 0, true); });
  Row("libpng level 1 RGB, Sub", pictures,
      [](const ScreenBitmap& b) { return Libpng(b, 1, PNG_FILTER_SUB, false); });
  Row("libspng level 1 RGB, Sub", pictures,
      [](const ScreenBitmap& b) { return Libspng(b, 1, SPNG_FILTER_CHOICE_SUB); });
  Row("libspng level 3 RGB, no filter", pictures,
      [](const ScreenBitmap& b) { return Libspng(b, 3, SPNG_DISABLE_FILTERING); });
  // Lives outside the callback so that its buffers last from picture to picture and round to
  // round; the encoder below is kept in the same way.
  SubEverywhere before;
  Row("libdeflate level 1 RGB, Sub (before)", pictures,
      [&](const ScreenBitmap& b) { return before(b); });
  qm::viewer::PictureEncoder encoder;
  Row("libdeflate level 1 RGB, None or Sub (now)", pictures, [&](const ScreenBitmap& b) {
    return encoder.Encode(b, qm::viewer::PictureFormat::Png).size();
  });
}

}  // namespace

int main() {
  // The pictures are built before Compare starts, so making and decoding the cels is not timed.
  Compare("PNG encoders on 16 cels of 320 x 240, 16-bit colour", Pictures(Kind::Photograph));
  Compare("\nThe same cuts as coded 8-bit cels with a 32-colour palette", Pictures(Kind::Palette));
  return 0;
}
