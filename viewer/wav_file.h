#pragma once
// A stream's sound as a WAV file written while it is decoded: memory holds one block of samples
// however long the sound, and the file takes its name only once every sample is in it.

#include <string>

#include "sound/stream_sound.h"
#include "viewer/output_file.h"

namespace qm::viewer {

// Every sample `source` still gives, as a 16-bit PCM WAV file at its rate and channel count.
// The caller has checked that they fit one WAV file (sound::FitsOneWav).
WriteResult WriteWavFile(const std::string& target, sound::SoundSource& source);

}  // namespace qm::viewer
