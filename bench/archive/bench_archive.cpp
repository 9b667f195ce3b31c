// Extraction speed against the kernel's own copy of the same byte ranges (copy_file_range), and
// proof that extraction memory does not grow with the archive: a ~200 MB archive of a few hundred
// members is generated under /tmp at start. Target: ours >= 0.9x the kernel copy.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <new>
#include <string>
#include <vector>

#include "archive/big_archive.h"
#include "tools/archive/big_builder.h"

#if defined(__GNUC__) && !defined(__clang__)
// The replaced operator new below allocates with malloc, so free is the matching release.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif

// Every allocation is counted, so the report can show that extraction allocates per entry
// (names, results) and never per byte copied.
namespace {
std::atomic<uint64_t> gAllocCount{0};
std::atomic<uint64_t> gAllocBytes{0};
}  // namespace

void* operator new(size_t n) {
  gAllocCount.fetch_add(1, std::memory_order_relaxed);
  gAllocBytes.fetch_add(n, std::memory_order_relaxed);
  if (void* p = std::malloc(n == 0 ? 1 : n)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }

namespace {

namespace fs = std::filesystem;

struct Fixture {
  std::string root;
  std::string archive;
  uint64_t totalBytes = 0;
  qm::archive::hackstr big;
};

Fixture& TheFixture() {
  static Fixture f;
  return f;
}

// A few hundred members of mixed sizes, ~200 MB in all, with some empty and some whole 2048s.
std::vector<uint32_t> MemberSizes() {
  std::vector<uint32_t> sizes;
  uint64_t state = 12345;
  for (int i = 0; i < 300; ++i) {
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    uint32_t size = static_cast<uint32_t>((state >> 33) % 1'330'000);
    if (i % 25 == 0) size = 0;
    if (i % 7 == 0) size = size / 2048 * 2048;
    sizes.push_back(size);
  }
  return sizes;
}

bool Prepare() {
  Fixture& f = TheFixture();
  std::string tmpl = "/tmp/qm_bench_archive_XXXXXX";
  if (::mkdtemp(tmpl.data()) == nullptr) return false;
  f.root = tmpl;
  f.archive = f.root + "/BENCH.BIG";
  const std::vector<uint32_t> sizes = MemberSizes();
  if (!qm::biggen::WritePatternedBigArchive(f.archive, sizes)) return false;
  qm::archive::ResetBigArchive(f.big);
  if (qm::archive::OpenBigArchive(f.big, f.archive) != qm::archive::kBigRead) return false;
  for (int32_t i = 0; i < f.big.entries.Count(); ++i) f.totalBytes += f.big.entries.Get(i).length;
  std::printf("archive: %s, %d entries, %.1f MB of entries\n", f.archive.c_str(),
              f.big.entries.Count(), static_cast<double>(f.totalBytes) / 1e6);
  return true;
}

// The same byte ranges into the same files, copied by the kernel without any of our checks.
bool KernelCopy() {
  Fixture& f = TheFixture();
  const std::string out = qm::archive::BigExtractDirectory(f.archive);
  fs::create_directories(out);
  const int in = ::open(f.archive.c_str(), O_RDONLY | O_CLOEXEC);
  bool ok = in >= 0;
  for (int32_t i = 0; ok && i < f.big.entries.Count(); ++i) {
    const qm::archive::archdata e = qm::archive::BigEntry(f.big, i);
    const std::string name = out + "/" + e.name;
    const int o = ::open(name.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    loff_t at = e.offset;
    for (uint64_t left = e.length; ok && left > 0;) {
      const ssize_t n = ::copy_file_range(in, &at, o, nullptr, left, 0);
      ok = n > 0 && o >= 0;
      if (ok) left -= static_cast<uint64_t>(n);
    }
    if (o >= 0) ::close(o);
  }
  if (in >= 0) ::close(in);
  return ok;
}

bool OurExtraction() {
  Fixture& f = TheFixture();
  return qm::archive::ExtractBigArchive(f.big, f.archive).Ok();
}

void BM_ExtractBigArchive(benchmark::State& state) {
  Fixture& f = TheFixture();
  for (auto _ : state) {
    if (!OurExtraction()) state.SkipWithError("extraction failed");
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * f.totalBytes));
}

void BM_KernelCopyFileRange(benchmark::State& state) {
  for (auto _ : state) {
    if (!KernelCopy()) state.SkipWithError("copy_file_range failed");
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * TheFixture().totalBytes));
}

// Back to back without a sync between runs, so these include the disk's write-back of earlier
// runs; the alternating comparison printed first is the figure held to the target.
BENCHMARK(BM_ExtractBigArchive)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);
BENCHMARK(BM_KernelCopyFileRange)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

