#pragma once
// What the plain cel reader misses in a cel file, without decoding it: LRFORM rows, or
// more cels than the first, or cels behind an ANIM or OFST chunk or a "3DO " wrapper. For the hint
// that Extended reading would show more, and for `info`.

#include <cstddef>
#include <cstdint>
#include <span>

namespace qm::still {

enum class CelExtra { None, Lrform, Frames };

struct CelExtraFacts {
  CelExtra extra = CelExtra::None;
  size_t frames = 0;       // cels the file holds (PDAT chunks after a CCB)
  bool lrform = false;     // the first cel is unpacked with the LRFORM bit
  uint32_t frameRate = 0;  // from an ANIM chunk, in 1/60 s; 0 when there is none
};

CelExtraFacts DescribeCelExtra(std::span<const uint8_t> fileBytes);

// A one-cel file the plain decoder reads wrongly: LRFORM rows, or a 1-, 2- or 4-bit cel
// whose PLUTA bits complete its palette index.
bool CelReadsBetterExtended(std::span<const uint8_t> fileBytes);

// The end of the hint line, or nullptr: "its LRFORM rows", "its cels".
const char* CelExtraPhrase(CelExtra extra);

}  // namespace qm::still
