#include "still/cel_rows.h"

#include <algorithm>

#include "still/be_data.h"
#include "still/cel_decoder.h"

namespace qm::still {
namespace {

// Reads values of 1 to 8 bits, most significant bit first, from a bit position onward. The
// checked form stops at the end of the data; the unchecked one is only used on a span that the
// caller has shown to hold every byte the row can touch, plus one.
template <bool Checked>
class BitReader {
 public:
  BitReader(CelData data, size_t bitPos) : data_(data), pos_(bitPos) {}

  bool Ok() const {
    if constexpr (Checked) return ok_;
    return true;
  }

  uint32_t Read(unsigned n) {
    const size_t i = pos_ >> 3;
    const unsigned used = pos_ & 7;
    uint32_t window;
    if constexpr (Checked) {
      if (!ok_ || ((pos_ + n - 1) >> 3) >= data_.size) {
        ok_ = false;
        return 0;
      }
      window = uint32_t{data_.bytes[i]} << 8;
      if (i + 1 < data_.size) window |= data_.bytes[i + 1];
    } else {
      window = (uint32_t{data_.bytes[i]} << 8) | data_.bytes[i + 1];
    }
    pos_ += n;
    return (window >> (16 - used - n)) & ((1u << n) - 1);
  }

 private:
  CelData data_;
  size_t pos_;
  bool ok_ = true;
};

// Reads whole bytes: the 8-bit packed rows, whose every field falls on a byte boundary.
template <bool Checked>
class ByteReader {
 public:
  ByteReader(CelData data, size_t pos) : data_(data), pos_(pos) {}

  bool Ok() const {
    if constexpr (Checked) return ok_;
    return true;
  }

  uint32_t Read(unsigned) {
    if constexpr (Checked) {
      if (!ok_ || pos_ >= data_.size) {
        ok_ = false;
        return 0;
      }
    }
    return data_.bytes[pos_++];
  }

