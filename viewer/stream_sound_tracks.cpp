#include "viewer/stream_sound_tracks.h"

#include <algorithm>
#include <cstdio>
#include <map>

namespace qm::viewer {
namespace {

using stream::ChunkTag;
using stream::StreamChunk;

// The walk keeps as much of a sound header as its reader takes.
static_assert(stream::StreamIndex::kBodyBytes >= sound::kSoundHeaderSize);

// An SSMP chunk: the common header, then the actual sample size in bytes.
constexpr uint32_t kSsmpHeader = 24;

bool IsSound(const StreamChunk& c, uint32_t subtype) {
  return c.Type == ChunkTag("SNDS") && c.Subtype == subtype;
}

// The sample bytes of an SSMP chunk: its actual sample size, never more than the chunk holds
// (the last chunk of a real stream is padded out to its block).
uint64_t SampleBytes(const StreamChunk& c) {
  if (c.Size < kSsmpHeader) return 0;
  return std::min(c.Word5, c.Size - kSsmpHeader);
}

}  // namespace

std::vector<sound::SoundChannel> ListStreamSound(const stream::StreamIndex& stream) {
  std::map<uint32_t, sound::SoundChannel> found;
  for (const StreamChunk& c : stream.Chunks.Chunks) {
    if (IsSound(c, ChunkTag("SHDR")) && !found.contains(c.Channel)) {
      sound::SoundChannel& s = found[c.Channel];
      s.Channel = c.Channel;
      s.HeaderValid =
          sound::ParseSoundHeader(stream.Body(c.Offset, c.Size), s.Header, s.HeaderError);
    } else if (IsSound(c, ChunkTag("SSMP")) && found.contains(c.Channel)) {
      sound::SoundChannel& s = found[c.Channel];
      if (!s.FirstTime) s.FirstTime = c.Time;
      s.DataBytes += SampleBytes(c);
    }
  }
  std::vector<sound::SoundChannel> list;
  for (auto& [channel, s] : found) list.push_back(std::move(s));
  return list;
}

std::vector<SoundTrackFacts> SoundTracks(const std::vector<sound::SoundChannel>& channels) {
  std::vector<SoundTrackFacts> tracks;
  for (const sound::SoundChannel& c : channels) {
    if (!c.HeaderValid) continue;
    // The stream clock runs at 240 Hz.
    const double startMs = c.FirstTime.value_or(0) * 1000.0 / 240;
    tracks.push_back({c.Channel, sound::CodecName(c.Header.Codec), c.Header.Rate, c.Header.Channels,
                      sound::ChannelFrames(c), startMs});
  }
  return tracks;
}

std::string SoundPhrase(const SoundTrackFacts& t) {
  return t.codec + ", " + std::to_string(t.rate) + " Hz, " + (t.channels == 1 ? "mono" : "stereo");
}

std::string DescribeSoundOnly(const SoundTrackFacts& t, size_t channels) {
  char length[64];
  std::snprintf(length, sizeof length, " samples (%.2f s) on channel ",
                static_cast<double>(t.samples) / t.rate);
  std::string d = "stream of sound only: " + SoundPhrase(t) + ", " + std::to_string(t.samples) +
                  length + std::to_string(t.channel);
  if (channels > 1) d += " (of " + std::to_string(channels) + " sound channels)";
  return d;
}

}  // namespace qm::viewer
