#pragma once
// The sound of a stream file: its SNDS channels, and the samples of one of them decoded chunk by
// chunk as the stream window walks the file.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "sound/sound_decoder.h"
#include "sound/sound_header.h"
#include "stream/chunk_list.h"
#include "stream/stream_file.h"
#include "stream/stream_index.h"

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

// Every channel that has an SNDS/SHDR chunk, in increasing channel order, from the stream's one
// walk: each channel's first sound header and each SSMP chunk's sample size as the walk kept
// them. No sample is read.
std::vector<SoundChannel> ListSoundChannels(const stream::StreamIndex& stream);
// The same found by a walk of the file, keeping no list of its chunks.
std::vector<SoundChannel> ListSoundChannels(stream::StreamFile& file);

// Sample frames the channel holds: the header's count when it gives one and the data hold at
// least that many, else what the data decode to.
uint64_t ChannelFrames(const SoundChannel& c);

// One channel's samples decoded chunk by chunk, in file order, as they are asked for: however long
// the sound, no more than one window of the file and its samples wait here.
class SoundSource {
 public:
  // Picks channel `channel` (default: the lowest with a sound header) of the stream, which it
  // keeps; false with `error` saying why: no sound, no such channel, a refused header.
  // `listed`, when given, are the stream's channels its one walk found: it is not walked for
  // them again.
  bool Open(stream::StreamFile&& file, std::optional<uint32_t> channel, std::string& error,
            const std::vector<SoundChannel>* listed = nullptr);
  const SoundChannel& Source() const { return source_; }
  // Channels with a sound header that Open found (also when it refused the one asked for).
  size_t ChannelsFound() const { return channelsFound_; }
  // Appends up to `frames` sample frames (interleaved) to `out` and returns how many: fewer only
  // at the end, which comes after ChannelFrames(Source()) frames in all.
  uint64_t Read(uint64_t frames, std::vector<int16_t>& out);

 private:
  bool NextSoundChunk();
  bool DecodeNextPiece();

  // On the heap, so that the walk that points to it survives a move of the source.
  std::unique_ptr<stream::StreamFile> file_;
  std::optional<stream::ChunkWalk> walk_;
  SoundChannel source_;
  size_t channelsFound_ = 0;
  std::optional<SoundDecoder> decoder_;
  bool started_ = false;  // its sound header met: SSMP chunks before it are not its sound
  uint64_t dataAt_ = 0;   // the sample data of the current SSMP chunk not yet decoded
  uint64_t dataLeft_ = 0;
  std::vector<int16_t> ready_;  // decoded, not yet read
  size_t readyAt_ = 0;          // the first sample of ready_ not yet read
  uint64_t framesLeft_ = 0;     // frames the header's count still allows
};

struct StreamSound {
  SoundChannel Source;
  std::vector<int16_t> Samples;  // interleaved left, right; trimmed to the header's count
};

// Decodes channel `channel` (default: the lowest with a sound header) whole. False with `error`
// saying why: no sound, no such channel, a refused header.
bool DecodeStreamSound(stream::StreamFile&& file, std::optional<uint32_t> channel, StreamSound& out,
                       std::string& error);

}  // namespace qm::sound
