#include "viewer/wav_file.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "sound/wav_writer.h"

namespace qm::viewer {

WriteResult WriteWavFile(const std::string& target, sound::SoundSource& source) {
  constexpr uint64_t kBlockFrames = 64 * 1024;
  const sound::SoundHeader& h = source.Source().Header;
  const uint64_t frames = sound::ChannelFrames(source.Source());
  OutputFile out(target);
  if (!out.Open()) return {false, out.Error()};
  out.Write(sound::WavHeader(h.Rate, h.Channels, frames * h.Channels * 2));
  std::vector<int16_t> samples;
  std::vector<uint8_t> bytes;
  uint64_t written = 0;
  for (;;) {
    samples.clear();
    const uint64_t n = source.Read(kBlockFrames, samples);
    if (n == 0) break;
    bytes.clear();
    sound::AppendWavSamples(samples, bytes);
    if (!out.Write(bytes)) break;
    written += n;
  }
  // The header gave the count the chunks promise; the data decide.
  if (written != frames && out.Error().empty()) {
    const std::vector<uint8_t> header =
        sound::WavHeader(h.Rate, h.Channels, written * h.Channels * 2);
    if (::pwrite(out.NativeHandle(), header.data(), header.size(), 0) !=
        static_cast<ssize_t>(header.size()))
      out.Fail("cannot write " + target + ": " + std::strerror(errno));
  }
  return out.Commit();
}

}  // namespace qm::viewer
