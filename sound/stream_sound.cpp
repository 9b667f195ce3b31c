#include "sound/stream_sound.h"

#include <algorithm>
#include <map>

#include "platform/be_bytes.h"
#include "sound/sound_decoder.h"

namespace qm::sound {
namespace {

constexpr uint32_t kSsmpHeader = 24;  // common header and the actual sample size

bool IsSound(const StreamChunk& c, const char (&subtype)[5]) {
  return c.Type == stream::ChunkTag("SNDS") && c.Subtype == stream::ChunkTag(subtype);
}

// The sample data of an SSMP chunk: its `actual sample size` bytes, not the chunk size, since
// the last chunk of a real stream is padded out to its block; never more than the chunk holds.
std::span<const uint8_t> SampleData(std::span<const uint8_t> file, const StreamChunk& c) {
  if (c.Size < kSsmpHeader) return {};
  const auto chunk = file.subspan(c.Offset, c.Size);
  const auto actual = platform::Be32(chunk, 20);
  return chunk.subspan(kSsmpHeader, std::min(actual, c.Size - kSsmpHeader));
}

}  // namespace

std::vector<SoundChannel> ListSoundChannels(std::span<const uint8_t> file,
                                            const std::vector<StreamChunk>& chunks) {
  std::map<uint32_t, SoundChannel> found;
  for (const StreamChunk& c : chunks) {
    if (IsSound(c, "SHDR") && !found.contains(c.Channel)) {
      SoundChannel& s = found[c.Channel];
      s.Channel = c.Channel;
      s.HeaderValid = ParseSoundHeader(file.subspan(c.Offset, c.Size), s.Header, s.HeaderError);
    } else if (IsSound(c, "SSMP") && found.contains(c.Channel)) {
      SoundChannel& s = found[c.Channel];
      if (!s.FirstTime) s.FirstTime = c.Time;
      s.DataBytes += SampleData(file, c).size();
    }
  }
  std::vector<SoundChannel> list;
  for (auto& [channel, s] : found) list.push_back(std::move(s));
  return list;
}

uint64_t ChannelFrames(const SoundChannel& c) {
  if (!c.HeaderValid) return 0;
  const SoundHeader& h = c.Header;
  uint64_t samples = c.DataBytes;
  if (h.Codec == SoundCodec::Adp4) samples = c.DataBytes * 2;
  if (h.Codec == SoundCodec::Pcm16) samples = c.DataBytes / 2;
  const uint64_t decoded = samples / h.Channels;
  const uint64_t promised = HeaderFrames(h);
  return promised > 0 ? std::min(promised, decoded) : decoded;
}

bool SoundSource::Open(std::span<const uint8_t> file, const std::vector<StreamChunk>& chunks,
                       std::optional<uint32_t> channel, std::string& error) {
  const std::vector<SoundChannel> channels = ListSoundChannels(file, chunks);
  if (channels.empty()) {
    error = "no sound (no SNDS sound header)";
    return false;
  }
  auto it = channels.begin();
  if (channel) {
    it = std::find_if(channels.begin(), channels.end(),
                      [&](const SoundChannel& s) { return s.Channel == *channel; });
    if (it == channels.end()) {
      error = "no sound header on channel " + std::to_string(*channel);
      return false;
    }
  }
  if (!it->HeaderValid) {
    error = "sound channel " + std::to_string(it->Channel) + ": " + it->HeaderError;
    return false;
  }
  *this = SoundSource();
  file_ = file;
  chunks_ = &chunks;
  source_ = *it;
  decoder_.emplace(it->Header);
  const uint64_t promised = HeaderFrames(it->Header);
  framesLeft_ = promised > 0 ? promised : UINT64_MAX;
  return true;
}

bool SoundSource::DecodeNextChunk() {
  for (; next_ < chunks_->size(); ++next_) {
    const StreamChunk& c = (*chunks_)[next_];
    if (c.Channel != source_.Channel) continue;
    started_ = started_ || IsSound(c, "SHDR");
    if (!started_ || !IsSound(c, "SSMP")) continue;
    ready_.erase(ready_.begin(), ready_.begin() + static_cast<std::ptrdiff_t>(readyAt_));
    readyAt_ = 0;
    decoder_->Decode(SampleData(file_, c), ready_);
    ++next_;
    return true;
  }
  return false;
}

uint64_t SoundSource::Read(uint64_t frames, std::vector<int16_t>& out) {
  if (!decoder_) return 0;
  const uint32_t channels = source_.Header.Channels;
  frames = std::min(frames, framesLeft_);
  uint64_t done = 0;
  while (done < frames) {
    // Only whole frames leave: a stereo stream cut inside a frame keeps the frames before it.
    const uint64_t whole = (ready_.size() - readyAt_) / channels;
    if (whole == 0) {
      if (!DecodeNextChunk()) break;
      continue;
    }
    const uint64_t take = std::min(whole, frames - done);
    const auto from = ready_.begin() + static_cast<std::ptrdiff_t>(readyAt_);
    out.insert(out.end(), from, from + static_cast<std::ptrdiff_t>(take * channels));
    readyAt_ += take * channels;
    done += take;
  }
  framesLeft_ -= done;
  return done;
}

bool DecodeStreamSound(std::span<const uint8_t> file, const std::vector<StreamChunk>& chunks,
                       std::optional<uint32_t> channel, StreamSound& out, std::string& error) {
  SoundSource source;
  if (!source.Open(file, chunks, channel, error)) return false;
  out.Source = source.Source();
  out.Samples.clear();
  out.Samples.reserve(ChannelFrames(out.Source) * out.Source.Header.Channels);
  source.Read(UINT64_MAX, out.Samples);
  return true;
}

}  // namespace qm::sound
