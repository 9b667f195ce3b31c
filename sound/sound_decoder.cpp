/*
 * Routes coded bytes to the codec the header names; state_ goes along for those formats that carry
 * something from one call to the next.
 */
#include "sound/sound_decoder.h"

namespace qm::sound {

void SoundDecoder::Decode(Bytes data, std::vector<int16_t>& out) {
  switch (header_.Codec) {
    case SoundCodec::Sdx2:
      DecodeDeltaExact(Sdx2Steps(), header_.Channels, data, state_, out);
      break;
    case SoundCodec::Cbd2:
      DecodeDeltaExact(Cbd2Steps(), header_.Channels, data, state_, out);
      break;
    case SoundCodec::Adp4: DecodeAdp4(data, state_, out); break;
    case SoundCodec::Pcm8: DecodePcm8(data, out); break;
    case SoundCodec::Pcm16: DecodePcm16(data, state_, out); break;
  }
}

size_t SoundDecoder::MaxSamples(size_t bytes) const {
  switch (header_.Codec) {
    case SoundCodec::Adp4: return bytes * 2;
    // The extra one allows for a byte held over from the last call: 3 bytes behind it complete 2
    // samples.
    case SoundCodec::Pcm16: return bytes / 2 + 1;
    default: return bytes;
  }
}

}  // namespace qm::sound
