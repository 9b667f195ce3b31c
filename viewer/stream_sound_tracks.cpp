/*
 * Turns a stream's list of sound channels into track facts, then words those facts for display.
 * DescribeSoundOnly builds its line around SoundPhrase.
 */
#include "viewer/stream_sound_tracks.h"

#include <cstdio>

namespace qm::viewer {

std::vector<SoundTrackFacts> SoundTracks(const std::vector<sound::SoundChannel>& channels) {
  std::vector<SoundTrackFacts> tracks;
  for (const sound::SoundChannel& c : channels) {
    // A channel without a valid header gives no track, so the result can be shorter than the
    // input, or empty.
    if (!c.HeaderValid) continue;
    // The stream clock runs at 240 Hz.
    const double startMs = c.FirstTime.value_or(0) * 1000.0 / 240;
    // A FirstTime of 120 ticks gives a start of 500 ms; without one the start is 0.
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
  // ReadSoundOnly passes the size of the whole channel list, so this count includes channels whose
  // header is not valid.
  if (channels > 1) d += " (of " + std::to_string(channels) + " sound channels)";
  return d;
}

}  // namespace qm::viewer
