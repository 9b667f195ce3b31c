#pragma once
// A sound track as a WAV file written while it is decoded: memory holds one block of samples
// however long the sound, and the file takes its name only once every sample is in it.

#include <string>

#include "viewer/file_reading.h"
#include "viewer/output_file.h"

namespace qm::viewer {

// Every sample `samples` still gives, as a 16-bit PCM WAV file at the track's rate and channel
// count. The caller has checked that the track fits one WAV file (sound::FitsOneWav).
WriteResult WriteWavFile(const std::string& target, const SoundTrackFacts& track,
                         SoundBlocks& samples);

}  // namespace qm::viewer
