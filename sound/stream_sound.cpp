#include "sound/stream_sound.h"

#include <algorithm>
#include <map>

#include "sound/sound_decoder.h"

namespace qm::sound {
namespace {

constexpr uint32_t kSsmpHeader = 24;  // common header and the actual sample size

bool IsSound(const StreamChunk& c, const char (&subtype)[5]) {
  return c.Type == stream::ChunkTag("SNDS") && c.Subtype == stream::ChunkTag(subtype);
}

// Bytes of the sample data of an SSMP chunk: its `actual sample size` (the word after its
// sub-type), not the chunk size, since the last chunk of a real stream is padded out to its
// block; never more than the chunk holds.
uint32_t SampleBytes(const StreamChunk& c) {
  if (c.Size < kSsmpHeader) return 0;
  return std::min(c.Word5, c.Size - kSsmpHeader);
}

// What one SNDS chunk adds to the channels found so far; `header` is a sound header chunk's
// first bytes (all of the header).
void AddSoundChunk(const StreamChunk& c, std::span<const uint8_t> header,
                   std::map<uint32_t, SoundChannel>& found) {
  if (IsSound(c, "SHDR") && !found.contains(c.Channel)) {
    SoundChannel& s = found[c.Channel];
    s.Channel = c.Channel;
    s.HeaderValid = ParseSoundHeader(header, s.Header, s.HeaderError);
  } else if (IsSound(c, "SSMP") && found.contains(c.Channel)) {
    SoundChannel& s = found[c.Channel];
    if (!s.FirstTime) s.FirstTime = c.Time;
    s.DataBytes += SampleBytes(c);
  }
}

std::vector<SoundChannel> InChannelOrder(std::map<uint32_t, SoundChannel>& found) {
  std::vector<SoundChannel> list;
  for (auto& [channel, s] : found) list.push_back(std::move(s));
  return list;
}

}  // namespace

std::vector<SoundChannel> ListSoundChannels(const stream::StreamIndex& stream) {
  std::map<uint32_t, SoundChannel> found;
  for (const StreamChunk& c : stream.Chunks.Chunks) {
    if (c.Type == stream::ChunkTag("SNDS")) AddSoundChunk(c, stream.Body(c.Offset, c.Size), found);
  }
  return InChannelOrder(found);
}

std::vector<SoundChannel> ListSoundChannels(stream::StreamFile& file) {
  std::map<uint32_t, SoundChannel> found;
  stream::ChunkWalk walk(file);
  StreamChunk c;
  while (walk.Next(c)) {
    if (c.Type != stream::ChunkTag("SNDS")) continue;
    // A sound header is a few dozen bytes; an SSMP's sample size came with its chunk header.
    const size_t n = IsSound(c, "SHDR") ? std::min<size_t>(c.Size, kSoundHeaderSize) : 0;
    AddSoundChunk(c, file.Peek(c.Offset, n), found);
  }
  return InChannelOrder(found);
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

bool SoundSource::Open(stream::StreamFile&& file, std::optional<uint32_t> channel,
                       std::string& error, const std::vector<SoundChannel>* listed) {
  *this = SoundSource();
  file_ = std::make_unique<stream::StreamFile>(std::move(file));
  const std::vector<SoundChannel> channels = listed ? *listed : ListSoundChannels(*file_);
  channelsFound_ = channels.size();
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
  source_ = *it;
  decoder_.emplace(it->Header);
  walk_.emplace(*file_);
  const uint64_t promised = HeaderFrames(it->Header);
  framesLeft_ = promised > 0 ? promised : UINT64_MAX;
  return true;
}

// The next SSMP chunk of the channel after its sound header: its sample data become the data
// still to decode.
bool SoundSource::NextSoundChunk() {
  StreamChunk c;
  while (walk_->Next(c)) {
    if (c.Channel != source_.Channel) continue;
    started_ = started_ || IsSound(c, "SHDR");
    if (!started_ || !IsSound(c, "SSMP")) continue;
    dataAt_ = uint64_t{c.Offset} + kSsmpHeader;
    dataLeft_ = SampleBytes(c);
    return true;
  }
  return false;
}

// Decodes the sample data in pieces of at most a window: the decoder carries its state from one
// piece to the next as from one chunk to the next, so the pieces give what the whole chunk gives.
bool SoundSource::DecodeNextPiece() {
  std::span<const uint8_t> piece;
  while (piece.empty()) {
    if (dataLeft_ == 0 && !NextSoundChunk()) return false;
    piece = file_->Peek(dataAt_, static_cast<size_t>(std::min<uint64_t>(dataLeft_, SIZE_MAX)));
    // Nothing there: the file shrank under us.
    if (piece.empty()) dataLeft_ = 0;
  }
  ready_.erase(ready_.begin(), ready_.begin() + static_cast<std::ptrdiff_t>(readyAt_));
  readyAt_ = 0;
  decoder_->Decode(piece, ready_);
  dataAt_ += piece.size();
  dataLeft_ -= piece.size();
  return true;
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
      if (!DecodeNextPiece()) break;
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

bool DecodeStreamSound(stream::StreamFile&& file, std::optional<uint32_t> channel, StreamSound& out,
                       std::string& error) {
  SoundSource source;
  if (!source.Open(std::move(file), channel, error)) return false;
  out.Source = source.Source();
  out.Samples.clear();
  out.Samples.reserve(ChannelFrames(out.Source) * out.Source.Header.Channels);
  source.Read(UINT64_MAX, out.Samples);
  return true;
}

}  // namespace qm::sound
