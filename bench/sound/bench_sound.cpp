// Stream sound and export, as fast as a user sees them. Targets: decoding sound at least 200
// times real time; `quillmoor-cli video` of a 320 x 240, 30 fps film with sound to Matroska at
// least 10 times real time on one core. Each prints "x_real_time": seconds of stream per second.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "bench/child_run.h"
#include "sound/sound_decoder.h"
#include "sound/stream_sound.h"
#include "tests/sound/sound_fixtures.h"
#include "tools/stream/avi_frames.h"
#include "tools/stream/stream_builder.h"

namespace {

using qm::sound::ByteVector;
using qm::sound::testing::TimedStream;

constexpr uint32_t kRate = 44100;
constexpr double kFilmSeconds = 10.0;

// Codes in every range, as music gives them; the decoder's speed does not depend on which.
ByteVector SoundBytes(size_t n) {
  std::mt19937 random(7);
  ByteVector b(n);
  for (auto& v : b) v = static_cast<uint8_t>(random());
  return b;
}

// SSMP chunks of 16 KB, as real streams carry them, on channel 0 after a stereo SDX2 header.
void AddSound(TimedStream& s, const ByteVector& sound) {
  s.SoundHeader(0, kRate, 2, 16, "SDX2", static_cast<uint32_t>(sound.size()));
}

void AddSamples(TimedStream& s, const ByteVector& sound, size_t& at, double upToSeconds) {
  const auto end = std::min(sound.size(), static_cast<size_t>(upToSeconds * kRate) * 2);
  while (at < end) {
    const size_t n = std::min<size_t>(16384, end - at);
    const auto tick = static_cast<uint32_t>(1 + at / 2 * 240 / kRate);
    s.Samples(0, tick, ByteVector(sound.begin() + at, sound.begin() + at + n));
    at += n;
  }
}

// Everything lives in one folder for the whole run.
struct Fixture {
  std::string dir, music, film;
  ByteVector sound;
  Fixture() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "qm-bench-sound-XXXXXX").string();
    if (::mkdtemp(pattern.data())) dir = pattern;
    sound = SoundBytes(static_cast<size_t>(60 * kRate * 2));
    TimedStream m;
    AddSound(m, sound);
    size_t at = 0;
    AddSamples(m, sound, at, 60);
    music = dir + "/music.str";
    qm::streamgen::WriteBytesToFile(music, m.Bytes());
    MakeFilm();
  }
  ~Fixture() {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  // 300 Cinepak frames of 320 x 240 from FFmpeg's encoder, 8 ticks apart, with their sound.
  void MakeFilm() {
    const std::string avi = dir + "/film.avi";
    const std::string cmd =
        "ffmpeg -v error -nostdin -y -f lavfi -i testsrc2=size=320x240:rate=30 "
        "-t 10 -c:v cinepak -max_strips 1 '" +
        avi + "'";
    if (std::system(cmd.c_str()) != 0) return;
    const auto frames = qm::streamgen::ExtractAviVideoFramesFromFile(avi);
    TimedStream s;
    ByteVector fhdr;
    for (uint32_t v : {0u, 0x63766964u, 240u, 320u, 30u, uint32_t(frames.size())}) {
      qm::streamgen::PutBE32(fhdr, v);
    }
    s.Chunk("FILM", "FHDR", 0, 0, fhdr);
    AddSound(s, sound);
    size_t at = 0;
    for (size_t k = 0; k < frames.size(); ++k) {
      AddSamples(s, sound, at, (static_cast<double>(k) + 1) / 30.0);
      ByteVector body;
      qm::streamgen::PutBE32(body, 20);
      qm::streamgen::PutBE32(body, static_cast<uint32_t>(frames[k].size() + 8));
      qm::streamgen::PutBytes(body, frames[k]);
      s.Chunk("FILM", "FRME", static_cast<uint32_t>(k * 8), 0, body);
    }
    film = dir + "/film.str";
    qm::streamgen::WriteBytesToFile(film, s.Bytes());
  }
};

Fixture& TheFixture() {
  static Fixture f;
  return f;
}

// Runs the command and adds the CPU seconds it used to `cpu`: on a shared machine the wall
// clock says more about the neighbours than about the command.
bool RunCli(const std::vector<std::string>& args, double& cpu) {
  std::vector<std::string> command{QM_CLI_PATH};
  command.insert(command.end(), args.begin(), args.end());
  const qm::bench::ChildRun run = qm::bench::RunChild(command, true);
  cpu += run.cpuSeconds;
  return run.Ok();
}

void RealTime(benchmark::State& state, double streamSeconds) {
  state.counters["x_real_time"] =
      benchmark::Counter(streamSeconds, benchmark::Counter::kIsIterationInvariantRate);
}

// The same ratio over the command's own CPU time (one core: the command runs on one thread).
void RealTimeOnCpu(benchmark::State& state, double streamSeconds, double cpu) {
  if (cpu > 0) {
    state.counters["x_real_time_cpu"] =
        streamSeconds * static_cast<double>(state.iterations()) / cpu;
  }
}

// The inner loop: a minute of 44.1 kHz stereo SDX2.
void BM_DecodeSdx2(benchmark::State& state) {
  const ByteVector& bytes = TheFixture().sound;
  qm::sound::SoundHeader h{qm::sound::SoundCodec::Sdx2, kRate, 2, 0};
  std::vector<int16_t> out;
  out.reserve(bytes.size());
  for (auto _ : state) {
    qm::sound::SoundDecoder d(h);
    out.clear();
    d.Decode(bytes, out);
    benchmark::DoNotOptimize(out.data());
  }
  RealTime(state, 60);
}
BENCHMARK(BM_DecodeSdx2)->Unit(benchmark::kMillisecond);

// What a user runs: `quillmoor-cli audio` on the minute of music, fresh output each time.
void BM_AudioCommand(benchmark::State& state) {
  const Fixture& f = TheFixture();
  double cpu = 0;
  for (auto _ : state) {
    std::filesystem::remove(f.dir + "/music.wav");
    if (!RunCli({"audio", "-o", f.dir + "/music.wav", f.music}, cpu)) {
      state.SkipWithError("audio failed");
    }
  }
  RealTime(state, 60);
  RealTimeOnCpu(state, 60, cpu);
}
BENCHMARK(BM_AudioCommand)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// `quillmoor-cli video` of ten seconds of 320 x 240 film at 30 fps with its sound, to Matroska.
void BM_VideoCommandMkv(benchmark::State& state) {
  const Fixture& f = TheFixture();
  if (f.film.empty()) state.SkipWithError("ffmpeg could not make the film");
  double cpu = 0;
  for (auto _ : state) {
    std::filesystem::remove(f.dir + "/film.mkv");
    if (!RunCli({"video", "-o", f.dir + "/film.mkv", f.film}, cpu)) {
      state.SkipWithError("video failed");
    }
  }
  RealTime(state, kFilmSeconds);
  RealTimeOnCpu(state, kFilmSeconds, cpu);
}
BENCHMARK(BM_VideoCommandMkv)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
