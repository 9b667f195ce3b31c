/*
 * Builds IMAG files whose pixels come with per-line colour tables or as 32-bit coarse and fine
 * index pairs. The two whole-picture functions turn 8-bit RGB into pixel bytes and fill an
 * ImagFields, then BuildImagFile frames the chunks. It writes the fields as given, so they must
 * agree with the pixels passed beside them.
 */
#include "tools/still/imag_builder.h"

#include <algorithm>
#include <cstdlib>

namespace qm::stillgen {
namespace {

void PutBytes(ByteVec& out, const ByteVec& bytes) {
  out.insert(out.end(), bytes.begin(), bytes.end());
}

}  // namespace

// Writes records of a fixed size, whatever number of commands they hold. Commands past the 36
// slots (33 in short records) are dropped, and the control word counts only those kept. With the
// default bits, persistence 1 and 33 commands it is 0x00254201.
ByteVec BuildVdlChunk(const std::vector<VdlRecord>& records, bool shortRecords) {
  const size_t recordWords = shortRecords ? 36 : 40;
  const size_t commandSlots = shortRecords ? 33 : 36;
  ByteVec out;
  PutTag(out, "VDL ");
  PutBE32(out, static_cast<uint32_t>(12 + records.size() * recordWords * 4));
  PutBE32(out, static_cast<uint32_t>(records.size()));
  for (const VdlRecord& r : records) {
    const size_t n = std::min(r.commands.size(), commandSlots);
    const uint32_t control =
        r.extraControlBits | static_cast<uint32_t>(n) << 9 | (r.persistence & 0x1FF);
    std::vector<uint32_t> words;
    if (shortRecords) {
      words = {0, control};
    } else {
      words = {control, 0, 0, 0x90};
    }
    words.insert(words.end(), r.commands.begin(), r.commands.begin() + static_cast<ptrdiff_t>(n));
    // Fills the unused slots with no-ops, which the count in the control word leaves out.
    words.resize(recordWords, kVdlNullop);
    for (uint32_t w : words) PutBE32(out, w);
  }
  return out;
}

// The chunks in between are copied unchanged, so they need their own headers and sizes. Zeros
// after the pixels bring the file to a multiple of 4 bytes and are not part of the PDAT size.
ByteVec BuildImagFile(const ImagFields& f, const ByteVec& pixels, const ByteVec& between) {
  ByteVec out;
  PutTag(out, "IMAG");
  PutBE32(out, 28);
  PutBE32(out, static_cast<uint32_t>(f.width));
  PutBE32(out, static_cast<uint32_t>(f.height));
  PutBE32(out, f.bytesPerRow);
  for (uint8_t b : {f.bitsPerPixel, f.numComponents, f.numPlanes, f.colorSpace, f.compType,
                    f.hvFormat, f.pixelOrder, uint8_t{0}}) {
    out.push_back(b);
  }
  PutBytes(out, between);
  PutTag(out, "PDAT");
  PutBE32(out, static_cast<uint32_t>(8 + pixels.size()));
  PutBytes(out, pixels);
  while (out.size() % 4 != 0) out.push_back(0);
  return out;
}

// Order 0 keeps rows one after another; order 1 puts the even row of a pair first in each word,
// order 2 the odd row. At width 2, the pixel x = 1, y = 1 lands at byte 6 in order 0 and order 1
// but at byte 4 in order 2. For the paired orders an odd height is rounded up, and the missing row
// stays zero.
ByteVec Pixels16(int32_t width, int32_t height, const std::vector<uint16_t>& values, int order) {
  const auto w = static_cast<size_t>(width);
  const auto h = static_cast<size_t>(height);
  ByteVec out(order == 0 ? 2 * w * h : 4 * w * ((h + 1) / 2), 0);
  for (size_t y = 0; y < h; ++y) {
    for (size_t x = 0; x < w; ++x) {
      const uint16_t v = values[y * w + x];
      size_t at = 2 * (y * w + x);
      if (order != 0) {
        const size_t half = order == 1 ? y % 2 : 1 - y % 2;
        at = (y / 2) * 4 * w + 4 * x + 2 * half;
      }
      out[at] = static_cast<uint8_t>(v >> 8);
      out[at + 1] = static_cast<uint8_t>(v);
    }
  }
  return out;
}

// The halves of the channel's range overlap in their coarse indices, so the fine index tells them
// apart: 8 and 128 both give coarse 30, but fine 0 and fine 8.
uint32_t CoarseIndex(uint8_t c) { return c < 128 ? 31u - c / 8u : 46u - c / 8u; }
uint32_t FineIndex(uint8_t c) { return c < 128 ? c % 8u : c % 8u + 8u; }

ByteVec Pixels32(int32_t width, int32_t height, const std::vector<uint8_t>& rgb) {
  ByteVec out;
  const size_t n = static_cast<size_t>(width) * static_cast<size_t>(height);
  for (size_t i = 0; i < n; ++i) {
    const uint8_t r = rgb[3 * i], g = rgb[3 * i + 1], b = rgb[3 * i + 2];
    // Both words hold red, green and blue in 5 bits each, from the top down. White has index 15
    // throughout and becomes 0x3DEF3DEF.
    const uint32_t a = CoarseIndex(r) << 10 | CoarseIndex(g) << 5 | CoarseIndex(b);
    const uint32_t f = FineIndex(r) << 10 | FineIndex(g) << 5 | FineIndex(b);
    PutBE32(out, a << 16 | f);
  }
  return out;
}

namespace {

// 32 levels from lo to hi, and the index of the level nearest to c.
struct Levels {
  uint8_t lo, hi;
  // Needs hi >= lo, since the product is unsigned. Level 0 is exactly lo and level 31 exactly hi;
  // from 10 to 72 the steps are 2, so level 5 is 20.
  uint8_t Level(uint32_t i) const { return static_cast<uint8_t>(lo + (hi - lo) * i / 31); }
  // The strict comparison keeps the lowest index on a tie, so a channel that is flat across the
  // line gets index 0.
  uint32_t Nearest(uint8_t c) const {
    uint32_t best = 0;
    for (uint32_t i = 1; i < 32; ++i) {
      if (std::abs(Level(i) - c) < std::abs(Level(best) - c)) best = i;
    }
    return best;
  }
};

}  // namespace

// Each line's levels feed both its VDL record and its pixel indices, so the two must be made from
// the same Levels.
ByteVec BuildVdlPerLineImag(int32_t width, int32_t height, const std::vector<uint8_t>& rgb) {
  const auto w = static_cast<size_t>(width);
  std::vector<VdlRecord> records;
  std::vector<uint16_t> values;
  for (size_t y = 0; y < static_cast<size_t>(height); ++y) {
    const uint8_t* row = rgb.data() + 3 * w * y;
    Levels levels[3];
    for (size_t k = 0; k < 3; ++k) {
      // Starts inside out so that the first pixel sets both ends. Only a line without pixels stays
      // that way, and it is then reset to 0.
      levels[k] = {255, 0};
      for (size_t x = 0; x < w; ++x) {
        levels[k].lo = std::min(levels[k].lo, row[3 * x + k]);
        levels[k].hi = std::max(levels[k].hi, row[3 * x + k]);
      }
      if (levels[k].lo > levels[k].hi) levels[k] = {0, 0};
    }
    VdlRecord r;
    for (uint32_t i = 0; i < 32; ++i) {
      r.commands.push_back(
          ColourWord(i, levels[0].Level(i), levels[1].Level(i), levels[2].Level(i)));
    }
    // This is the 33rd command, after the 32 colours, so the list would also just fit a short
    // record.
    r.commands.push_back(
        BackgroundWord(levels[0].Level(0), levels[1].Level(0), levels[2].Level(0)));
    records.push_back(r);
    for (size_t x = 0; x < w; ++x) {
      values.push_back(static_cast<uint16_t>(levels[0].Nearest(row[3 * x]) << 10 |
                                             levels[1].Nearest(row[3 * x + 1]) << 5 |
                                             levels[2].Nearest(row[3 * x + 2])));
    }
  }
  ImagFields f;
  f.width = width;
  f.height = height;
  f.bytesPerRow = 2 * static_cast<uint32_t>(width);
  return BuildImagFile(f, Pixels16(width, height, values, 1), BuildVdlChunk(records));
}

// Needs no VDL chunk: the pixels carry both indices themselves, and rows follow one another
// without pairing.
ByteVec Build32BitImag(int32_t width, int32_t height, const std::vector<uint8_t>& rgb) {
  ImagFields f;
  f.width = width;
  f.height = height;
  f.bytesPerRow = 4 * static_cast<uint32_t>(width);
  f.bitsPerPixel = 32;
  f.pixelOrder = 3;
  return BuildImagFile(f, Pixels32(width, height, rgb));
}

}  // namespace qm::stillgen