 private:
  CelData data_;
  size_t pos_;
  bool ok_ = true;
};

void Unpaint(uint32_t* out, size_t count) { std::fill_n(out, count, kCelUnpainted); }

// The packets of one row of 1 to 8 bits: end of row, literal, transparent and repeat runs.
template <typename Reader>
bool DecodePackets(Reader in, unsigned bpp, const uint32_t* colour, uint32_t* out, size_t width) {
  size_t x = 0;
  while (x < width) {
    const uint32_t header = in.Read(8);
    if (!in.Ok()) return false;
    const size_t count = (header & 63) + 1;
    switch (header >> 6) {
      case 0: return true;
      case 1: {
        const size_t n = std::min(count, width - x);
        for (size_t i = 0; i < n; ++i) {
          const uint32_t v = in.Read(bpp);
          if (!in.Ok()) return false;
          out[x++] = colour[v];
        }
        break;
      }
      case 2: x += count; break;
      default: {
        const uint32_t v = in.Read(bpp);
        if (!in.Ok()) return false;
        const size_t n = std::min(count, width - x);
        std::fill_n(out + x, n, colour[v]);
        x += n;
        break;
      }
    }
  }
  return true;
}

uint32_t Colour16(const CelColorTable& colors, uint32_t v) {
  return colors.uncoded16 ? Rgb555ToPixel(static_cast<uint16_t>(v)) : colors.byValue[v & 31];
}

template <bool Uncoded>
void Unpacked16Run(const uint8_t* p, const uint32_t* colour, uint32_t* out, size_t n) {
  for (size_t x = 0; x < n; ++x) {
    const uint32_t v = (uint32_t{p[2 * x]} << 8) | p[2 * x + 1];
    if constexpr (Uncoded) {
      out[x] = Rgb555ToPixel(static_cast<uint16_t>(v));
    } else {
      out[x] = colour[v & 31];
    }
  }
}

bool DecodeUnpacked16(CelData data, size_t rowStart, const CelColorTable& colors, uint32_t* out,
                      size_t width) {
  const size_t have = rowStart < data.size ? (data.size - rowStart) / 2 : 0;
  const size_t n = std::min(width, have);
  const uint8_t* p = data.bytes + rowStart;
  if (colors.uncoded16) {
    Unpacked16Run<true>(p, colors.byValue.data(), out, n);
  } else {
    Unpacked16Run<false>(p, colors.byValue.data(), out, n);
  }
  Unpaint(out + n, width - n);
  return n == width;
}

bool DecodeUnpacked8(CelData data, size_t rowStart, const uint32_t* colour, uint32_t* out,
                     size_t width) {
  const size_t have = rowStart < data.size ? data.size - rowStart : 0;
  const size_t n = std::min(width, have);
  const uint8_t* p = data.bytes + rowStart;
  for (size_t x = 0; x < n; ++x) out[x] = colour[p[x]];
  Unpaint(out + n, width - n);
  return n == width;
}

bool DecodeUnpackedBits(CelData data, size_t rowStart, unsigned bpp, const uint32_t* colour,
                        uint32_t* out, size_t width) {
  const size_t rowBytes = (width * bpp + 7) / 8;
  if (rowStart < data.size && data.size - rowStart > rowBytes) {
    BitReader<false> in(data, rowStart * 8);
    for (size_t x = 0; x < width; ++x) out[x] = colour[in.Read(bpp)];
    return true;
  }
  // Pixels whose bits lie wholly inside the data are painted; the others stay unpainted.
  const size_t bitsHave = rowStart < data.size ? (data.size - rowStart) * 8 : 0;
  const size_t n = std::min(width, bitsHave / bpp);
  if (n > 0) {
    BitReader<true> in(data, rowStart * 8);
    for (size_t x = 0; x < n; ++x) out[x] = colour[in.Read(bpp)];
  }
  Unpaint(out + n, width - n);
  return n == width;
}

// The 16-bit packets read whole bytes; a literal run steps over all its values even when the
// row's end left some unread.
template <bool Checked>
bool DecodePackets16(CelData data, size_t pos, const CelColorTable& colors, uint32_t* out,
                     size_t width) {
  auto have = [&](size_t bytes) {
    return !Checked || (pos <= data.size && data.size - pos >= bytes);
  };
  const uint8_t* p = data.bytes;
  size_t x = 0;
  while (x < width) {
    if (!have(1)) return false;
    const uint32_t header = p[pos];
    const size_t count = (header & 63) + 1;
    switch (header >> 6) {
      case 0: return true;
      case 1: {
        size_t n = std::min(count, width - x);
        const bool whole = have(1 + 2 * n);
        if (!whole) n = (data.size - pos - 1) / 2;  // paint the values the data still holds
        if (colors.uncoded16) {
          Unpacked16Run<true>(p + pos + 1, colors.byValue.data(), out + x, n);
        } else {
          Unpacked16Run<false>(p + pos + 1, colors.byValue.data(), out + x, n);
        }
        if (!whole) return false;
        x += n;
        pos += 1 + 2 * count;
        break;
      }
      case 2:
        x += count;
        pos += 1;
        break;
      default: {
        if (!have(3)) return false;
        const uint32_t v = (uint32_t{p[pos + 1]} << 8) | p[pos + 2];
        const size_t n = std::min(count, width - x);
        std::fill_n(out + x, n, Colour16(colors, v));
        x += n;
        pos += 3;
        break;
      }
    }
  }
  return true;
}

// Whether [start, start + bytes) lies inside the data.
bool Holds(CelData data, size_t start, size_t bytes) {
  return start <= data.size && data.size - start >= bytes;
}

}  // namespace

bool DecodeUnpackedRow(CelData data, size_t rowStart, unsigned bpp, const CelColorTable& colors,
                       uint32_t* out, size_t width) {
  switch (bpp) {
    case 16: return DecodeUnpacked16(data, rowStart, colors, out, width);
    case 8: return DecodeUnpacked8(data, rowStart, colors.byValue.data(), out, width);
    default: return DecodeUnpackedBits(data, rowStart, bpp, colors.byValue.data(), out, width);
  }
}

bool DecodePackedRow(PackedRowChain& chain, unsigned bpp, const CelColorTable& colors,
                     uint32_t* out, size_t width) {
  const CelData data = chain.data;
  const size_t start = chain.rowStart;
  Unpaint(out, width);
  if (!Holds(data, start, chain.offsetBytes)) return false;
  const uint32_t offset = chain.offsetBytes == 2
                              ? (uint32_t{data.bytes[start]} << 8) | data.bytes[start + 1]
                              : data.bytes[start];
  chain.rowStart = start + (size_t{offset} + 2) * 4;
  const size_t packets = start + chain.offsetBytes;

  if (bpp == 16) {
    // Every pixel costs at most three bytes (a one-value literal or repeat), plus the end header.
    if (Holds(data, packets, 3 * width + 1)) {
      return DecodePackets16<false>(data, packets, colors, out, width);
    }
    return DecodePackets16<true>(data, packets, colors, out, width);
  }
  const uint32_t* colour = colors.byValue.data();
  if (bpp == 8) {
    if (Holds(data, packets, 2 * width + 1)) {
      return DecodePackets(ByteReader<false>(data, packets), 8, colour, out, width);
    }
    return DecodePackets(ByteReader<true>(data, packets), 8, colour, out, width);
  }
  // At most a header and one value per pixel, an end header, and the reader's look-ahead byte.
  if (Holds(data, packets, (width * (8 + bpp) + 8 + 7) / 8 + 1)) {
    return DecodePackets(BitReader<false>(data, packets * 8), bpp, colour, out, width);
  }
  return DecodePackets(BitReader<true>(data, packets * 8), bpp, colour, out, width);
}

}  // namespace qm::still
