// Disc images at full CD size: a 650 MB image of about 2 000 files in 40 folders is made under
// /tmp at start (and removed at the end): sparse beyond its directories while listing and
// opening, which never read file data, then filled with patterned bytes before extraction, so
// reads and copies meet real data. Targets: listing it in under 50 ms; extracting it at least
// 0.9x the speed of the kernel copying the same byte ranges into the same files
// (copy_file_range), in process and as the whole `disc extract` command; opening a file inside it
// no dearer than opening a file on disk plus one walk of the directories on its path. Each
// comparison alternates the two sides and prints the range of several rounds, since the machine
// is shared.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "disc/disc_extract.h"
#include "disc/disc_image.h"
#include "platform/file_handle.h"
#include "tools/disc/disc_builder.h"

namespace {

namespace fs = std::filesystem;
using qm::discgen::Node;

constexpr uint64_t kImageBytes = 650ull * 1000 * 1000;
constexpr int kFolders = 40;
constexpr int kFilesPerFolder = 50;

struct Fixture {
  std::string root, image, deepPath, onDisk;
  std::vector<qm::disc::DiscEntry> entries;
  uint64_t fileBytes = 0;
};

Fixture& TheFixture() {
  static Fixture f;
  return f;
}

// Sizes spread from a few bytes to a few MB, adding up to about 650 MB.
std::vector<uint64_t> FileSizes() {
  std::vector<uint64_t> sizes;
  uint64_t state = 99, sum = 0;
  for (int i = 0; i < kFolders * kFilesPerFolder; ++i) {
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    sizes.push_back((state >> 33) % 650'000 + (i % 10 == 0 ? 2'000'000 : 0));
    sum += sizes.back();
  }
  for (auto& s : sizes) s = s * (kImageBytes - 2'000'000) / sum;
  return sizes;
}

Node Tree() {
  const std::vector<uint64_t> sizes = FileSizes();
  std::vector<Node> folders;
  for (int d = 0; d < kFolders; ++d) {
    std::vector<Node> files;
    for (int i = 0; i < kFilesPerFolder; ++i)
      files.push_back(Node::Unwritten("file" + std::to_string(i) + ".cel",
                                      sizes[static_cast<size_t>(d * kFilesPerFolder + i)]));
    folders.push_back(Node::Dir("Folder" + std::to_string(d),
                                {Node::Dir("Deeper", {Node::Unwritten("deep.cel", 4096)})}, 1));
    folders.back().children.insert(folders.back().children.end(), files.begin(), files.end());
    folders.back().blocks = (kFilesPerFolder + 1 + 24) / 25;
  }
  return Node::Dir("", folders, 2);
}

// The image's first bytes from the builder, the rest a hole up to its full size.
bool WriteImage(const std::string& path) {
  uint64_t total = 0;
  const qm::discgen::Bytes head = qm::discgen::BuildDiscHead(Tree(), total);
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  const bool ok = ::write(fd, head.data(), head.size()) == static_cast<ssize_t>(head.size()) &&
                  ::ftruncate(fd, static_cast<off_t>(total)) == 0;
  return ::close(fd) == 0 && ok;
}

// Patterned bytes over the hole, where the files' data lies.
bool FillImage(const std::string& path) {
  uint64_t total = 0;
  const qm::discgen::Bytes head = qm::discgen::BuildDiscHead(Tree(), total);
  const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
  if (fd < 0) return false;
  bool ok = ::lseek(fd, static_cast<off_t>(head.size()), SEEK_SET) >= 0;
  std::vector<uint8_t> piece(1 << 20);
  for (size_t i = 0; i < piece.size(); ++i) piece[i] = static_cast<uint8_t>(i * 131 + (i >> 11));
  for (uint64_t at = head.size(); ok && at < total; at += piece.size()) {
    const size_t n = static_cast<size_t>(std::min<uint64_t>(piece.size(), total - at));
    ok = ::write(fd, piece.data(), n) == static_cast<ssize_t>(n);
  }
  return ::close(fd) == 0 && ok;
}

bool Prepare() {
  Fixture& f = TheFixture();
  std::string tmpl = "/tmp/qm_bench_disc_XXXXXX";
  if (::mkdtemp(tmpl.data()) == nullptr) return false;
  f.root = tmpl;
  f.image = f.root + "/game.iso";
  if (!WriteImage(f.image)) return false;
  std::string error;
  const auto image = qm::disc::DiscImage::Open(f.image, error);
  if (!image) return false;
  std::vector<qm::disc::DiscProblem> problems;
  f.entries = image->ListAll(problems);
  for (const auto& e : f.entries) f.fileBytes += e.byteCount;
  f.deepPath = "Folder39/Deeper/deep.cel";
  std::printf("image: %s, %.1f MB, %zu entries, %.1f MB in files, %zu problems\n", f.image.c_str(),
              static_cast<double>(fs::file_size(f.image)) / 1e6, f.entries.size(),
              static_cast<double>(f.fileBytes) / 1e6, problems.size());
  return problems.empty();
}

using Clock = std::chrono::steady_clock;

template <typename F>
double Seconds(F&& f) {
  const auto t0 = Clock::now();
  f();
  return std::chrono::duration<double>(Clock::now() - t0).count();
}

struct Range {
  double low = 1e30, high = 0;
  void Add(double v) {
    low = std::min(low, v);
    high = std::max(high, v);
  }
};

// The same byte ranges into the same tree of files, copied by the kernel with no checks.
bool KernelCopy(const std::string& out) {
  Fixture& f = TheFixture();
  const int in = ::open(f.image.c_str(), O_RDONLY | O_CLOEXEC);
  bool ok = in >= 0 && ::mkdir(out.c_str(), 0755) == 0;
  for (const auto& e : f.entries) {
    const std::string name = out + "/" + e.path;
    if (e.directory) {
      ok = ok && ::mkdir(name.c_str(), 0755) == 0;
      continue;
    }
    const int o = ::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    loff_t at = static_cast<loff_t>(e.dataStart);
    for (uint64_t left = e.byteCount; ok && left > 0;) {
      const ssize_t n = ::copy_file_range(in, &at, o, nullptr, left, 0);
      ok = n > 0;
      if (ok) left -= static_cast<uint64_t>(n);
    }
    ok = ok && o >= 0 && ::close(o) == 0;
  }
  if (in >= 0) ::close(in);
  return ok;
}

bool OurExtraction(const std::string& out) {
  Fixture& f = TheFixture();
  std::string error;
  const auto image = qm::disc::DiscImage::Open(f.image, error);
  if (!image) return false;
  std::vector<qm::disc::DiscProblem> problems;
  const auto entries = image->ListAll(problems);
  return qm::disc::ExtractEntries(*image, entries, out, {}).failures.empty();
}

// Extraction into a fresh folder by `extract` against the kernel copying the same bytes, `rounds`
// times, printed as MB/s and their ratio.
template <typename Extract>
void CompareWithKernelCopy(const char* what, int rounds, Extract extract) {
  Fixture& f = TheFixture();
  Range ours, kernel, ratio;
  for (int round = 0; round < rounds; ++round) {
    const std::string a = f.root + "/ours", b = f.root + "/kernel";
    fs::remove_all(a);
    fs::remove_all(b);
    ::sync();
    const double tOurs = Seconds([&] { extract(a); });
    ::sync();
    const double tKernel = Seconds([&] { KernelCopy(b); });
    ours.Add(tOurs);
    kernel.Add(tKernel);
    ratio.Add(tKernel / tOurs);
  }
  fs::remove_all(f.root + "/ours");
  fs::remove_all(f.root + "/kernel");
  const double mb = static_cast<double>(f.fileBytes) / 1e6;
  std::printf("%s: %.0f-%.0f MB/s, kernel copy %.0f-%.0f MB/s, ratio %.2f-%.2f (target >= 0.90)\n",
              what, mb / ours.high, mb / ours.low, mb / kernel.high, mb / kernel.low, ratio.low,
              ratio.high);
}

void CompareExtraction() {
  CompareWithKernelCopy("extract, in process", 4, [](const std::string& out) {
    benchmark::DoNotOptimize(OurExtraction(out));
  });
}

// The whole command, started as a user starts it, against the kernel copy.
void CompareExtractCommand() {
#ifdef QM_CLI_PATH
  CompareWithKernelCopy("extract, whole command (disc extract -o DIR)", 3,
                        [](const std::string& out) {
                          const std::string cmd = std::string(QM_CLI_PATH) + " disc extract -o " +
                                                  out + " " + TheFixture().image + " > /dev/null";
                          benchmark::DoNotOptimize(std::system(cmd.c_str()));
                        });
#endif
}

void CompareListing() {
  Fixture& f = TheFixture();
  Range inner, command, start;
  for (int round = 0; round < 20; ++round) {
    inner.Add(Seconds([&] {
      std::string error;
      const auto image = qm::disc::DiscImage::Open(f.image, error);
      std::vector<qm::disc::DiscProblem> problems;
      benchmark::DoNotOptimize(image->ListAll(problems));
    }));
#ifdef QM_CLI_PATH
    const std::string cmd = std::string(QM_CLI_PATH) + " disc list " + f.image + " > /dev/null";
    command.Add(Seconds([&] { benchmark::DoNotOptimize(std::system(cmd.c_str())); }));
    // What starting the program through a shell costs by itself, whatever it does.
    const std::string help = std::string(QM_CLI_PATH) + " --help > /dev/null";
    start.Add(Seconds([&] { benchmark::DoNotOptimize(std::system(help.c_str())); }));
#endif
  }
  std::printf(
      "list: open and walk %.2f-%.2f ms (%.2f-%.2f of the 50 ms target); whole command (disc "
      "list > /dev/null) %.2f-%.2f ms (%.2f-%.2f of the target), of which start-up alone "
      "(--help) %.2f-%.2f ms\n",
      inner.low * 1e3, inner.high * 1e3, inner.low / 0.05, inner.high / 0.05, command.low * 1e3,
      command.high * 1e3, command.low / 0.05, command.high / 0.05, start.low * 1e3,
      start.high * 1e3);
}

void CompareOpening() {
  Fixture& f = TheFixture();
  const std::string onDisk = f.root + "/deep.cel";
  {
    const std::vector<char> bytes(4096, 'x');
    std::FILE* out = std::fopen(onDisk.c_str(), "wb");
    if (out == nullptr) return;
    std::fwrite(bytes.data(), 1, bytes.size(), out);
    std::fclose(out);
  }
  std::string error;
  const auto open = qm::disc::DiscImage::Open(f.image, error);
  constexpr int kTimes = 2000;
  Range disk, ours, walk, inside, image, ratio, oursRatio;
  for (int round = 0; round < 5; ++round) {
    const double tDisk = Seconds([&] {
                           for (int i = 0; i < kTimes; ++i) {
                             const int fd = ::open(onDisk.c_str(), O_RDONLY | O_CLOEXEC);
                             struct stat st {};
                             ::fstat(fd, &st);
                             ::close(fd);
                           }
                         }) /
                         kTimes;
    // The same file opened as the readers open any file on disk (refusing pipes and devices).
    const double tOurs = Seconds([&] {
                           for (int i = 0; i < kTimes; ++i) {
                             auto file = qm::platform::FileHandle::OpenRead(onDisk);
                             benchmark::DoNotOptimize(file.Length());
                           }
                         }) /
                         kTimes;
    const double tWalk = Seconds([&] {
                           for (int i = 0; i < kTimes; ++i)
                             benchmark::DoNotOptimize(open->Find(f.deepPath, error));
                         }) /
                         kTimes;
    const double tInside = Seconds([&] {
                             for (int i = 0; i < kTimes; ++i) {
                               const auto image = qm::disc::DiscImage::Open(f.image, error);
                               benchmark::DoNotOptimize(image->Find(f.deepPath, error));
                             }
                           }) /
                           kTimes;
    const double tImage = Seconds([&] {
                            for (int i = 0; i < kTimes; ++i)
                              benchmark::DoNotOptimize(qm::disc::DiscImage::Open(f.image, error));
                          }) /
                          kTimes;
    disk.Add(tDisk);
    image.Add(tImage);
    walk.Add(tWalk);
    inside.Add(tInside);
    ratio.Add(tInside / (tDisk + tWalk));
    ours.Add(tOurs);
    oursRatio.Add(tInside / (tOurs + tWalk));
  }
  std::printf(
      "open %s: on disk %.1f-%.1f us, one directory walk %.1f-%.1f us, inside the image "
      "(open image + walk) %.1f-%.1f us, of which opening the image %.1f-%.1f us; inside / "
      "(disk + walk) %.2f-%.2f (target <= 1); the readers' own open of a file on disk %.1f-%.1f "
      "us, inside / (that + walk) %.2f-%.2f\n",
      f.deepPath.c_str(), disk.low * 1e6, disk.high * 1e6, walk.low * 1e6, walk.high * 1e6,
      inside.low * 1e6, inside.high * 1e6, image.low * 1e6, image.high * 1e6, ratio.low, ratio.high,
      ours.low * 1e6, ours.high * 1e6, oursRatio.low, oursRatio.high);
}

void BM_ListAll(benchmark::State& state) {
  std::string error;
  const auto image = qm::disc::DiscImage::Open(TheFixture().image, error);
  for (auto _ : state) {
    std::vector<qm::disc::DiscProblem> problems;
    benchmark::DoNotOptimize(image->ListAll(problems));
  }
}
BENCHMARK(BM_ListAll)->Unit(benchmark::kMillisecond);

void BM_FindDeepFile(benchmark::State& state) {
  std::string error;
  const auto image = qm::disc::DiscImage::Open(TheFixture().image, error);
  for (auto _ : state) benchmark::DoNotOptimize(image->Find(TheFixture().deepPath, error));
}
BENCHMARK(BM_FindDeepFile)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (!Prepare()) {
    std::fprintf(stderr, "cannot prepare the disc image under /tmp\n");
    if (!TheFixture().root.empty()) fs::remove_all(TheFixture().root);
    return 1;
  }
  CompareListing();
  CompareOpening();
  if (!FillImage(TheFixture().image)) {
    std::fprintf(stderr, "cannot fill the disc image\n");
    fs::remove_all(TheFixture().root);
    return 1;
  }
  CompareExtraction();
  CompareExtractCommand();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  fs::remove_all(TheFixture().root);
  return 0;
}
