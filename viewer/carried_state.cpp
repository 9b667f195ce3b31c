#include "viewer/carried_state.h"

#include <algorithm>
#include <optional>

#include "still/cel_reader.h"
#include "still/picture_buffer.h"
#include "still/whole_file.h"

namespace qm::viewer {
namespace {

// What reading one file does to the carried state, found by reading it over two starting states
// that differ in every bit: a part that comes out equal was replaced by the file's own bytes,
// whatever was there before.
struct FileEffect {
  bool replacesControlBlock = false;
  bool replacesPalette = false;
};

CarriedCelState Filled(uint32_t word, uint16_t entry) {
  CarriedCelState s;
  s.CelCcb.fill(word);
  s.CelPlut.fill(entry);
  return s;
}

CarriedCelState ReadOver(std::span<const uint8_t> bytes, const CarriedCelState& before) {
  still::PictureBuffer picture;
  still::CelState cel;
  before.ApplyTo(cel);
  still::LoadCelBytes(picture, cel, bytes);
  return CarriedCelState::From(cel);
}

bool EveryWordChanged(const CarriedCelState& before, const CarriedCelState& after) {
  for (size_t i = 0; i < before.CelCcb.size(); ++i) {
    if (before.CelCcb[i] == after.CelCcb[i]) return false;
  }
  return true;
}

FileEffect EffectOf(const std::string& path) {
  std::vector<uint8_t> bytes;
  if (still::ReadStillFile(path, bytes) != still::WholeFileResult::Read) return {};
  const CarriedCelState startA = Filled(0x5AA55AA5u, 0x5AA5u);
  const CarriedCelState a = ReadOver(bytes, startA);
  // A flags word taken from the file makes every other word the file's too, so a control block
  // whose every word changed was replaced whole; a palette that changed was read. Only a part
  // left equal to the first start needs the second read to tell.
  FileEffect e{EveryWordChanged(startA, a), a.CelPlut != startA.CelPlut};
  if (e.replacesControlBlock && e.replacesPalette) return e;
  const CarriedCelState b = ReadOver(bytes, Filled(0xA55AA55Au, 0xA55Au));
  e.replacesControlBlock = e.replacesControlBlock || a.CelCcb == b.CelCcb;
  e.replacesPalette = e.replacesPalette || a.CelPlut == b.CelPlut;
  return e;
}

}  // namespace

CarriedCelState CarriedStateBefore(const std::vector<std::string>& paths, size_t start,
                                   const CarriedCelState& initial) {
  start = std::min(start, paths.size());
  std::optional<size_t> controlBlockAt;
  std::optional<size_t> paletteAt;
  for (size_t i = start; i-- > 0 && !(controlBlockAt && paletteAt);) {
    const FileEffect e = EffectOf(paths[i]);
    if (e.replacesControlBlock && !controlBlockAt) controlBlockAt = i;
    if (e.replacesPalette && !paletteAt) paletteAt = i;
  }
  // Nothing before the last whole control block reaches `start` through the control block, and
  // nothing before the last palette through the palette; with no palette read at all, the
  // starting palette is still the one in force. Without a whole control block, replay it all.
  size_t from = 0;
  if (controlBlockAt) from = paletteAt ? std::min(*controlBlockAt, *paletteAt) : *controlBlockAt;
  still::CelState cel;
  initial.ApplyTo(cel);
  for (size_t i = from; i < start; ++i) {
    still::PictureBuffer picture;
    still::FreePicture(picture, cel);
    still::LoadCelFile(picture, cel, paths[i]);
  }
  return CarriedCelState::From(cel);
}

}  // namespace qm::viewer
