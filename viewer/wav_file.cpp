/*
 * Writes a track as WAV block by block: a header built from the expected frame count, then the
 * samples, then a corrected header if the count read differs.
 */
#include "viewer/wav_file.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "sound/wav_writer.h"

namespace qm::viewer {

WriteResult WriteWavFile(const std::string& target, const SoundTrackFacts& track,
                         SoundBlocks& source) {
  constexpr uint64_t kBlockFrames = 64 * 1024;
  const uint32_t rate = track.rate, channels = track.channels;
  const uint64_t frames = track.samples;
  OutputFile out(target);
  if (!out.Open()) return {false, out.Error()};
  // Two bytes a sample: 1000 stereo frames make 4000 data bytes.
  out.Write(sound::WavHeader(rate, channels, frames * channels * 2));
  std::vector<int16_t> samples;
  std::vector<uint8_t> bytes;
  uint64_t written = 0;
  for (;;) {
    samples.clear();
    const uint64_t n = source.Read(kBlockFrames, samples);
    if (n == 0) break;
    bytes.clear();
    sound::AppendWavSamples(samples, bytes);
    // A failed write leaves the loop before its block is counted in `written`.
    if (!out.Write(bytes)) break;
    written += n;
  }
  // The header gave the count the chunks promise; the data decide.
  if (written != frames && out.Error().empty()) {
    // Written at offset 0 over the first header, so the sizes match the frames that came, e.g. 900
    // where 1000 were expected.
    const std::vector<uint8_t> header = sound::WavHeader(rate, channels, written * channels * 2);
    if (::pwrite(out.NativeHandle(), header.data(), header.size(), 0) !=
        static_cast<ssize_t>(header.size()))
      out.Fail("cannot write " + target + ": " + std::strerror(errno));
  }
  return out.Commit();
}

}  // namespace qm::viewer
