// Convert Current Dir on 2,000 small cels with one and with two threads: files per second of
// each and their ratio (target: two threads at least 1.6 times one).

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "bench/cli/machine_parallel.h"
#include "tools/still/cel_builder.h"
#include "tools/stream/stream_builder.h"
#include "viewer/convert_directory.h"

namespace {

constexpr int kFiles = 2000;

// The folder lives for the whole program: made once, removed at the end.
struct Folder {
  std::string path;
  std::vector<std::string> entries;
  // withPalettes: every fourth cel coded with its own palette, the rest coded without one (the
  // usual folder). Otherwise every cel is uncoded 16-bit with no palette anywhere, so a thread
  // that starts mid-list must look at every file before its run to learn that.
  explicit Folder(bool withPalettes) {
    std::string pattern = (std::filesystem::temp_directory_path() / "qm-convert-XXXXXX").string();
    if (::mkdtemp(pattern.data())) path = pattern;
    for (int i = 0; i < kFiles; ++i) {
      // Every fourth cel brings its palette; the others use the last one read.
      qm::stillgen::CelPicture c;
      c.width = 32;
      c.height = 24;
      c.bpp = withPalettes ? 8 : 16;
      c.coded = withPalettes;
      c.packed = i % 2 == 0;
      const int range = withPalettes ? 32 : 0x8000;
      for (int k = 0; k < c.width * c.height; ++k) c.values.push_back((k * 37 / 3 + i) % range);
      if (withPalettes && i % 4 == 0) {
        std::array<uint16_t, 32> plut{};
        for (size_t e = 0; e < plut.size(); ++e) plut[e] = uint16_t((e * 1000 + i * 7) & 0x7FFF);
        c.plut = plut;
      }
      char name[32];
      std::snprintf(name, sizeof name, "cel%05d.cel", i);
      entries.push_back(name);
      qm::streamgen::WriteBytesToFile(path + "/" + name, qm::stillgen::BuildCel(c));
    }
  }
  void RemoveOutputs() const {
    for (const auto& e : entries) std::filesystem::remove(path + "/" + e + ".bmp");
  }
  ~Folder() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
};

// User and system time of the whole process, every thread included.
double ProcessCpuSeconds() {
  rusage u{};
  ::getrusage(RUSAGE_SELF, &u);
  auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
  return seconds(u.ru_utime) + seconds(u.ru_stime);
}

void BM_ConvertDir(benchmark::State& state, const Folder* folder) {
  qm::viewer::ConvertOptions options;
  options.jobs = static_cast<int>(state.range(0));
  double cpu = 0;
  for (auto _ : state) {
    const double cpuBefore = ProcessCpuSeconds();
    qm::viewer::ViewerState v;
    qm::viewer::ScreenBitmap image1, frame;
    const auto summary =
        qm::viewer::ConvertDirectory(v, folder->path, folder->entries, options, image1, frame);
    if (summary.saved != folder->entries.size()) state.SkipWithError("not every cel was saved");
    cpu += ProcessCpuSeconds() - cpuBefore;
    // Each run converts a folder without outputs yet, as a first conversion does: replacing
    // files written a moment ago would mostly time the file system's writeback of the last run.
    state.PauseTiming();
    folder->RemoveOutputs();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(folder->entries.size()));
  // CPU time of all threads per file: equal for -j 1 and -j 2 means the second thread adds no
  // work, so on two free cores the wall time falls as far as the file system lets it.
  state.counters["cpu_us_per_file"] =
      cpu * 1e6 / static_cast<double>(state.iterations() * folder->entries.size());
}

// Keeps each run's files per second to print the ratio at the end.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const auto& r : runs) {
      if (r.run_type != Run::RT_Iteration || r.error_occurred) continue;
      const auto it = r.counters.find("items_per_second");
      if (it != r.counters.end()) filesPerSecond_[r.benchmark_name()] = it->second.value;
    }
    ConsoleReporter::ReportRuns(runs);
  }
  void PrintRatio(const std::string& name) const {
    const auto one = filesPerSecond_.find(name + "/jobs:1/real_time");
    const auto two = filesPerSecond_.find(name + "/jobs:2/real_time");
    if (one == filesPerSecond_.end() || two == filesPerSecond_.end()) return;
    std::printf("%s: %.0f files/s with -j 1, %.0f files/s with -j 2, ratio %.2f (target >= 1.6)\n",
                name.c_str(), one->second, two->second, two->second / one->second);
  }

 private:
  std::map<std::string, double> filesPerSecond_;
};

// How much two threads gain over one at what the writing of a folder's outputs costs the
// kernel: creating 2,000 small files in one directory (3 KB each, as the cels' BMPs), each thread
// its own names. Creating names in one directory is serial in the file system, so this bounds
// what the conversion can gain from a second thread, however the work is divided.
double FileCreationParallelRatio(const std::string& dir) {
  const std::vector<uint8_t> bytes(3126, 7);
  auto create = [&](int begin, int end) {
    for (int i = begin; i < end; ++i) {
      const std::string name = dir + "/probe" + std::to_string(i);
      const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
      if (fd < 0) continue;
      if (::write(fd, bytes.data(), bytes.size()) < 0) std::perror("probe");
      ::close(fd);
    }
  };
  auto seconds = [&](auto&& f) {
    const auto t0 = std::chrono::steady_clock::now();
    f();
    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    for (int i = 0; i < kFiles; ++i) ::unlink((dir + "/probe" + std::to_string(i)).c_str());
    return s;
  };
  double best = 0;
  for (int round = 0; round < 5; ++round) {
    const double one = seconds([&] { create(0, kFiles); });
    const double two = seconds([&] {
      std::thread other(create, kFiles / 2, kFiles);
      create(0, kFiles / 2);
      other.join();
    });
    best = std::max(best, one / two);
  }
  return best;
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  const double machine = MachineParallelRatio();
  const Folder folder(true);
  const Folder noPalettes(false);
  const double files = FileCreationParallelRatio(folder.path);
  benchmark::RegisterBenchmark("BM_ConvertDir", BM_ConvertDir, &folder)
      ->ArgName("jobs")
      ->Arg(1)
      ->Arg(2)
      ->Unit(benchmark::kMillisecond)
      ->UseRealTime();
  benchmark::RegisterBenchmark("BM_ConvertDirNoPalettes", BM_ConvertDir, &noPalettes)
      ->ArgName("jobs")
      ->Arg(1)
      ->Arg(2)
      ->Unit(benchmark::kMillisecond)
      ->UseRealTime();
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatio("BM_ConvertDir");
  reporter.PrintRatio("BM_ConvertDirNoPalettes");
  std::printf("two threads of plain arithmetic on this machine now: %.2f times one\n", machine);
  std::printf("two threads creating small files in one directory: %.2f times one\n", files);
  benchmark::Shutdown();
  return 0;
}
