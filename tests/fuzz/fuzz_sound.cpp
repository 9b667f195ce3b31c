// Any bytes as a stream file's sound: list the chunks and sound channels, decode each channel
// and encode it as WAV.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "sound/stream_chunks.h"
#include "sound/stream_sound.h"
#include "sound/wav_writer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> file(data, size);
  const auto chunks = qm::sound::ListStreamChunks(file);
  for (const auto& channel : qm::sound::ListSoundChannels(file, chunks)) {
    qm::sound::StreamSound sound;
    std::string error;
    if (qm::sound::DecodeStreamSound(file, chunks, channel.Channel, sound, error)) {
      qm::sound::EncodeWav(sound.Source.Header.Rate, sound.Source.Header.Channels, sound.Samples);
    }
  }
  return 0;
}
