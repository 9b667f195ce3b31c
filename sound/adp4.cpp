// ADP4: 4-bit IMA-style ADPCM, mono, two samples per byte with the high nibble first.
// docs/stream-files.md 5.

#include <algorithm>

#include "sound/sound_decoder.h"

namespace qm::sound {
namespace {

// One entry for each step index from 0 to 88, the range that decoding clamps to.
constexpr std::array<int32_t, 89> kStepTable = {
    7,     8,     9,     10,    11,    12,    13,    14,    16,    17,    19,   21,    23,
    25,    28,    31,    34,    37,    41,    45,    50,    55,    60,    66,   73,    80,
    88,    97,    107,   118,   130,   143,   157,   173,   190,   209,   230,  253,   279,
    307,   337,   371,   408,   449,   494,   544,   598,   658,   724,   796,  876,   963,
    1060,  1166,  1282,  1411,  1552,  1707,  1878,  2066,  2272,  2499,  2749, 3024,  3327,
    3660,  4026,  4428,  4871,  5358,  5894,  6484,  7132,  7845,  8630,  9493, 10442, 11487,
    12635, 13899, 15289, 16818, 18500, 20350, 22385, 24623, 27086, 29794, 32767};

// Indexed by the low three bits of a nibble: 0 to 3 move the step index down by one, 4 to 7 move
// it up.
constexpr std::array<int32_t, 8> kIndexChange = {-1, -1, -1, -1, 2, 4, 6, 8};

// From predictor 0 and index 0, the nibble 7 uses step 7: delta is 0 + 1 + 3 + 7 = 11, so the
// sample is 11 and the index becomes 8. With bit 3 set the delta is subtracted instead.
int16_t DecodeNibble(uint32_t n, DecoderState& s) {
  const int32_t step = kStepTable[static_cast<size_t>(s.StepIndex)];
  int32_t delta = step >> 3;
  if (n & 1u) delta += step >> 2;
  if (n & 2u) delta += step >> 1;
  if (n & 4u) delta += step;
  s.Predictor = std::clamp((n & 8u) ? s.Predictor - delta : s.Predictor + delta, -32768, 32767);
  s.StepIndex = std::clamp(s.StepIndex + kIndexChange[n & 7u], 0, 88);
  return static_cast<int16_t>(s.Predictor);
}

}  // namespace

void DecodeAdp4(Bytes data, DecoderState& s, std::vector<int16_t>& out) {
  out.reserve(out.size() + data.size() * 2);
  for (const uint8_t b : data) {
    // The order matters: each nibble is decoded with the predictor and index that the one before
    // it left.
    out.push_back(DecodeNibble(b >> 4, s));
    out.push_back(DecodeNibble(b & 0x0Fu, s));
  }
}

}  // namespace qm::sound
