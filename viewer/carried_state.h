#pragma once
// The part of a viewer's state that one file leaves for the next when a folder is converted: the
// cel control block words and the palette. A cel without a PLUT chunk is decoded with the last
// palette read, and a short control block keeps the previous cel's words, so a picture can depend
// on the files converted before it. Nothing else carries: the picture is released and the stream
// closed before every file.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "still/cel_state.h"

namespace qm::viewer {

struct CarriedCelState {
  std::array<uint32_t, still::ccb::kWords> CelCcb{};
  std::array<uint16_t, 32> CelPlut{};

  static CarriedCelState From(const still::CelState& cel) { return {cel.CelCcb, cel.CelPlut}; }
  void ApplyTo(still::CelState& cel) const {
    cel.CelCcb = CelCcb;
    cel.CelPlut = CelPlut;
  }
  bool operator==(const CarriedCelState&) const = default;
};

// The carried state just before paths[start] is shown, when `initial` held before paths[0].
// Only the cel reader is run, and only on as few files before `start` as it takes: the scan goes
// back to the last file whose reading replaced the whole control block and to the last that read
// a palette, then replays the reader forward from there.
CarriedCelState CarriedStateBefore(const std::vector<std::string>& paths, size_t start,
                                   const CarriedCelState& initial);

}  // namespace qm::viewer
