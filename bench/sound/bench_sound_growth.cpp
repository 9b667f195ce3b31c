// How time and memory grow with the length of the sound, printed as ratios (a growth that is
// linear in time and flat in memory is the target; the machine is shared, so each time is the
// best of a few rounds):
// - the video writer with sound that goes on long after the last picture: 2 and 8 minutes of
//   22 050 Hz mono, written as `video` writes what follows the last picture; target: time ratio
//   near 4 (it was near 16 when the waiting sound was erased from its front frame by frame);
// - `quillmoor-cli audio` and `video` of a stream with a short film and 5, 20 and 60 minutes of
//   44 100 Hz stereo SDX2 (about 26, 106 and 318 MB): peak memory of the command; target: the
//   same for every length (ratio near 1), since the stream is read a window at a time and the
//   sound decoded and written a block at a time (it was the whole stream file plus a constant).
//
// `bench_sound_growth [QUILLMOOR-CLI]` measures another build of the command line tool (its
// video helper where that build keeps it), to compare before and after.

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/child_run.h"
#include "export/video_writer.h"
#include "tests/sound/sound_fixtures.h"
#include "tools/stream/cinepak_frame_builder.h"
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

// A stream of a 4-frame 16 x 16 grey film and `minutes` of stereo SDX2 sound in SSMP chunks that
// fill their 32 KB blocks, as a real stream lays them out; written a block at a time.
std::string SoundStream(const std::string& dir, int minutes) {
  constexpr uint32_t kRate = 44100, kBlock = 32768;
  constexpr size_t kChunkData = kBlock - 24;  // one SSMP chunk fills its block
  const size_t bytes = static_cast<size_t>(minutes) * 60 * kRate * 2;
  qm::sound::testing::TimedStream head(kBlock);
  ByteVector fhdr;
  for (uint32_t v : {0u, 0x63766964u, 16u, 16u, 30u, 4u}) qm::streamgen::PutBE32(fhdr, v);
  head.Chunk("FILM", "FHDR", 0, 0, fhdr);
  head.SoundHeader(0, kRate, 2, 16, "SDX2", static_cast<uint32_t>(bytes / 2));
  for (uint32_t k = 0; k < 4; ++k) {
    qm::streamgen::CinepakFrameBuilder frame(16, 16, 1);
    frame.Strip(0, 0, 16, 16);
    frame.Chunk(0x2600, qm::streamgen::GreyEntry(40 * k, 40 * k, 40 * k, 40 * k));
    frame.Chunk(0x3200, ByteVector(16, 0));
    ByteVector body;
    qm::streamgen::PutBE32(body, 8);
    qm::streamgen::PutBE32(body, static_cast<uint32_t>(frame.Bytes().size() + 8));
    qm::streamgen::PutBytes(body, frame.Bytes());
    head.Chunk("FILM", "FRME", 8 * k, 0, body);
  }
  head.EndBlock();
  const std::string path = dir + "/sound" + std::to_string(minutes) + ".str";
  std::FILE* f = std::fopen(path.c_str(), "wb");
  bool ok = f && std::fwrite(head.Bytes().data(), 1, head.Bytes().size(), f) == head.Bytes().size();
  ByteVector data(kChunkData);
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(i * 131 + (i >> 7));
  for (size_t at = 0; ok && at < bytes; at += kChunkData) {
    qm::sound::testing::TimedStream block(kBlock, false);
    data.resize(std::min(kChunkData, bytes - at));
    block.Samples(0, static_cast<uint32_t>(1 + at / 2 * 240 / kRate), data).EndBlock();
    ok = std::fwrite(block.Bytes().data(), 1, block.Bytes().size(), f) == block.Bytes().size();
  }
  if (f) ok = std::fclose(f) == 0 && ok;
  if (!ok) std::fprintf(stderr, "cannot write %s\n", path.c_str());
  return path;
}

// Peak resident memory of the command, in MB, and its wall-clock seconds.
struct Run {
  double peakMb = 0, seconds = 0;
};

Run RunCli(const char* cli, const char* command, const std::string& out,
           const std::string& stream) {
  const qm::bench::ChildRun run = qm::bench::RunChild({cli, command, "-o", out, stream}, true);
  if (!run.Ok()) std::fprintf(stderr, "%s %s failed\n", command, stream.c_str());
  return {static_cast<double>(run.maxRssKb) / 1024, run.seconds};
}

double Mb(const std::string& path) { return static_cast<double>(fs::file_size(path)) / (1 << 20); }

}  // namespace

int main(int argc, char** argv) {
  const fs::path dir =
      fs::temp_directory_path() / ("qm-bench-growth-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  // The commands first: a child's peak counts what it was forked from, so the benchmark's own
  // peak, printed, is kept small until they have run.
  const char* cli = argc > 1 ? argv[1] : QM_CLI_PATH;
  struct rusage self {};
  ::getrusage(RUSAGE_SELF, &self);
  std::printf("the benchmark's own peak memory before the commands: %.0f MB\n",
              static_cast<double>(self.ru_maxrss) / 1024);
  const int minutes[3] = {5, 20, 60};
  Run audio[3], video[3];
  for (int k = 0; k < 3; ++k) {
    const std::string stream = SoundStream(dir.string(), minutes[k]);
    audio[k] = RunCli(cli, "audio", stream + ".wav", stream);
    video[k] = RunCli(cli, "video", stream + ".mkv", stream);
    std::printf(
        "%2d min of 44.1 kHz stereo SDX2: stream %.0f MB; audio: WAV %.0f MB, peak memory %.0f MB, "
        "%.1f s; video: MKV %.0f MB, peak memory %.0f MB, %.1f s\n",
        minutes[k], Mb(stream), Mb(stream + ".wav"), audio[k].peakMb, audio[k].seconds,
        Mb(stream + ".mkv"), video[k].peakMb, video[k].seconds);
    fs::remove(stream);
    fs::remove(stream + ".wav");
    fs::remove(stream + ".mkv");
  }
  std::printf(
      "peak memory, 60 min / 5 min: audio %.2f, video %.2f (target near 1, bounded); "
      "time: audio %.1f, video %.1f (12 is linear)\n",
      audio[2].peakMb / audio[0].peakMb, video[2].peakMb / video[0].peakMb,
      audio[2].seconds / audio[0].seconds, video[2].seconds / video[0].seconds);

  double shortest[2] = {1e30, 1e30};
  for (int round = 0; round < 3; ++round) {
    shortest[0] = std::min(shortest[0], VideoSoundSeconds((dir / "a.mkv").string(), 2));
    shortest[1] = std::min(shortest[1], VideoSoundSeconds((dir / "b.mkv").string(), 8));
  }
  std::printf(
      "video sound after the last picture: 2 min %.2f s, 8 min %.2f s, ratio %.2f "
      "(target near 4, linear)\n",
      shortest[0], shortest[1], shortest[1] / shortest[0]);
  fs::remove_all(dir);
  return 0;
}
