// What the user runs: the whole `quillmoor-cli convert` process over 300 cels of 320 x 240 (half
// 8-bit coded packed, half 16-bit uncoded unpacked, cut from natural-looking content) into a fresh
// folder, BMP and PNG, per file and against the write-only floor (the same number of files of the
// same size written from one buffer). Then `convert-dir -j 2` against `-j 1` on 2,000 such cels.
// Start-up alone (`--version`) is printed too, since every command pays it.

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "bench/child_run.h"
#include "bench/cli/machine_parallel.h"
#include "tools/still/cel_builder.h"
#include "tools/still/picture_source.h"
#include "tools/stream/stream_builder.h"

namespace {

namespace fs = std::filesystem;
using qm::stillgen::RgbPicture;

constexpr int kWidth = 320;
constexpr int kHeight = 240;
constexpr int kRuns = 5;

// The program measured: this build's, or another (QM_CLI=/path) to compare builds.
const std::string& Cli() {
  static const std::string path = std::getenv("QM_CLI") ? std::getenv("QM_CLI") : QM_CLI_PATH;
  return path;
}

std::string TempFolder(const char* stem) {
  std::string pattern = (fs::temp_directory_path() / (std::string(stem) + "-XXXXXX")).string();
  if (!::mkdtemp(pattern.data())) {
    std::perror("mkdtemp");
    std::exit(1);
  }
  return pattern;
}

// Natural-looking content: ImageMagick's plasma fractal with a fixed seed, as noisy and as
// smooth by turns as a photograph (the built-in rose, scaled up, is far smoother than one and
// flatters a PNG encoder); every cel is a different cut of it. A smooth pattern made in code
// where ImageMagick is missing.
RgbPicture Photograph(const std::string& work) {
  const std::string ppm = work + "/plasma.ppm";
  const std::string cmd =
      "convert -size 1280x832 -seed 7 plasma:fractal -depth 8 '" + ppm + "' 2>/dev/null";
  if (std::system(cmd.c_str()) == 0) {
    if (auto p = qm::stillgen::ReadPpm(ppm)) return *p;
  }
  std::fprintf(stderr, "ImageMagick's convert is missing: using a pattern made in code\n");
  return qm::stillgen::MakePattern(1280, 832);
}

RgbPicture Cut(const RgbPicture& from, int x0, int y0) {
  RgbPicture p{kWidth, kHeight, {}};
  p.rgb.reserve(size_t{kWidth} * kHeight * 3);
  for (int y = 0; y < kHeight; ++y) {
    const auto* row = from.rgb.data() + (size_t(y0 + y) * size_t(from.width) + size_t(x0)) * 3;
    p.rgb.insert(p.rgb.end(), row, row + size_t{kWidth} * 3);
  }
  return p;
}

// Even cels: 16-bit uncoded unpacked; odd cels: 8-bit coded packed, every other one with its
// palette (the rest use the last palette read).
std::vector<std::string> MakeCels(const std::string& dir, int count, const RgbPicture& photo) {
  const qm::stillgen::IndexedPicture indexed = qm::stillgen::Quantise(photo, 32);
  std::vector<std::string> names;
  for (int i = 0; i < count; ++i) {
    const int x0 = (i * 37) % (photo.width - kWidth);
    const int y0 = (i * 23) % (photo.height - kHeight);
    qm::stillgen::CelPicture c;
    c.width = kWidth;
    c.height = kHeight;
    if (i % 2 == 0) {
      c.bpp = 16;
      c.coded = false;
      c.packed = false;
      for (uint16_t v : qm::stillgen::ToRgb555(Cut(photo, x0, y0))) c.values.push_back(v);
    } else {
      c.bpp = 8;
      c.coded = true;
      c.packed = true;
      for (int y = 0; y < kHeight; ++y) {
        const auto* row = indexed.values.data() + size_t(y0 + y) * size_t(photo.width) + x0;
        c.values.insert(c.values.end(), row, row + kWidth);
      }
      if (i % 4 == 1) c.plut = indexed.plut;
    }
    char name[32];
    std::snprintf(name, sizeof name, "cel%05d.cel", i);
    names.push_back(name);
    qm::streamgen::WriteBytesToFile(dir + "/" + name, qm::stillgen::BuildCel(c));
  }
  return names;
}

struct Timing {
  double wall = 1e9;
  double cpu = 1e9;
};

// Runs a program to completion, its output thrown away; wall-clock and CPU (user + system).
bool RunTimed(const std::vector<std::string>& argv, double& wall, double& cpu) {
  const qm::bench::ChildRun run = qm::bench::RunChild(argv);
  wall = run.seconds;
  cpu = run.cpuSeconds;
  return run.Ok();
}

// Best of kRuns of a command writing into a fresh folder each time, which is removed untimed.
Timing BestOf(const std::vector<std::string>& before, const std::vector<std::string>& after,
              uint64_t* bytesOut = nullptr) {
  Timing best;
  for (int run = 0; run < kRuns; ++run) {
    const std::string out = TempFolder("qm-bench-out");
    std::vector<std::string> argv = before;
    argv.push_back(out);
    argv.insert(argv.end(), after.begin(), after.end());
    double wall = 0, cpu = 0;
    if (!RunTimed(argv, wall, cpu)) {
      std::fprintf(stderr, "%s %s failed\n", argv[0].c_str(), argv[1].c_str());
      std::exit(1);
    }
    best.wall = std::min(best.wall, wall);
    best.cpu = std::min(best.cpu, cpu);
    if (bytesOut) {
      *bytesOut = 0;
      for (const auto& e : fs::directory_iterator(out)) *bytesOut += e.file_size();
    }
    fs::remove_all(out);
  }
  return best;
}

// The floor: `count` files of `size` bytes each created in a fresh folder from one buffer (open,
// one write, close), best of kRuns.
double WriteOnlyFloor(int count, size_t size) {
  const std::vector<uint8_t> bytes(size, 0x5A);
  double best = 1e9;
  for (int run = 0; run < kRuns; ++run) {
    const std::string out = TempFolder("qm-bench-floor");
    const auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < count; ++i) {
      const std::string name = out + "/f" + std::to_string(i);
      const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
      if (fd < 0 || ::write(fd, bytes.data(), bytes.size()) != ssize_t(bytes.size())) {
        std::perror("floor");
        std::exit(1);
      }
      ::close(fd);
    }
    best = std::min(best,
                    std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    fs::remove_all(out);
  }
  return best;
}

double ConvertFiles(const std::string& dir, const std::vector<std::string>& names,
                    const char* format, double* bmpMs) {
  std::vector<std::string> files;
  for (const auto& n : names) files.push_back(dir + "/" + n);
  uint64_t bytes = 0;
  const Timing t = BestOf({Cli(), "convert", "--format", format, "-o"}, files, &bytes);
  const double n = double(names.size());
  const double floor = WriteOnlyFloor(int(names.size()), size_t(double(bytes) / n));
  const double ms = t.wall * 1e3 / n;
  std::printf(
      "  %s: %6.3f ms a file wall, %.3f ms CPU; %.0f bytes a file; write-only floor %.3f "
      "ms a file; ratio %.2f\n",
      format, ms, t.cpu * 1e3 / n, double(bytes) / n, floor * 1e3 / n, t.wall / floor);
  if (bmpMs) *bmpMs = ms;
  return ms;
}

void ConvertFigures(const std::string& work, const RgbPicture& photo) {
  double startWall = 0, startCpu = 0;
  Timing start;
  for (int run = 0; run < kRuns; ++run) {
    if (!RunTimed({Cli(), "--version"}, startWall, startCpu)) std::exit(1);
    start.wall = std::min(start.wall, startWall);
    start.cpu = std::min(start.cpu, startCpu);
  }
  std::printf("quillmoor-cli --version: %.1f ms wall, %.1f ms CPU (best of %d)\n", start.wall * 1e3,
              start.cpu * 1e3, kRuns);

  const std::string small = work + "/300";
  fs::create_directory(small);
  const auto names = MakeCels(small, 300, photo);
  std::printf("\nquillmoor-cli convert -o FRESH_DIR of 300 cels of 320 x 240 (best of %d):\n",
              kRuns);
  double bmpMs = 0;
  ConvertFiles(small, names, "bmp", &bmpMs);
  const double pngMs = ConvertFiles(small, names, "png", nullptr);
  std::printf(
      "  targets: BMP under 0.4 ms a file (aim 0.25); PNG under 3 ms a file and at most 3x "
      "BMP (now %.2fx)\n",
      pngMs / bmpMs);
}

void ConvertDirFigures(const std::string& work, const RgbPicture& photo) {
  const std::string big = work + "/2000";
  fs::create_directory(big);
  MakeCels(big, 2000, photo);
  std::printf(
      "\nquillmoor-cli convert-dir -o FRESH_DIR of 2,000 cels of 320 x 240, BMP (best of %d):\n",
      kRuns);
  const Timing one = BestOf({Cli(), "convert-dir", "-j", "1", "-o"}, {big});
  const Timing two = BestOf({Cli(), "convert-dir", "-j", "2", "-o"}, {big});
  std::printf("  -j 1: %.3f ms a file wall, %.3f ms CPU\n", one.wall * 1e3 / 2000,
              one.cpu * 1e3 / 2000);
  std::printf("  -j 2: %.3f ms a file wall, %.3f ms CPU\n", two.wall * 1e3 / 2000,
              two.cpu * 1e3 / 2000);
  std::printf("  -j 2 vs -j 1: %.2fx (target >= 1.6); two threads of plain arithmetic: %.2fx\n",
              one.wall / two.wall, MachineParallelRatio());
  const double floor = WriteOnlyFloor(2000, 320 * 240 * 4 + 54);
  std::printf("  write-only floor: %.3f ms a file\n", floor * 1e3 / 2000);
}

}  // namespace

int main(int argc, char** argv) {
  std::setvbuf(stdout, nullptr, _IOLBF, 0);  // each figure as soon as it is measured
  const std::string work = TempFolder("qm-bench-cels");
  const RgbPicture photo = Photograph(work);
  if (argc == 3 && std::string(argv[1]) == "--cels-only") {
    // The 300 cels alone, into an existing folder, for profiling the command by hand.
    MakeCels(argv[2], 300, photo);
    fs::remove_all(work);
    return 0;
  }

  // --jobs-only: only the convert-dir comparison; --convert-only: only `convert`.
  const std::string only = argc == 2 ? argv[1] : "";
  if (only != "--jobs-only") ConvertFigures(work, photo);
  if (only != "--convert-only") ConvertDirFigures(work, photo);
  fs::remove_all(work);
  return 0;
}
