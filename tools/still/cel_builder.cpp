/*
 * Turns arrays of pixel values into the bytes of 3DO cels, IMAG images and SCRN banners, built in
 * memory and returned. A cel goes from BuildCel, which derives flags and preamble words, through
 * one of the two row packers to BuildCelFile, which frames the chunks. A packed row is gathered
 * bit by bit in a PackedRowWriter and gets its offset only at the end, because that depends on the
 * row's length. Images and banners share PairRows. Callers must supply at least width x height
 * values.
 */
#include "tools/still/cel_builder.h"

#include <algorithm>
#include <stdexcept>

namespace qm::stillgen {
namespace {

// Maps the marker -1 to 0, since a plain cast would turn it into 0xFFFFFFFF and set every bit of
// the pixel.
uint32_t StoredValue(int32_t v) { return v == kTransparent ? 0u : static_cast<uint32_t>(v); }

void PutBytes(ByteVec& out, const ByteVec& bytes) {
  out.insert(out.end(), bytes.begin(), bytes.end());
}

// Width of the offset field that opens a packed row. Finish uses it both to place the packets and
// to limit the row's length.
int OffsetBits(int bpp) { return bpp >= 8 ? 16 : 8; }

// Length of the run of equal values starting at x, at most 64.
int32_t RunLength(const std::vector<int32_t>& row, int32_t x) {
  int32_t n = 1;
  while (x + n < static_cast<int32_t>(row.size()) && n < 64 && row[x + n] == row[x]) ++n;
  return n;
}

// Splits one row greedily into packets of at most 64 values, the most a 6-bit count minus 1 can
// hold. For example 5,5,7,7,7 becomes a literal of two values and a repeat of three, because a run
// of two is cheaper left inside a literal.
void PackRow(PackedRowWriter& w, const std::vector<int32_t>& row) {
  const auto width = static_cast<int32_t>(row.size());
  int32_t x = 0;
  while (x < width) {
    const int32_t run = RunLength(row, x);
    if (row[x] == kTransparent) {
      // Only a run that reaches the row's end becomes an end packet. With 100 trailing transparent
      // pixels the first 64 go out as a transparent packet, and the remaining 36 are then covered
      // by the end packet.
      if (x + run == width) {
        w.Header(0, 1);
        return;
      }
      w.Header(2, run);
      x += run;
    } else if (run >= 3) {
      w.Header(3, run);
      w.Value(StoredValue(row[x]));
      x += run;
    } else {
      // A literal runs until a repeat worth its own packet, a transparent pixel or 64 values.
      int32_t n = 0;
      while (x + n < width && n < 64 && row[x + n] != kTransparent && RunLength(row, x + n) < 3)
        ++n;
      if (n == 0) n = 1;
      w.Header(1, n);
      for (int32_t i = 0; i < n; ++i) w.Value(StoredValue(row[x + i]));
      x += n;
    }
  }
}

}  // namespace

// BuildCel calls this before it packs any row, so an unsupported depth throws before pixel work
// starts.
uint32_t DepthCode(int bpp) {
  switch (bpp) {
    case 1: return 1;
    case 2: return 2;
    case 4: return 3;
    case 6: return 4;
    case 8: return 5;
    case 16: return 6;
    default: throw std::invalid_argument("no cel depth of that many bits");
  }
}

void PutBE32(ByteVec& out, uint32_t v) {
  for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<uint8_t>(v >> s));
}

void PutBE16(ByteVec& out, uint16_t v) {
  out.push_back(static_cast<uint8_t>(v >> 8));
  out.push_back(static_cast<uint8_t>(v));
}

void PutTag(ByteVec& out, const char (&tag)[5]) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(tag[i]));
}

