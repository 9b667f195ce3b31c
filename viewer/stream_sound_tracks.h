#pragma once
// A stream's sound channels found on its one chunk walk: each channel's SNDS/SHDR header and each
// SSMP chunk's sample size as the walk kept them. No sample is read.

#include <string>
#include <vector>

#include "sound/stream_sound.h"
#include "stream/stream_index.h"
#include "viewer/file_facts.h"

namespace qm::viewer {

// Every channel with a sound header, in increasing channel order, as sound::ListSoundChannels
// gives them from the whole file.
std::vector<sound::SoundChannel> ListStreamSound(const stream::StreamIndex& stream);

// The usable channels as sound tracks, the lowest first.
std::vector<SoundTrackFacts> SoundTracks(const std::vector<sound::SoundChannel>& channels);

// "SDX2, 22050 Hz, mono": the sound as `info` and the status line name it.
std::string SoundPhrase(const SoundTrackFacts& t);

// The line of `info` for a stream of sound only: the first track, and of how many channels.
std::string DescribeSoundOnly(const SoundTrackFacts& t, size_t channels);

}  // namespace qm::viewer
