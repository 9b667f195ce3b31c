// SDX2 and CBD2: one byte per sample; an even code is the sample itself ("exact"), an odd code
// is added to the channel's previous sample ("delta"). docs/stream-files.md 5.

#include <algorithm>

#include "sound/sound_decoder.h"

namespace qm::sound {
namespace {

constexpr std::array<int32_t, 256> MakeSdx2() {
  std::array<int32_t, 256> t{};
  for (int i = 0; i < 256; ++i) {
    const int32_t c = static_cast<int8_t>(static_cast<uint8_t>(i));
    t[static_cast<size_t>(i)] = 2 * c * (c < 0 ? -c : c);  // -128 -> -32768, 127 -> 32258
  }
  return t;
}

// FFmpeg's CBD2 table: c^3 / 64 with C's division, which truncates toward zero. vgmstream's
// newer table floors instead (one lower for many negative codes); FFmpeg's is the live,
// documented decoder, so its values are ours.
constexpr std::array<int32_t, 256> MakeCbd2() {
  std::array<int32_t, 256> t{};
  for (int i = 0; i < 256; ++i) {
    const int32_t c = static_cast<int8_t>(static_cast<uint8_t>(i));
    t[static_cast<size_t>(i)] = c * c * c / 64;  // -128 -> -32768, 127 -> 32006
  }
  return t;
}

constexpr std::array<int32_t, 256> kSdx2 = MakeSdx2();
constexpr std::array<int32_t, 256> kCbd2 = MakeCbd2();

}  // namespace

const std::array<int32_t, 256>& Sdx2Steps() { return kSdx2; }
const std::array<int32_t, 256>& Cbd2Steps() { return kCbd2; }

// A delta that leaves the 16-bit range is clipped, as FFmpeg does; the 3DO's own decode wraps.
// Its encoder never makes such a delta (it falls back to an exact code), so only streams from
// other tools have one, and there a clip is a short flat top where a wrap is a full-scale click.
void DecodeDeltaExact(const std::array<int32_t, 256>& steps, uint32_t channels, Bytes data,
                      DecoderState& s, std::vector<int16_t>& out) {
  const size_t start = out.size();
  out.resize(start + data.size());
  int16_t* dst = out.data() + start;
  uint32_t ch = s.NextChannel;
  const uint32_t flip = channels == 2 ? 1u : 0u;
  for (const uint8_t code : data) {
    const int32_t step = steps[code];
    const int32_t base = (code & 1u) ? s.Last[ch] : 0;
    const int32_t v = std::clamp(base + step, -32768, 32767);
    s.Last[ch] = v;
    *dst++ = static_cast<int16_t>(v);
    ch ^= flip;
  }
  s.NextChannel = ch;
}

}  // namespace qm::sound
