// Uncompressed 3DO sound: signed, big-endian (the console's order), interleaved left, right.
// An 8-bit sample is played as that byte followed by 8 zero bits. docs/stream-files.md 5.

#include "platform/be_bytes.h"
#include "sound/sound_decoder.h"

namespace qm::sound {

void DecodePcm8(Bytes data, std::vector<int16_t>& out) {
  out.reserve(out.size() + data.size());
  for (const uint8_t b : data) out.push_back(static_cast<int16_t>(static_cast<uint16_t>(b << 8)));
}

// Chunks are quad-byte aligned in the 3DO's own files, but an odd-sized one from elsewhere
// must not shift every later sample by a byte: its last byte waits for the next chunk.
void DecodePcm16(Bytes data, DecoderState& s, std::vector<int16_t>& out) {
  out.reserve(out.size() + data.size() / 2 + 1);
  size_t i = 0;
  if (s.PendingHigh >= 0 && !data.empty()) {
    out.push_back(static_cast<int16_t>(static_cast<uint16_t>(s.PendingHigh << 8 | data[0])));
    s.PendingHigh = -1;
    i = 1;
  }
  for (; i + 1 < data.size(); i += 2) {
    out.push_back(static_cast<int16_t>(platform::LoadBe16(data.data() + i)));
  }
  if (i < data.size()) s.PendingHigh = data[i];
}

}  // namespace qm::sound
