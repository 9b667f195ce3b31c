#pragma once
// The sound of a stream file: its SNDS channels, and all the samples of one of them decoded.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "sound/sound_decoder.h"
#include "sound/sound_header.h"
#include "stream/chunk_list.h"

namespace qm::sound {

using stream::StreamChunk;

struct SoundChannel {
  uint32_t Channel = 0;  // the logical channel of its SNDS chunks
  SoundHeader Header;
  bool HeaderValid = false;
  std::string HeaderError;            // why the header was refused, when it was
  uint64_t DataBytes = 0;             // sample data over all its SSMP chunks (actual sizes)
  std::optional<uint32_t> FirstTime;  // ticks of its first SSMP
};

// Every channel that has an SNDS/SHDR chunk, in increasing channel order. `chunks` is the list
// of the same file's chunks.
std::vector<SoundChannel> ListSoundChannels(std::span<const uint8_t> file,
                                            const std::vector<StreamChunk>& chunks);

// Sample frames the channel holds: the header's count when it gives one and the data hold at
// least that many, else what the data decode to.
uint64_t ChannelFrames(const SoundChannel& c);

// One channel's samples decoded chunk by chunk, in file order, as they are asked for: however long
// the sound, no more than one chunk's samples wait here.
class SoundSource {
 public:
  // Picks channel `channel` (default: the lowest with a sound header); false with `error` saying
  // why: no sound, no such channel, a refused header. `file` and `chunks` must outlive this.
  bool Open(std::span<const uint8_t> file, const std::vector<StreamChunk>& chunks,
            std::optional<uint32_t> channel, std::string& error);
  const SoundChannel& Source() const { return source_; }
  // Appends up to `frames` sample frames (interleaved) to `out` and returns how many: fewer only
  // at the end, which comes after ChannelFrames(Source()) frames in all.
  uint64_t Read(uint64_t frames, std::vector<int16_t>& out);

 private:
  bool DecodeNextChunk();

  std::span<const uint8_t> file_;
  const std::vector<StreamChunk>* chunks_ = nullptr;
  SoundChannel source_;
  std::optional<SoundDecoder> decoder_;
  size_t next_ = 0;             // the next chunk to look at
  bool started_ = false;        // its sound header met: SSMP chunks before it are not its sound
  std::vector<int16_t> ready_;  // decoded, not yet read
  size_t readyAt_ = 0;          // the first sample of ready_ not yet read
  uint64_t framesLeft_ = 0;     // frames the header's count still allows
};

struct StreamSound {
  SoundChannel Source;
  std::vector<int16_t> Samples;  // interleaved left, right; trimmed to the header's count
};

// Decodes channel `channel` (default: the lowest with a sound header). False with `error`
// saying why: no sound, no such channel, a refused header.
bool DecodeStreamSound(std::span<const uint8_t> file, const std::vector<StreamChunk>& chunks,
                       std::optional<uint32_t> channel, StreamSound& out, std::string& error);

}  // namespace qm::sound
