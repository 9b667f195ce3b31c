#pragma once
// Turns the sample data of SSMP chunks into 16-bit samples, chunk after chunk. The state each
// format keeps (the last sample of each channel, the ADPCM predictor, the channel the next byte
// belongs to, half a PCM sample) carries from one chunk to the next, as the 3DO's player keeps it.

#include <array>
#include <cstdint>
#include <vector>

#include "sound/sound_header.h"

namespace qm::sound {

struct DecoderState {
  std::array<int32_t, 2> Last{};  // SDX2 and CBD2: previous sample of each channel
  int32_t Predictor = 0;          // ADP4
  int32_t StepIndex = 0;          // ADP4, 0..88
  uint32_t NextChannel = 0;       // channel of the next byte (stereo SDX2, CBD2)
  int32_t PendingHigh = -1;       // PCM16: the high byte of a sample split between chunks
};

class SoundDecoder {
 public:
  explicit SoundDecoder(const SoundHeader& header) : header_(header) {}

  // Appends the samples coded in `data` (interleaved left, right) to `out`.
  void Decode(Bytes data, std::vector<int16_t>& out);
  // Samples `data` will give at most (to reserve space).
  size_t MaxSamples(size_t bytes) const;
  const DecoderState& State() const { return state_; }

 private:
  SoundHeader header_;
  DecoderState state_;
};

// The step tables of the two "delta-exact" codecs, indexed by the code byte (0..255, read as
// signed). Exposed for the tests.
const std::array<int32_t, 256>& Sdx2Steps();
const std::array<int32_t, 256>& Cbd2Steps();

// The codecs, one per file; each appends to `out` and updates `s`.
void DecodeDeltaExact(const std::array<int32_t, 256>& steps, uint32_t channels, Bytes data,
                      DecoderState& s, std::vector<int16_t>& out);
void DecodeAdp4(Bytes data, DecoderState& s, std::vector<int16_t>& out);
void DecodePcm8(Bytes data, std::vector<int16_t>& out);
void DecodePcm16(Bytes data, DecoderState& s, std::vector<int16_t>& out);

}  // namespace qm::sound
