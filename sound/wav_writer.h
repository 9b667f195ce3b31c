#pragma once
// A 16-bit PCM WAV file in memory: the RIFF header and the samples in WAV's little-endian order.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace qm::sound {

// WAV sizes are 32-bit: sample data beyond this cannot be written as one file.
inline constexpr uint64_t kMaxWavDataBytes = 0xFFFFFFFFull - 36;

inline constexpr size_t kWavHeaderBytes = 44;

// True when `frames` sample frames of `channels` 16-bit samples fit one WAV file.
inline bool FitsOneWav(uint64_t frames, uint32_t channels) {
  return frames <= kMaxWavDataBytes / 2 / channels;
}

// The header of a file of `dataBytes` bytes of samples (at most kMaxWavDataBytes).
std::vector<uint8_t> WavHeader(uint32_t rate, uint32_t channels, uint64_t dataBytes);
// The samples in WAV's order, appended to `out`.
void AppendWavSamples(std::span<const int16_t> samples, std::vector<uint8_t>& out);

// The whole file. Empty when the samples are more than a WAV file can hold.
std::vector<uint8_t> EncodeWav(uint32_t rate, uint32_t channels, std::span<const int16_t> samples);

}  // namespace qm::sound
