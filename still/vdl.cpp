#include "still/vdl.h"

#include <algorithm>

#include "platform/be_bytes.h"
#include "still/be_data.h"

namespace qm::still {
namespace {

// Two record layouts exist: the 160-byte one every real file has (4 header words, then up to 36
// command words) and the 144-byte one of the file-format page (palette pointer and control word,
// then 33 command words and a filler). The record size tells them apart.
struct RecordLayout {
  size_t bytes;
  size_t controlWord;
  size_t firstCommand;
  size_t maxCommands;
};
constexpr RecordLayout kVdlRec{160, 0, 4, 36};
constexpr RecordLayout kAVdl{144, 1, 2, 33};

constexpr uint32_t kBypassClut = 1u << 25;

void ApplyColourWord(ClutState& s, uint32_t w) {
  const size_t reg = (w >> 24) & 31;
  const auto r = static_cast<uint8_t>(w >> 16);
  const auto g = static_cast<uint8_t>(w >> 8);
  const auto b = static_cast<uint8_t>(w);
  switch ((w >> 29) & 3) {
    case 0:
      s.red[reg] = r;
      s.green[reg] = g;
      s.blue[reg] = b;
      break;
    case 1: s.blue[reg] = b; break;
    case 2: s.green[reg] = g; break;
    default: s.red[reg] = r; break;
  }
}

// Command words in any order, a later one winning. Audio/video output control words and
// NULLOPs change nothing a picture shows.
void ApplyCommand(ClutState& s, uint32_t w) {
  if ((w & 0x80000000u) == 0) {
    ApplyColourWord(s, w);
  } else if ((w >> 24) == 0xE0) {
    s.background = w & 0xFFFFFF;
    s.backgroundSet = true;
  } else if ((w >> 29) == 6) {
    s.displayControl = w;
  }
}

}  // namespace

ClutState StartupClut() {
  ClutState s;
  for (uint32_t v = 0; v < 32; ++v) {
    const auto level = static_cast<uint8_t>((255 * v + 15) / 31);
    s.red[v] = s.green[v] = s.blue[v] = level;
  }
  return s;
}

int32_t ReadVdlLines(std::span<const uint8_t> body, int32_t height, VdlLines& lines,
                     VdlFacts* facts) {
  const auto count = platform::Be32(body, 0);
  if (count == 0) return kVdlNoRecords;
  // The chunk size is 12 + count x record size; the body here starts at the count word.
  const size_t perRecord = (body.size() - std::min<size_t>(body.size(), 4)) / count;
  const RecordLayout* layout = perRecord == kVdlRec.bytes ? &kVdlRec
                               : perRecord == kAVdl.bytes ? &kAVdl
                                                          : nullptr;
  if (layout == nullptr) return kVdlBadRecordSize;
  if (facts) *facts = {static_cast<int32_t>(count), static_cast<int32_t>(layout->bytes)};

  lines = {};
  const auto total = static_cast<size_t>(std::max(height, 0));
  size_t covered = 0;
  ClutState s = StartupClut();
  for (uint32_t i = 0; i < count && covered < total; ++i) {
    const size_t at = 4 + i * layout->bytes;
    const auto control = platform::Be32(body, at + 4 * layout->controlWord);
    const size_t commands = std::min<size_t>((control >> 9) & 63, layout->maxCommands);
    for (size_t k = 0; k < commands; ++k) {
      ApplyCommand(s, platform::Be32(body, at + 4 * (layout->firstCommand + k)));
    }
    // Persistence 0 lasts to the bottom of the screen. The last run carries on to the bottom too:
    // a single record colours the whole picture.
    const uint32_t persistence = control & 0x1FF;
    const size_t last = persistence == 0 ? total : std::min(total, covered + persistence);
    lines.states.push_back(s);
    lines.firstLine.push_back(covered);
    covered = last;
  }
  return kVdlRead;
}

uint32_t VdlColour(const ClutState& s, uint16_t p) {
  if ((s.displayControl & kBypassClut) != 0 && (p & 0x8000) != 0) return Rgb555ToPixel(p);
  // The display fills 000 pixels with the background register once a record has set it; until
  // then they are an ordinary value through the tables.
  if (p == 0 && s.backgroundSet) {
    return ((s.background >> 16) & 0xFF) | (s.background & 0xFF00) | ((s.background & 0xFF) << 16);
  }
  return uint32_t{s.red[(p >> 10) & 31]} | uint32_t{s.green[(p >> 5) & 31]} << 8 |
         uint32_t{s.blue[p & 31]} << 16;
}

}  // namespace qm::still
