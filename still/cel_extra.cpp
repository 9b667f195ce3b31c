/*
 * Judges from a cel file's header words whether the extended reader has something to add to the
 * plain one. Both entry points list the cels with FindCelFrames and look at the preamble of the
 * first cel only; one returns the facts with a single reason, the other a yes or no.
 */
#include "still/cel_extra.h"

#include <cstring>

#include "platform/be_bytes.h"
#include "still/ccb_fields.h"
#include "still/cel_extended.h"
#include "still/cel_frames.h"

namespace qm::still {
namespace {

using ccb::kFlagCcbPreamble;
using ccb::kFlagPacked;
using ccb::kFlagsOffset;

// The first cel's PRE1: in the CCB, or the second word of its PDAT when the flags say so.
bool FirstCelIsLrform(std::span<const uint8_t> file, const CelFrame& first) {
  const auto flags = platform::Be32(file, first.ccb.offset + kFlagsOffset);
  // The LRFORM bit counts only for unpacked cels, as in CelIsLrform.
  if ((flags & kFlagPacked) != 0) return false;
  const size_t at = (flags & kFlagCcbPreamble) != 0 ? first.ccb.offset + ccb::kPre1Offset
                                                    : first.pdat.BodyOffset() + 4;
  return (platform::Be32(file, at) & ccb::kPre1Lrform) != 0;
}

}  // namespace

CelExtraFacts DescribeCelExtra(std::span<const uint8_t> fileBytes) {
  CelExtraFacts f;
  const CelFrameList list = FindCelFrames(fileBytes);
  f.frames = list.frames.size();
  f.frameRate = list.frameRate;
  f.lrform = !list.frames.empty() && FirstCelIsLrform(fileBytes, list.frames.front());
  // The plain reader wants the CCB first: files that open with ANIM, OFST or a "3DO "
  // wrapper show nothing without the extended one.
  const bool ccbFirst = fileBytes.size() >= 4 && std::memcmp(fileBytes.data(), "CCB ", 4) == 0;
  // Frames takes precedence: two LRFORM cels report Frames, though f.lrform is still true.
  if (f.frames > 1 || (f.frames == 1 && !ccbFirst)) {
    f.extra = CelExtra::Frames;
  } else if (f.lrform) {
    f.extra = CelExtra::Lrform;
  }
  return f;
}

bool CelReadsBetterExtended(std::span<const uint8_t> fileBytes) {
  const CelFrameList list = FindCelFrames(fileBytes);
  if (list.frames.empty()) return false;
  const CelFrame& first = list.frames.front();
  if (FirstCelIsLrform(fileBytes, first)) return true;
  const auto flags = platform::Be32(fileBytes, first.ccb.offset + kFlagsOffset);
  // PRE0 is the PDAT body's first word when the CCB doesn't carry the preamble.
  const size_t pre0At = (flags & kFlagCcbPreamble) != 0 ? first.ccb.offset + ccb::kPre0Offset
                                                        : first.pdat.BodyOffset();
  const uint32_t depth = platform::Be32(fileBytes, pre0At) & ccb::kPre0DepthMask;
  const uint32_t pluta = flags & ccb::kFlagPlutaMask;
  // Depth codes 1, 2 and 3 are 1, 2 and 4 bits a pixel, and the masks must match PlutaHighBits.
  // PLUTA 6 matters to a 2-bit cel (6 & 0xE = 6) but not to a 4-bit one (6 & 8 = 0).
  switch (depth) {
    case 1: return pluta != 0;
    case 2: return (pluta & 0xE) != 0;
    case 3: return (pluta & 0x8) != 0;
    default: return false;
  }
}

const char* CelExtraPhrase(CelExtra extra) {
  switch (extra) {
    case CelExtra::Lrform: return "its LRFORM rows";
    case CelExtra::Frames: return "its cels";
    case CelExtra::None: break;
  }
  // None has no phrase, so callers must check for null.
  return nullptr;
}

}  // namespace qm::still