ByteVec BuildCelFile(const CelFileParts& parts) {
  ByteVec out;
  PutTag(out, "CCB ");
  // Chunk sizes count their own 8-byte header: 8 plus 18 words of 4 bytes makes 80.
  PutBE32(out, 80);
  PutBE32(out, 0);  // version
  PutBE32(out, parts.flags);
  // Next and source pointers, palette pointer, position, the projection deltas and PIXC: the
  // values a cel drawn 1:1 at the origin carries.
  const uint32_t rest[12] = {0, 0, 0, 0, 0, 1u << 20, 0, 0, 1u << 16, 0, 0, 0x1F001F00u};
  for (uint32_t w : rest) PutBE32(out, w);
  PutBE32(out, parts.pre0);
  PutBE32(out, parts.pre1);
  PutBE32(out, static_cast<uint32_t>(parts.width));
  PutBE32(out, static_cast<uint32_t>(parts.height));
  if (parts.plut) {
    PutTag(out, "PLUT");
    // 12 is the tag, the size and the entry count; 64 is 32 colours of 2 bytes.
    PutBE32(out, 12 + 64);
    PutBE32(out, 32);
    for (uint16_t c : *parts.plut) PutBE16(out, c);
  }
  ByteVec preamble;
  // PRE0 and PRE1 stay in the CCB in either case; a clear flag adds a copy ahead of the pixels,
  // which the PDAT size below must include.
  if ((parts.flags & kFlagCcbPreamble) == 0) {
    PutBE32(preamble, parts.pre0);
    if ((parts.flags & kFlagPacked) == 0) PutBE32(preamble, parts.pre1);
  }
  PutTag(out, "PDAT");
  PutBE32(out, static_cast<uint32_t>(8 + preamble.size() + parts.pixels.size()));
  PutBytes(out, preamble);
  PutBytes(out, parts.pixels);
  return out;
}

ByteVec PackUnpackedRows(const std::vector<int32_t>& values, int32_t width, int32_t height,
                         int bpp) {
  ByteVec out;
  for (int32_t y = 0; y < height; ++y) {
    // Rounds the row's bits up to whole words: 5 pixels of 6 bits are 30 bits, so 4 bytes; 6
    // pixels are 36 bits, so 8 bytes.
    const size_t stride = (static_cast<size_t>(width) * bpp + 31) / 32 * 4;
    const size_t rowStart = out.size();
    out.resize(rowStart + stride, 0);
    size_t bit = rowStart * 8;
    for (int32_t x = 0; x < width; ++x) {
      const uint32_t v = StoredValue(values[static_cast<size_t>(y) * width + x]);
      // Writes the highest bit first across byte borders; bits of a value above bpp are dropped.
      // Only ones are set, which relies on the zero fill above.
      for (int i = bpp - 1; i >= 0; --i, ++bit) {
        if ((v >> i) & 1u) out[bit / 8] |= static_cast<uint8_t>(0x80u >> (bit % 8));
      }
    }
  }
  return out;
}

ByteVec PackPackedRows(const std::vector<int32_t>& values, int32_t width, int32_t height, int bpp) {
  ByteVec out;
  for (int32_t y = 0; y < height; ++y) {
    // A fresh writer for each row, because each row carries its own offset and padding.
    PackedRowWriter row(bpp);
    PackRow(row, std::vector<int32_t>(values.begin() + static_cast<ptrdiff_t>(y) * width,
                                      values.begin() + static_cast<ptrdiff_t>(y + 1) * width));
    PutBytes(out, row.Finish());
  }
  return out;
}

// Appends the low count bits, highest first, and ignores those above them.
void PackedRowWriter::Bits(uint32_t value, int count) {
  for (int i = count - 1; i >= 0; --i) bits_.push_back(((value >> i) & 1u) != 0);
}

// Builds the row without changing the writer, so it can be called again with another offset. With
// 80 packet bits at 8 bpp, 16 + 80 bits take 12 bytes, or 3 words, and the default offset is 1.
ByteVec PackedRowWriter::Finish(std::optional<uint32_t> offset) const {
  const int offsetBits = OffsetBits(bpp_);
  const size_t bytes = (offsetBits + bits_.size() + 7) / 8;
  // The minimum of 8 bytes also keeps the word count minus 2 below from going under zero.
  const size_t padded = std::max<size_t>(8, (bytes + 3) / 4 * 4);
  const uint32_t field = offset.value_or(static_cast<uint32_t>(padded / 4 - 2));
  // An 8-bit field ends at 255, so below 8 bpp a row can take at most 257 words. An explicit
  // offset must fit the field as well.
  if (field >> offsetBits != 0) throw std::length_error("packed row too long for its offset");
  ByteVec out(padded, 0);
  if (offsetBits == 16) {
    out[0] = static_cast<uint8_t>(field >> 8);
    out[1] = static_cast<uint8_t>(field);
  } else {
    out[0] = static_cast<uint8_t>(field);
  }
  for (size_t i = 0; i < bits_.size(); ++i) {
    const size_t bit = offsetBits + i;
    if (bits_[i]) out[bit / 8] |= static_cast<uint8_t>(0x80u >> (bit % 8));
  }
  return out;
}