double CpuSeconds() {
  rusage u{};
  ::getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
         static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

struct Timing {
  double wall = 0;
  double cpu = 0;
};

// One run of copy, started with nothing left to write back from earlier runs.
Timing TimedRun(bool (*copy)(), bool& ok) {
  ::sync();
  const double cpu0 = CpuSeconds();
  const auto t0 = std::chrono::steady_clock::now();
  ok = copy() && ok;
  return {std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count(),
          CpuSeconds() - cpu0};
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// The two copies take turns, so that a busy machine or the disk's write-back weighs on both
// alike; the medians are compared.
void CompareWithKernel(int rounds) {
  std::vector<double> oursWall, oursCpu, kernelWall, kernelCpu;
  bool ok = true;
  for (int i = 0; i < rounds; ++i) {
    const Timing a = TimedRun(OurExtraction, ok);
    const Timing b = TimedRun(KernelCopy, ok);
    oursWall.push_back(a.wall);
    oursCpu.push_back(a.cpu);
    kernelWall.push_back(b.wall);
    kernelCpu.push_back(b.cpu);
  }
  const double mb = static_cast<double>(TheFixture().totalBytes) / 1e6;
  const double ours = mb / Median(oursWall);
  const double kernel = mb / Median(kernelWall);
  std::printf(
      "extract: %.0f MB/s, kernel copy_file_range: %.0f MB/s (medians of %d alternating "
      "runs), ratio %.2fx (target >= 0.90x)%s\n",
      ours, kernel, rounds, ours / kernel, ok ? "" : " - A RUN FAILED");
  std::printf("cpu time per run: extract %.0f ms, kernel copy %.0f ms, ratio %.2fx\n",
              Median(oursCpu) * 1e3, Median(kernelCpu) * 1e3, Median(kernelCpu) / Median(oursCpu));
}

long ResidentPeakKiB() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmHWM:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
  }
  return -1;
}

void ResetResidentPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }

// One extraction alone: how much memory it takes, and how many allocations.
void ReportMemory() {
  Fixture& f = TheFixture();
  ResetResidentPeak();
  const long before = ResidentPeakKiB();
  const uint64_t count0 = gAllocCount.load();
  const uint64_t bytes0 = gAllocBytes.load();
  const auto r = qm::archive::ExtractBigArchive(f.big, f.archive);
  const long after = ResidentPeakKiB();
  std::printf(
      "memory: peak RSS %ld KiB before, %ld KiB after one extraction of %.1f MB "
      "(%+ld KiB); %llu allocations, %llu bytes allocated (%d entries) - %s\n",
      before, after, static_cast<double>(f.totalBytes) / 1e6, after - before,
      static_cast<unsigned long long>(gAllocCount.load() - count0),
      static_cast<unsigned long long>(gAllocBytes.load() - bytes0), f.big.entries.Count(),
      r.Ok() ? "ok" : "FAILED");
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (!Prepare()) {
    std::fprintf(stderr, "bench_archive: cannot prepare the archive under /tmp\n");
    return 1;
  }
  ReportMemory();
  CompareWithKernel(11);
  benchmark::RunSpecifiedBenchmarks();
  std::error_code ec;
  fs::remove_all(TheFixture().root, ec);
  benchmark::Shutdown();
  return 0;
}
