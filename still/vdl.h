#pragma once
// The colour tables of a VDL chunk ("video display list"), worked out for every line of a
// picture as the 3DO display would have them when it reached that line.

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace qm::still {

// The display's colour state: three 32-entry columns (red, green, blue), each indexed by the
// pixel's own 5-bit component, and register 32, the background.
struct ClutState {
  std::array<uint8_t, 32> red{};
  std::array<uint8_t, 32> green{};
  std::array<uint8_t, 32> blue{};
  uint32_t background = 0x010101;  // red in bits 23-16, as the background word has it
  bool backgroundSet = false;      // a background word came in some record so far
  uint32_t displayControl = 0;
};

// The state the console starts with: every column the even ramp 0, 8, 16, 25, ..., 255.
ClutState StartupClut();

inline constexpr int32_t kVdlRead = 0;
inline constexpr int32_t kVdlNoRecords = 1;      // a count of 0
inline constexpr int32_t kVdlBadRecordSize = 2;  // neither 160-byte nor 144-byte records fit

struct VdlFacts {
  int32_t records = 0;
  int32_t recordBytes = 0;  // 160 or 144
};

// The colour state of every line as runs: states[i] holds from line firstLine[i] up to the next
// run's first line. Kept as runs, not one state per line, so a tall picture with a short VDL costs
// memory by its records, not by its height.
struct VdlLines {
  std::vector<ClutState> states;
  std::vector<size_t> firstLine;
};

// Reads the chunk body (the part after the size word: the record count, then the records) and
// works out the runs for height lines. Lines past the last record keep its state.
int32_t ReadVdlLines(std::span<const uint8_t> body, int32_t height, VdlLines& lines,
                     VdlFacts* facts = nullptr);

// The 15-bit pixel value p through a line's tables, as a still-picture word (red in bits 0-7).
uint32_t VdlColour(const ClutState& s, uint16_t p);

}  // namespace qm::still
