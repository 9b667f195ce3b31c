#pragma once
// A 16-bit PCM WAV file in memory: the RIFF header and the samples in WAV's little-endian order.

#include <cstdint>
#include <span>
#include <vector>

namespace qm::sound {

// WAV sizes are 32-bit: sample data beyond this cannot be written as one file.
inline constexpr uint64_t kMaxWavDataBytes = 0xFFFFFFFFull - 36;

// The whole file. Empty when the samples are more than a WAV file can hold.
std::vector<uint8_t> EncodeWav(uint32_t rate, uint32_t channels, std::span<const int16_t> samples);

}  // namespace qm::sound
