// Any bytes as a stream file's sound: walk the chunks, list the sound channels (the same from
// the stream's one walk), decode each channel and encode it as WAV.

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "sound/stream_file.h"
#include "sound/stream_sound.h"
#include "sound/wav_writer.h"
#include "stream/stream_index.h"
#include "tests/fuzz/memory_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const MemoryFile memory({data, size});
  if (!memory.IsOpen()) return 0;
  qm::stream::StreamFile file;
  std::string error;
  if (qm::sound::OpenSoundStream(memory.Path(), file, error)) {
    const auto channels = qm::sound::ListSoundChannels(file);
    // The stream's one walk (through its sparse window) finds the channels a walk of the whole
    // file finds.
    const auto walked = qm::stream::IndexStream(qm::platform::FileHandle::OpenRead(memory.Path()));
    if (!walked) __builtin_trap();
    const auto listed = qm::sound::ListSoundChannels(*walked);
    if (listed.size() != channels.size()) __builtin_trap();
    for (size_t i = 0; i < listed.size(); ++i) {
      const auto &a = listed[i], &b = channels[i];
      if (a.Channel != b.Channel || a.HeaderValid != b.HeaderValid || a.DataBytes != b.DataBytes ||
          a.FirstTime != b.FirstTime) {
        __builtin_trap();
      }
    }
    for (const auto& channel : channels) {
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
