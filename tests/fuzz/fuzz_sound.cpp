// Any bytes as a stream file's sound: walk the chunks, list the sound channels, decode each
// channel and encode it as WAV.

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "sound/stream_file.h"
#include "sound/stream_sound.h"
#include "sound/wav_writer.h"
#include "tests/fuzz/memory_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const MemoryFile memory({data, size});
  if (!memory.IsOpen()) return 0;
  qm::stream::StreamFile file;
  std::string error;
  if (qm::sound::OpenSoundStream(memory.Path(), file, error)) {
    for (const auto& channel : qm::sound::ListSoundChannels(file)) {
      qm::stream::StreamFile again;
      qm::sound::StreamSound sound;
      if (qm::sound::OpenSoundStream(memory.Path(), again, error) &&
          qm::sound::DecodeStreamSound(std::move(again), channel.Channel, sound, error)) {
        qm::sound::EncodeWav(sound.Source.Header.Rate, sound.Source.Header.Channels, sound.Samples);
      }
    }
  }
  return 0;
}
