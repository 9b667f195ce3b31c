#pragma once
// The SNDS/SHDR chunk: how a stream's sound on one channel is coded. Everything the decoders
// and the writers need, checked once here so that no later step meets an absurd value.

#include <cstdint>
#include <span>
#include <string>

namespace qm::sound {

using Bytes = std::span<const uint8_t>;

enum class SoundCodec { Pcm8, Pcm16, Sdx2, Cbd2, Adp4 };

struct SoundHeader {
  SoundCodec Codec = SoundCodec::Pcm16;
  uint32_t Rate = 0;         // samples per second per channel
  uint32_t Channels = 0;     // 1 or 2
  uint32_t SampleCount = 0;  // encoded samples over all channels; 0 when the header gives none
};

// The SHDR chunk is 64 bytes; shorter ones are refused.
inline constexpr size_t kSoundHeaderSize = 64;
// Rates outside this range are taken for a damaged header rather than for sound.
inline constexpr uint32_t kMinSoundRate = 1000;
inline constexpr uint32_t kMaxSoundRate = 192000;

// Reads the whole SNDS/SHDR chunk (from its 20-byte common header on). False with `error`
// saying why (an unknown codec, a rate or channel count no 3DO player has, ADP4 in stereo).
bool ParseSoundHeader(Bytes chunk, SoundHeader& out, std::string& error);

// "SDX2", "CBD2", "ADP4", "PCM" (both PCM widths), as `info` names them.
const char* CodecName(SoundCodec codec);
// 8 or 16 for PCM, 16 for the coded formats (their decoded size).
uint32_t CodedBits(SoundCodec codec);

// Sample frames (samples per channel) the header promises, or 0 when it gives no count: its
// count is of samples over all channels (for SDX2 and CBD2 that is also the bytes).
uint64_t HeaderFrames(const SoundHeader& h);

}  // namespace qm::sound
