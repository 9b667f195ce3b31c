// Animated PNG as the format is published (the APNG page of the Mozilla wiki, and the W3C PNG
// third edition): acTL after IHDR, an fcTL before each frame, the first frame's data in IDAT and
// the others' in fdAT chunks that carry a sequence number.

#include "export/apng_writer.h"

#include <libdeflate.h>

#include <algorithm>
#include <memory>
#include <new>
#include <string_view>

namespace qm::exporter {
namespace {

constexpr int kDeflateLevel = 6;
constexpr uint8_t kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

void PutBE32(std::vector<uint8_t>& out, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(v >> shift));
}
void PutBE16(std::vector<uint8_t>& out, uint16_t v) {
  out.push_back(static_cast<uint8_t>(v >> 8));
  out.push_back(static_cast<uint8_t>(v));
}

void PutChunk(std::vector<uint8_t>& out, std::string_view type, const std::vector<uint8_t>& data) {
  PutBE32(out, static_cast<uint32_t>(data.size()));
  const size_t start = out.size();
  out.insert(out.end(), type.begin(), type.end());
  out.insert(out.end(), data.begin(), data.end());
  PutBE32(out, libdeflate_crc32(0, out.data() + start, out.size() - start));
}

bool Transparent(uint32_t word) { return (word >> 24) == 0xFFu; }

// One frame's rows on the canvas, unfiltered (filter byte 0), RGB or RGBA.
std::vector<uint8_t> CanvasRows(const viewer::ScreenBitmap& p, uint32_t width, uint32_t height,
                                bool alpha) {
  const size_t channels = alpha ? 4 : 3;
  std::vector<uint8_t> rows;
  rows.reserve(static_cast<size_t>(height) * (1 + width * channels));
  for (uint32_t y = 0; y < height; ++y) {
    rows.push_back(0);
    for (uint32_t x = 0; x < width; ++x) {
      const bool inside = static_cast<int64_t>(x) < p.Width && static_cast<int64_t>(y) < p.Height;
      const uint32_t w = inside ? p.Row(static_cast<int32_t>(y))[x] : 0xFF000000u;
      rows.push_back(static_cast<uint8_t>(w >> 16));
      rows.push_back(static_cast<uint8_t>(w >> 8));
      rows.push_back(static_cast<uint8_t>(w));
      if (alpha) rows.push_back(Transparent(w) ? 0 : 0xFF);
    }
  }
  return rows;
}

struct FreeCompressor {
  void operator()(libdeflate_compressor* c) const { libdeflate_free_compressor(c); }
};

std::vector<uint8_t> Compress(libdeflate_compressor* c, const std::vector<uint8_t>& rows) {
  std::vector<uint8_t> packed(libdeflate_zlib_compress_bound(c, rows.size()));
  packed.resize(
      libdeflate_zlib_compress(c, rows.data(), rows.size(), packed.data(), packed.size()));
  return packed;
}

std::vector<uint8_t> FrameControl(uint32_t sequence, uint32_t width, uint32_t height,
                                  uint32_t delayMs) {
  std::vector<uint8_t> c;
  PutBE32(c, sequence);
  PutBE32(c, width);
  PutBE32(c, height);
  PutBE32(c, 0);  // x offset
  PutBE32(c, 0);  // y offset
  // The delay as a fraction of a second: milliseconds over 1000, kept within 16 bits.
  const uint32_t ms = std::min<uint32_t>(delayMs, 0xFFFF);
  PutBE16(c, static_cast<uint16_t>(ms));
  PutBE16(c, 1000);
  c.push_back(0);  // dispose: none (every frame covers the whole canvas)
  c.push_back(0);  // blend: source
  return c;
}

}  // namespace

std::vector<uint8_t> EncodeApng(const std::vector<ApngFrame>& frames) {
  uint32_t width = 0, height = 0;
  bool alpha = false;
  for (const ApngFrame& f : frames) {
    if (f.picture.Empty()) continue;
    width = std::max(width, static_cast<uint32_t>(f.picture.Width));
    height = std::max(height, static_cast<uint32_t>(f.picture.Height));
  }
  if (width == 0 || height == 0) return {};
  for (const ApngFrame& f : frames) {
    alpha = alpha || f.picture.Empty() || static_cast<uint32_t>(f.picture.Width) != width ||
            static_cast<uint32_t>(f.picture.Height) != height ||
            std::any_of(f.picture.Words.begin(), f.picture.Words.end(), Transparent);
  }
  const std::unique_ptr<libdeflate_compressor, FreeCompressor> deflate(
      libdeflate_alloc_compressor(kDeflateLevel));
  if (!deflate) throw std::bad_alloc();

  std::vector<uint8_t> out(std::begin(kSignature), std::end(kSignature));
  std::vector<uint8_t> header;
  PutBE32(header, width);
  PutBE32(header, height);
  header.insert(header.end(), {8, static_cast<uint8_t>(alpha ? 6 : 2), 0, 0, 0});
  PutChunk(out, "IHDR", header);
  std::vector<uint8_t> control;
  PutBE32(control, static_cast<uint32_t>(frames.size()));
  PutBE32(control, 1);  // played once: the window stops on the last cel
  PutChunk(out, "acTL", control);
  uint32_t sequence = 0;
  for (size_t i = 0; i < frames.size(); ++i) {
    PutChunk(out, "fcTL", FrameControl(sequence++, width, height, frames[i].delayMs));
    const std::vector<uint8_t> packed =
        Compress(deflate.get(), CanvasRows(frames[i].picture, width, height, alpha));
    if (i == 0) {
      PutChunk(out, "IDAT", packed);
      continue;
    }
    std::vector<uint8_t> data;
    PutBE32(data, sequence++);
    data.insert(data.end(), packed.begin(), packed.end());
    PutChunk(out, "fdAT", data);
  }
  PutChunk(out, "IEND", {});
  return out;
}

}  // namespace qm::exporter
