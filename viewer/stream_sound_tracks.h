#pragma once
// A stream's sound channels (sound::ListSoundChannels) as the facts of its sound tracks, and the
// words `info` and the status line say of them.

#include <string>
#include <vector>

#include "sound/stream_sound.h"
#include "viewer/file_facts.h"

namespace qm::viewer {

// The usable channels as sound tracks, the lowest first.
std::vector<SoundTrackFacts> SoundTracks(const std::vector<sound::SoundChannel>& channels);

// "SDX2, 22050 Hz, mono": the sound as `info` and the status line name it.
std::string SoundPhrase(const SoundTrackFacts& t);

// The line of `info` for a stream of sound only: the first track, and of how many channels.
std::string DescribeSoundOnly(const SoundTrackFacts& t, size_t channels);

}  // namespace qm::viewer
