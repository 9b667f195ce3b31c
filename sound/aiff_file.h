#pragma once
// Standalone sound files as 3DO discs carry them: AIFF (signed big-endian PCM) and AIFC (SDX2,
// or uncompressed "NONE"). Only the chunk headers, COMM and the SSND chunk's own header are read
// to describe one; the samples are decoded from the file, a window at a time.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/file_handle.h"
#include "sound/sound_header.h"

namespace qm::sound {

struct AiffFile {
  bool Compressed = false;  // AIFC
  SoundHeader Header;       // codec, rate, channels; SampleCount over all channels
  uint64_t Frames = 0;      // sample frames COMM declares, at most what SSND holds
  uint64_t DataStart = 0;   // first sample byte
  uint64_t DataBytes = 0;   // sample bytes SSND holds
};

// Results of ReadAiff.
inline constexpr int32_t kAiffRead = 0;
inline constexpr int32_t kAiffCannotOpen = 1;
inline constexpr int32_t kAiffNotAiff = 2;      // no FORM AIFF / AIFC header
inline constexpr int32_t kAiffNoCommon = 3;     // no COMM chunk, or one too short
inline constexpr int32_t kAiffNoSound = 4;      // no SSND chunk
inline constexpr int32_t kAiffUnsupported = 5;  // a codec, sample size, rate or channel count
                                                // no 3DO player has
const char* AiffResultText(int32_t code);

// Walks the file's chunks (COMM may come after SSND). kAiffRead, or why not.
int32_t ReadAiff(platform::FileHandle& file, AiffFile& out);

// Every sample, interleaved left, right, decoded through the 3DO's own decoders. False with
// `error` when the file cannot be read.
bool DecodeAiff(platform::FileHandle& file, const AiffFile& aiff, std::vector<int16_t>& samples,
                std::string& error);

}  // namespace qm::sound
