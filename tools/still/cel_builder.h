#pragma once
// Writes 3DO cel files, IMAG images and SCRN banners byte by byte: the fixtures of the tests,
// the inputs of the benchmarks and the sample files all come from here.

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace qm::stillgen {

using ByteVec = std::vector<uint8_t>;

// A pixel value that a packed cel leaves transparent (unpacked cels store it as 0).
inline constexpr int32_t kTransparent = -1;

inline constexpr uint32_t kFlagCcbPreamble = 0x400000;
inline constexpr uint32_t kFlagPacked = 0x200;
inline constexpr uint32_t kPre0Uncoded = 0x10;

// Depth code (PRE0 bits 0-2) of a bit depth: 1, 2, 4, 6, 8 or 16.
uint32_t DepthCode(int bpp);

// Appends big-endian numbers and tags.
void PutBE32(ByteVec& out, uint32_t v);
void PutBE16(ByteVec& out, uint16_t v);
void PutTag(ByteVec& out, const char (&tag)[5]);

// The parts of a cel file. Pixel bytes are given ready-made, so that tests can write any row.
struct CelFileParts {
  uint32_t flags = kFlagCcbPreamble;
  uint32_t pre0 = 0;
  uint32_t pre1 = 0;
  int32_t width = 0;
  int32_t height = 0;
  std::optional<std::array<uint16_t, 32>> plut;
  ByteVec pixels;
};

// "CCB " (80 bytes), then "PLUT" when there is a palette, then "PDAT". When flag 0x400000 is
// clear the preamble goes at the start of the PDAT data (PRE0, and PRE1 for unpacked cels).
ByteVec BuildCelFile(const CelFileParts& parts);

// Unpacked rows: each value in bpp bits, rows padded to whole 32-bit words.
ByteVec PackUnpackedRows(const std::vector<int32_t>& values, int32_t width, int32_t height,
                         int bpp);

// Packed rows: row offset, then repeat, literal and transparent packets, an end packet after
// trailing transparent pixels, rows padded to whole words and at least two words long.
ByteVec PackPackedRows(const std::vector<int32_t>& values, int32_t width, int32_t height, int bpp);

// Packet-level writer for hand-made packed rows (tests of individual packets).
class PackedRowWriter {
 public:
  explicit PackedRowWriter(int bpp) : bpp_(bpp) {}
  void Bits(uint32_t value, int count);
  void Header(int type, int count) { Bits(static_cast<uint32_t>(type << 6 | (count - 1)), 8); }
  void Value(uint32_t v) { Bits(v, bpp_); }
  // The row with its offset field in front, padded to whole words (at least two), or with
  // an explicit offset value when one is given.
  ByteVec Finish(std::optional<uint32_t> offset = std::nullopt) const;

 private:
  int bpp_;
  std::vector<bool> bits_;
};

// A whole cel of values: PRE0 from depth and coding, flags from packing.
struct CelPicture {
  int32_t width = 0;
  int32_t height = 0;
  int bpp = 8;
  bool packed = false;
  bool coded = true;
  std::vector<int32_t> values;  // width x height, row-major
  std::optional<std::array<uint16_t, 32>> plut;
  bool preambleInPdat = false;
};
ByteVec BuildCel(const CelPicture& picture);

// 16-bit pictures in the paired-row layout: colours are 3DO 15-bit words, row-major.
ByteVec BuildImag(int32_t width, int32_t height, const std::vector<uint16_t>& colours);
ByteVec BuildBanner(uint16_t width, uint16_t height, const std::vector<uint16_t>& colours);
// Just the paired-row pixel data (4 x width bytes per pair of rows).
ByteVec PairRows(int32_t width, int32_t height, const std::vector<uint16_t>& colours);

}  // namespace qm::stillgen
