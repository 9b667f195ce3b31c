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

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const int fd = memfd_create("sound", MFD_CLOEXEC);
  if (fd < 0) return 0;
  size_t done = 0;
  while (done < size) {
    const ssize_t n = write(fd, data + done, size - done);
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  qm::sound::StreamFile file;
  std::string error;
  if (qm::sound::LoadStreamFile("/proc/self/fd/" + std::to_string(fd), file, error)) {
    for (const auto& channel : qm::sound::ListSoundChannels(file.Bytes, file.Chunks)) {
      qm::sound::StreamSound sound;
      if (qm::sound::DecodeStreamSound(file.Bytes, file.Chunks, channel.Channel, sound, error)) {
        qm::sound::EncodeWav(sound.Source.Header.Rate, sound.Source.Header.Channels, sound.Samples);
      }
    }
  }
  close(fd);
  return 0;
}
