/*
 * Turns a raw header chunk into checked values for the decoders. The size test comes first, since
 * the fields are then read at fixed offsets; rate, channels and codec are tested next, and the
 * first failure ends the parse with its message. The result is collected in a local and copied out
 * only at the end, so a failed parse leaves `out` as it was.
 */
#include "sound/sound_header.h"

#include "platform/be_bytes.h"

namespace qm::sound {
namespace {

bool TagIs(Bytes chunk, size_t at, const char (&tag)[5]) {
  for (size_t i = 0; i < 4; ++i) {
    if (platform::ByteAt(chunk, at + i) != static_cast<uint8_t>(tag[i])) return false;
  }
  return true;
}

std::string TagText(Bytes chunk, size_t at) {
  std::string s;
  for (size_t i = 0; i < 4; ++i) {
    const uint8_t c = platform::ByteAt(chunk, at + i);
    // Unprintable bytes become '?', so the error message stays plain ASCII.
    s += (c >= 0x20 && c < 0x7F) ? static_cast<char>(c) : '?';
  }
  return s;
}

// Uncompressed sound names no codec: the word is 0, or "NONE" in some tools' output.
bool IsUncompressed(Bytes chunk) {
  return platform::Be32(chunk, 0x34) == 0 || TagIs(chunk, 0x34, "NONE") ||
         TagIs(chunk, 0x34, "none");
}

bool PickCodec(Bytes chunk, uint32_t bits, SoundCodec& codec, std::string& error) {
  if (IsUncompressed(chunk)) {
    // The bit width matters only here; the named codecs below ignore it.
    if (bits != 8 && bits != 16) {
      error =
          "uncompressed sound of " + std::to_string(bits) + " bits per sample (8 or 16 expected)";
      return false;
    }
    codec = bits == 8 ? SoundCodec::Pcm8 : SoundCodec::Pcm16;
    return true;
  }
  if (TagIs(chunk, 0x34, "SDX2"))
    codec = SoundCodec::Sdx2;
  else if (TagIs(chunk, 0x34, "CBD2"))
    codec = SoundCodec::Cbd2;
  else if (TagIs(chunk, 0x34, "ADP4"))
    codec = SoundCodec::Adp4;
  else {
    error = "unknown sound compression '" + TagText(chunk, 0x34) + "'";
    return false;
  }
  return true;
}

}  // namespace

bool ParseSoundHeader(Bytes chunk, SoundHeader& out, std::string& error) {
  if (chunk.size() < kSoundHeaderSize) {
    error = "sound header of " + std::to_string(chunk.size()) + " bytes (64 expected)";
    return false;
  }
  SoundHeader h;
  const auto bits = platform::Be32(chunk, 0x28);
  h.Rate = platform::Be32(chunk, 0x2C);
  h.Channels = platform::Be32(chunk, 0x30);
  h.SampleCount = platform::Be32(chunk, 0x3C);
  if (h.Rate < kMinSoundRate || h.Rate > kMaxSoundRate) {
    error = "sound rate of " + std::to_string(h.Rate) + " Hz";
    return false;
  }
  // The decoder state has room for two channels, and HeaderFrames divides by this count.
  if (h.Channels != 1 && h.Channels != 2) {
    error = "sound of " + std::to_string(h.Channels) + " channels (1 or 2 expected)";
    return false;
  }
  if (!PickCodec(chunk, bits, h.Codec, error)) return false;
  // The 3DO's ADPCM player is mono only; a stereo ADP4 header has no known interleave.
  if (h.Codec == SoundCodec::Adp4 && h.Channels != 1) {
    error = "ADP4 sound in stereo (the format is mono only)";
    return false;
  }
  out = h;
  return true;
}

const char* CodecName(SoundCodec codec) {
  switch (codec) {
    case SoundCodec::Sdx2: return "SDX2";
    case SoundCodec::Cbd2: return "CBD2";
    case SoundCodec::Adp4: return "ADP4";
    case SoundCodec::Pcm8:
    case SoundCodec::Pcm16: return "PCM";
  }
  return "PCM";
}

uint32_t CodedBits(SoundCodec codec) { return codec == SoundCodec::Pcm8 ? 8 : 16; }

// Needs a header that passed the parse, since Channels is 0 by default. 88200 samples in stereo
// give 44100 frames; an odd stereo count rounds down.
uint64_t HeaderFrames(const SoundHeader& h) { return h.SampleCount / h.Channels; }

}  // namespace qm::sound
