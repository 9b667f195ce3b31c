// How time and memory grow with the length of the sound, printed as ratios (a growth that is
// linear in time and flat in memory is the target; the machine is shared, so each figure is the
// best of a few rounds):
// - the video writer with sound that goes on long after the last picture: 2 and 8 minutes of
//   22 050 Hz mono, written as `video` writes what follows the last picture; target: time ratio
//   near 4 (it was near 16 when the waiting sound was erased from its front frame by frame);
// - `quillmoor-cli audio` of 2 and 8 minutes of 44 100 Hz stereo SDX2: peak memory beyond the
//   stream file itself, which the command still reads whole; target: ratio near 1 (the samples
//   and the WAV are no longer held whole).

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "export/video_writer.h"
#include "tests/sound/sound_fixtures.h"
#include "tools/stream/stream_builder.h"

namespace {

namespace fs = std::filesystem;
using qm::sound::ByteVector;

double VideoSoundSeconds(const std::string& target, double minutes) {
  constexpr uint32_t kRate = 22050;
  qm::exporter::VideoSpec layout;
  layout.Width = layout.Height = 16;
  layout.HasSound = true;
  layout.Rate = kRate;
  layout.Channels = 1;
  const auto frames = static_cast<size_t>(minutes * 60 * kRate);
  std::vector<int16_t> block(64 * 1024);
  for (size_t i = 0; i < block.size(); ++i) block[i] = static_cast<int16_t>((i * 37) % 2000 - 1000);
  const auto t0 = std::chrono::steady_clock::now();
  qm::exporter::VideoWriter w;
  bool ok = w.Open(target, layout) && w.WriteFrame(std::vector<uint32_t>(256, 0x102030), 0, 80);
  for (size_t done = 0; ok && done < frames; done += block.size())
    ok = w.WriteSound(std::span(block).first(std::min(block.size(), frames - done)));
  ok = ok && w.Finish();
  const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  if (!ok) std::fprintf(stderr, "video writer failed: %s\n", w.Error().c_str());
  return s;
}

// A stereo SDX2 stream of `minutes` of sound in 16 KB SSMP chunks.
std::string SoundStream(const std::string& dir, int minutes) {
  constexpr uint32_t kRate = 44100;
  const size_t bytes = static_cast<size_t>(minutes) * 60 * kRate * 2;
  qm::sound::testing::TimedStream s;
  s.SoundHeader(0, kRate, 2, 16, "SDX2", static_cast<uint32_t>(bytes));
  ByteVector chunk(16384);
  for (size_t i = 0; i < chunk.size(); ++i) chunk[i] = static_cast<uint8_t>(i * 131 + (i >> 7));
  for (size_t at = 0; at < bytes; at += chunk.size())
    s.Samples(0, static_cast<uint32_t>(1 + at / 2 * 240 / kRate), chunk);
  const std::string path = dir + "/sound" + std::to_string(minutes) + ".str";
  qm::streamgen::WriteBytesToFile(path, s.Bytes());
  return path;
}

// Peak resident memory of `audio` on the stream, in MB.
double AudioPeakMb(const std::string& stream) {
  std::fflush(stdout);
  const pid_t pid = ::fork();
  if (pid == 0) {
    const std::string out = stream + ".wav";
    ::execl(QM_CLI_PATH, QM_CLI_PATH, "audio", "-o", out.c_str(), stream.c_str(), nullptr);
    ::_exit(127);
  }
  int status = 0;
  struct rusage use {};
  ::wait4(pid, &status, 0, &use);
  return static_cast<double>(use.ru_maxrss) / 1024;
}

}  // namespace

int main() {
  const fs::path dir =
      fs::temp_directory_path() / ("qm-bench-growth-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  double shortest[2] = {1e30, 1e30};
  for (int round = 0; round < 3; ++round) {
    shortest[0] = std::min(shortest[0], VideoSoundSeconds((dir / "a.mkv").string(), 2));
    shortest[1] = std::min(shortest[1], VideoSoundSeconds((dir / "b.mkv").string(), 8));
  }
  std::printf(
      "video sound after the last picture: 2 min %.2f s, 8 min %.2f s, ratio %.2f "
      "(target near 4, linear)\n",
      shortest[0], shortest[1], shortest[1] / shortest[0]);

  double beyond[2] = {};
  const int minutes[2] = {2, 8};
  for (int k = 0; k < 2; ++k) {
    const std::string stream = SoundStream(dir.string(), minutes[k]);
    const double fileMb = static_cast<double>(fs::file_size(stream)) / (1 << 20);
    double peak = 1e30;
    for (int round = 0; round < 3; ++round) peak = std::min(peak, AudioPeakMb(stream));
    beyond[k] = peak - fileMb;
    std::printf(
        "audio of %d min: stream %.0f MB, WAV %.0f MB, peak memory %.0f MB, beyond the "
        "stream %.0f MB\n",
        minutes[k], fileMb, static_cast<double>(fs::file_size(stream + ".wav")) / (1 << 20), peak,
        beyond[k]);
    fs::remove(stream);
    fs::remove(stream + ".wav");
  }
  std::printf("audio peak memory beyond the stream, 8 min / 2 min: %.2f (target near 1, bounded)\n",
              beyond[1] / beyond[0]);
  fs::remove_all(dir);
  return 0;
}
