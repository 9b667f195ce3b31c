// Cinepak decoding speed against FFmpeg's libavcodec decoder on the same FFmpeg-encoded
// 320 x 240 frames (one thread each), the allocations and system calls made while stepping a
// stream, and the whole `quillmoor-cli frames` command against libavcodec's decode-only speed.
// Prints frames per second for both decoders and their ratio (target at least 2.0 on every
// clip), allocations per frame after the first (target 0), system calls per 64 KB of stream
// (target about 1), and the command's time per frame as a ratio to libavcodec's (target 2.0).

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sched.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <new>
#include <string>
#include <utility>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/frame.h>
}

#include "stream/cinepak_decoder.h"
#include "stream/stream_reader.h"
#include "tools/stream/avi_frames.h"
#include "tools/stream/stream_builder.h"

// Every allocation of this program is counted, so stepping can be shown to make none.
// (The replaced operators pair malloc with free; GCC cannot see that they match.)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
namespace {
std::atomic<uint64_t> g_allocations{0};
}
void* operator new(size_t n) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](size_t n) { return operator new(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }
void operator delete[](void* p, size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop

namespace {

constexpr int kWidth = 320, kHeight = 240, kFrames = 60;

struct Clip {
  std::filesystem::path dir;
  std::vector<qm::streamgen::ByteVector> frames;
};

// Three clips: FFmpeg's test pattern (mostly still: inter frames code few blocks), a fractal
// zoom (every block changes, so most blocks are coded in every frame) and a photograph panned
// and zoomed (natural content, made by make-photo-clip.sh).
constexpr int kClips = 3;
constexpr int kPhoto = 2;
constexpr const char* kSources[] = {"testsrc2=size=320x240:rate=10",
                                    "mandelbrot=size=320x240:rate=10:end_scale=0.6:end_pts=6",
                                    "a photograph (rose:) panned and zoomed"};

Clip& TheClip(int which = 0) {
  static Clip clips[kClips];
  Clip& clip = clips[which];
  if (clip.frames.empty()) {
    Clip& c = clip;
    std::string pattern = (std::filesystem::temp_directory_path() / "qm-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    c.dir = pattern;
    const std::string avi = (c.dir / "clip.avi").string();
    const std::string cmd =
        which == kPhoto
            ? std::string(QM_PHOTO_CLIP_SCRIPT) + " " + avi + " " + std::to_string(kFrames)
            : std::string("ffmpeg -hide_banner -loglevel error -nostdin -y -f lavfi -i ") +
                  kSources[which] + " -frames:v " + std::to_string(kFrames) +
                  " -g 12 -c:v cinepak -max_strips 1 " + avi;
    if (std::system(cmd.c_str()) != 0) {
      std::fprintf(stderr, "ffmpeg failed: %s\n", cmd.c_str());
      std::exit(1);
    }
    c.frames = qm::streamgen::ExtractAviVideoFramesFromFile(avi);
    if (c.frames.size() != kFrames) std::exit(1);
  }
  return clip;
}

// Ours: every frame of the clip into one 32-bit picture.
struct OurDecoder {
  std::unique_ptr<qm::stream::CinepakContext> ctx = qm::stream::CreateCinepakContext();
  std::vector<uint8_t> pixels = std::vector<uint8_t>(size_t{kWidth} * kHeight * 4);
  void Decode(const qm::streamgen::ByteVector& f) {
    if (qm::stream::DecodeCinepakFrame(*ctx, f, static_cast<int32_t>(f.size()), pixels, kWidth,
                                       kHeight, 32) != 0) {
      std::abort();
    }
  }
};

struct LibavDecoder {
  explicit LibavDecoder(int which = 0) : which(which) { Open(); }
  int which;
  AVCodecContext* ctx = nullptr;
  AVPacket* pkt = av_packet_alloc();
  AVFrame* frame = av_frame_alloc();
  std::vector<std::vector<uint8_t>> padded;  // frames with the padding libavcodec wants
  void Open() {
    const AVCodec* codec = avcodec_find_decoder(AV_CODEC_ID_CINEPAK);
    ctx = avcodec_alloc_context3(codec);
    ctx->width = kWidth;
    ctx->height = kHeight;
    ctx->thread_count = 1;
    if (avcodec_open2(ctx, codec, nullptr) < 0) std::abort();
    for (const auto& f : TheClip(which).frames) {
      std::vector<uint8_t> p(f.begin(), f.end());
      p.resize(f.size() + AV_INPUT_BUFFER_PADDING_SIZE, 0);
      padded.push_back(std::move(p));
    }
  }
  ~LibavDecoder() {
    av_frame_free(&frame);
    av_packet_free(&pkt);
    avcodec_free_context(&ctx);
  }
  void Decode(size_t i) {
    pkt->data = padded[i].data();
    pkt->size = static_cast<int>(padded[i].size() - AV_INPUT_BUFFER_PADDING_SIZE);
    if (avcodec_send_packet(ctx, pkt) < 0 || avcodec_receive_frame(ctx, frame) < 0) std::abort();
    benchmark::DoNotOptimize(frame->data[0]);
    av_frame_unref(frame);
  }
};

void BM_OurCinepak(benchmark::State& state) {
  const auto& frames = TheClip(static_cast<int>(state.range(0))).frames;
  OurDecoder d;
  size_t i = 0;
  for (auto _ : state) {
    d.Decode(frames[i]);
    benchmark::DoNotOptimize(d.pixels.data());
    i = (i + 1) % frames.size();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_OurCinepak)->Arg(0)->Arg(1)->Arg(2);

void BM_LibavcodecCinepak(benchmark::State& state) {
  LibavDecoder d(static_cast<int>(state.range(0)));
  size_t i = 0;
  for (auto _ : state) {
    d.Decode(i);
    i = (i + 1) % d.padded.size();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LibavcodecCinepak)->Arg(0)->Arg(1)->Arg(2);

// This thread's CPU time: the machine may be shared, and other work must not count.
double ThreadSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Frames per second of thread CPU time over ten whole passes of the clip.
template <typename DecodeAll>
double PassFramesPerSecond(DecodeAll&& decodeAll) {
  const double t0 = ThreadSeconds();
  constexpr int kPasses = 10;
  for (int p = 0; p < kPasses; ++p) decodeAll();
  return kPasses * kFrames / (ThreadSeconds() - t0);
}

// Both decoders' best rounds, taken in turn: on a shared machine a busy spell then slows both
// alike instead of only the one that happened to run in it.
template <typename DecodeA, typename DecodeB>
std::pair<double, double> FramesPerSecondInTurn(DecodeA&& a, DecodeB&& b) {
  double bestA = 0, bestB = 0;
  for (int round = 0; round < 11; ++round) {
    bestA = std::max(bestA, PassFramesPerSecond(a));
    bestB = std::max(bestB, PassFramesPerSecond(b));
  }
  return {bestA, bestB};
}

void PrintSpeed(int which) {
  const auto& frames = TheClip(which).frames;
  OurDecoder ours;
  LibavDecoder libav(which);
  const auto [oursFps, libavFps] = FramesPerSecondInTurn(
      [&] {
        for (const auto& f : frames) ours.Decode(f);
      },
      [&] {
        for (size_t i = 0; i < frames.size(); ++i) libav.Decode(i);
      });
  std::printf("\n320x240 Cinepak, %d frames of %s, one thread (CPU time):\n", kFrames,
              kSources[which]);
  std::printf("  ours:       %10.0f frames/s\n", oursFps);
  std::printf("  libavcodec: %10.0f frames/s\n", libavFps);
  std::printf("  ratio:      %10.2f (target >= 2.0)\n", oursFps / libavFps);
}

// The clip wrapped into a stream file with sound chunks between the frames, as films have.
std::string WriteClipStream(int which) {
  const auto& frames = TheClip(which).frames;
  qm::streamgen::StreamBuilder b;
  b.FilmHeader(kWidth, kHeight, kFrames);
  for (const auto& f : frames) {
    b.Chunk("SNDS", qm::streamgen::ByteVector(2048, 0x80)).FilmFrame(10, f);
  }
  const std::string path = (TheClip(which).dir / "clip.str").string();
  if (!b.WriteFile(path)) std::abort();
  return path;
}

// Runs a command to its end; its wall-clock and its own CPU seconds (user + system). The child is
// spawned without copying this process's memory map (posix_spawn), as a shell's small fork
// would: a fork of the benchmark, with its clips and libavcodec loaded, would charge the command
// for tearing down that copy when it starts.
bool RunTimed(const std::vector<std::string>& args, double& wall, double& cpu) {
  std::vector<char*> argv;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  timespec t0{}, t1{};
  clock_gettime(CLOCK_MONOTONIC, &t0);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return false;
  int status = 0;
  rusage use{};
  if (wait4(pid, &status, 0, &use) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    return false;
  }
  clock_gettime(CLOCK_MONOTONIC, &t1);
  wall = double(t1.tv_sec - t0.tv_sec) + double(t1.tv_nsec - t0.tv_nsec) * 1e-9;
  cpu = double(use.ru_utime.tv_sec + use.ru_stime.tv_sec) +
        double(use.ru_utime.tv_usec + use.ru_stime.tv_usec) * 1e-6;
  return true;
}

// What the user runs: `frames -n 3001 --format none` on the photograph's stream file, best of
// seven rounds, per frame, against libavcodec decoding the same frames from memory.
void PrintFramesCommand() {
  constexpr int kSteps = 3001;
  const std::string path = WriteClipStream(kPhoto);
  // QM_BENCH_CLI names another build's program, so that two builds can be timed alternately on a
  // shared machine.
  const char* const other = std::getenv("QM_BENCH_CLI");
  const std::string cli = other && *other ? other : QM_CLI_PATH;
  // Best runs of the command with `steps` steps: wall-clock and CPU seconds.
  auto runBest = [&](int steps, double& bestWall, double& bestCpu) {
    double wall = 0, cpu = 0;
    if (!RunTimed({cli, "frames", "-n", std::to_string(steps), "--format", "none", path}, wall,
                  cpu)) {
      std::fprintf(stderr, "quillmoor-cli frames failed\n");
      std::exit(1);
    }
    bestWall = std::min(bestWall, wall);
    bestCpu = std::min(bestCpu, cpu);
  };
  const auto& frames = TheClip(kPhoto).frames;
  LibavDecoder libav(kPhoto);
  // All on one core, the command too (it inherits the mask): the two cores of a virtual machine
  // can run at different speeds for seconds at a time, when another guest's thread shares one.
  cpu_set_t all{}, one{};
  sched_getaffinity(0, sizeof all, &all);
  CPU_ZERO(&one);
  CPU_SET(sched_getcpu(), &one);
  sched_setaffinity(0, sizeof one, &one);
  // The command, its start-up and libavcodec are timed in turn, round after round: a busy
  // spell on the shared cores (another machine's thread beside ours) then slows all three alike
  // instead of only the one that happened to run in it.
  double bestWall = 1e9, bestCpu = 1e9, startWall = 1e9, startCpu = 1e9, libavFps = 0;
  for (int round = 0; round < 7; ++round) {
    runBest(kSteps, bestWall, bestCpu);
    // Start-up (loading the program, opening the stream, its first frame) is short: more runs
    // of it see past the machine's noise.
    for (int run = 0; run < 3; ++run) runBest(0, startWall, startCpu);
    libavFps = std::max(libavFps, PassFramesPerSecond([&] {
                          for (size_t i = 0; i < frames.size(); ++i) libav.Decode(i);
                        }));
  }
  sched_setaffinity(0, sizeof all, &all);
  const double libavUs = 1e6 / libavFps;
  const double wallUs = bestWall * 1e6 / (kSteps + 1), cpuUs = bestCpu * 1e6 / (kSteps + 1);
  std::printf("\nquillmoor-cli frames -n %d --format none, the photograph's stream (best of 7):\n",
              kSteps);
  std::printf("  command:    %10.1f us per frame wall clock, %.1f us CPU (user + system)\n", wallUs,
              cpuUs);
  std::printf("  libavcodec: %10.1f us per frame, decoding only, from memory\n", libavUs);
  std::printf("  ratio:      %10.2f over wall clock, %.2f over CPU (target >= 2.0)\n",
              libavUs / wallUs, libavUs / cpuUs);
  const double stepUs = std::max(bestCpu - startCpu, 1e-9) * 1e6 / kSteps;
  std::printf(
      "  start-up:   %10.1f ms CPU (frames -n 0); per step after it %.1f us CPU, ratio %.2f\n",
      startCpu * 1e3, stepUs, libavUs / stepUs);
}

// System calls the stream file makes while stepping, per 64 KB of stream stepped over.
void PrintSystemCalls() {
  const std::string path = WriteClipStream(kPhoto);
  qm::stream::StreamState s;
  qm::still::PictureBuffer pic;
  if (qm::stream::OpenStream(s, pic, path) != 0) std::abort();
  const uint64_t before = s.StreamHandle.Calls();
  constexpr int kLoops = 10;
  for (int i = 0; i < kLoops * (kFrames + 1); ++i) qm::stream::NextStreamFrame(s, pic);
  const double calls = double(s.StreamHandle.Calls() - before);
  const double kb64 = double(kLoops) * double(std::filesystem::file_size(path)) / 65536.0;
  qm::stream::CloseStream(s);
  std::printf("  stepping:   %10.2f system calls per 64 KB of stream (%d times round the film)\n",
              calls / kb64, kLoops);
}

void PrintAllocations() {
  const auto& frames = TheClip().frames;
  // Stepping a long stream: the clip wrapped into a stream file, stepped many times round.
  qm::streamgen::StreamBuilder b;
  b.FilmHeader(kWidth, kHeight, kFrames);
  for (const auto& f : frames)
    b.Chunk("SNDS", qm::streamgen::ByteVector(512, 0x80)).FilmFrame(10, f);
  const std::string path = (TheClip().dir / "clip.str").string();
  if (!b.WriteFile(path)) std::abort();
  qm::stream::StreamState s;
  qm::still::PictureBuffer pic;
  if (qm::stream::OpenStream(s, pic, path) != 0) std::abort();
  qm::stream::NextStreamFrame(s, pic);
  constexpr int kSteps = 1000;
  const uint64_t before = g_allocations.load();
  for (int i = 0; i < kSteps; ++i) qm::stream::NextStreamFrame(s, pic);
  const uint64_t made = g_allocations.load() - before;
  qm::stream::CloseStream(s);
  std::printf("  stepping:   %10.3f allocations per frame after the first (%d steps, target 0)\n",
              static_cast<double>(made) / kSteps, kSteps);
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  for (int which = 0; which < kClips; ++which) PrintSpeed(which);
  PrintAllocations();
  PrintSystemCalls();
  PrintFramesCommand();
  std::error_code ec;
  for (int which = 0; which < kClips; ++which) std::filesystem::remove_all(TheClip(which).dir, ec);
  benchmark::Shutdown();
  return 0;
}
