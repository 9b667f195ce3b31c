#pragma once
// A stream's sound channels found on its one chunk walk: each SNDS/SHDR header read through the
// stream window, each SSMP chunk's sample size from its own header. No sample is read.

#include <string>
#include <vector>

#include "sound/stream_sound.h"
#include "stream/chunk_list.h"
#include "stream/stream_file.h"
#include "viewer/file_facts.h"

namespace qm::viewer {

// Every channel with a sound header, in increasing channel order, as sound::ListSoundChannels
// gives them from the whole file.
std::vector<sound::SoundChannel> ListStreamSound(stream::StreamFile& file,
                                                 const std::vector<stream::StreamChunk>& chunks);

// The usable channels as sound tracks, the lowest first.
std::vector<SoundTrackFacts> SoundTracks(const std::vector<sound::SoundChannel>& channels);

// "SDX2, 22050 Hz, mono": the sound as `info` and the status line name it.
std::string SoundPhrase(const SoundTrackFacts& t);

// The line of `info` for a stream of sound only: the first track, and of how many channels.
std::string DescribeSoundOnly(const SoundTrackFacts& t, size_t channels);

}  // namespace qm::viewer