// Derives the header words from the picture and picks the row packer. At 8 bpp, coded, with 240
// rows, PRE0 is 5 | 239 << 6 = 0x3BC5. The count fields hold size minus 1, in 10 bits for rows and
// 11 for columns, and the clamp to 0 keeps an empty picture from wrapping to all ones.
ByteVec BuildCel(const CelPicture& picture) {
  CelFileParts parts;
  parts.flags =
      (picture.preambleInPdat ? 0u : kFlagCcbPreamble) | (picture.packed ? kFlagPacked : 0u);
  parts.pre0 = DepthCode(picture.bpp) | (picture.coded ? 0u : kPre0Uncoded) |
               (static_cast<uint32_t>(std::max(picture.height - 1, 0)) & 0x3FFu) << 6;
  parts.pre1 = static_cast<uint32_t>(std::max(picture.width - 1, 0)) & 0x7FFu;
  parts.width = picture.width;
  parts.height = picture.height;
  parts.plut = picture.plut;
  parts.pixels = picture.packed
                     ? PackPackedRows(picture.values, picture.width, picture.height, picture.bpp)
                     : PackUnpackedRows(picture.values, picture.width, picture.height, picture.bpp);
  return BuildCelFile(parts);
}

// Interleaves each even row with the row below it, pixel by pixel. An odd last row is paired with
// zeros: 2 x 3 pixels give 16 bytes, not 12.
ByteVec PairRows(int32_t width, int32_t height, const std::vector<uint16_t>& colours) {
  ByteVec out;
  for (int32_t y = 0; y < height; y += 2) {
    for (int32_t x = 0; x < width; ++x) {
      PutBE16(out, colours[static_cast<size_t>(y) * width + x]);
      PutBE16(out, y + 1 < height ? colours[static_cast<size_t>(y + 1) * width + x] : 0);
    }
  }
  return out;
}

// Here the row size field covers a pair of rows, whereas Build32BitImag and BuildVdlPerLineImag
// store the size of a single row.
ByteVec BuildImag(int32_t width, int32_t height, const std::vector<uint16_t>& colours) {
  ByteVec out;
  PutTag(out, "IMAG");
  PutBE32(out, 28);
  PutBE32(out, static_cast<uint32_t>(width));
  PutBE32(out, static_cast<uint32_t>(height));
  PutBE32(out, static_cast<uint32_t>(width) * 4);  // bytes per pair of rows
  // 16 bits per pixel, 3 components, 1 plane, RGB, uncompressed, 4:4:4, paired rows, version 0.
  for (uint8_t b : {16, 3, 1, 0, 0, 0, 1, 0}) out.push_back(b);
  const ByteVec pixels = PairRows(width, height, colours);
  PutTag(out, "PDAT");
  PutBE32(out, static_cast<uint32_t>(8 + pixels.size()));
  PutBytes(out, pixels);
  return out;
}

// The header takes 24 bytes and stores height before width. The final resize takes the larger size
// because the zero partner of an odd last row can already go past the 60 extra bytes: 320 x 3
// gives 2584 bytes against 2004, and a plain resize would cut pixels off.
ByteVec BuildBanner(uint16_t width, uint16_t height, const std::vector<uint16_t>& colours) {
  ByteVec out{0x01, 'A', 'P', 'P'};
  PutTag(out, "SCRN");
  PutBE32(out, 0);
  PutBE16(out, height);
  PutBE16(out, width);
  PutBE32(out, 0);
  PutBE32(out, 0);
  PutBytes(out, PairRows(width, height, colours));
  // Readers want 60 bytes more than the pixels take (they count from byte 84).
  out.resize(std::max<size_t>(out.size(), 84 + size_t{2} * width * height), 0);
  return out;
}

}  // namespace qm::stillgen
