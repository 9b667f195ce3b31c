// What a long film costs each command of `quillmoor-cli`. Films of about 20, 100 and 400 MB, laid
// out as the SDK's stream writer lays one out (32 KB blocks, FILL at their ends, the 240 x 176
// Cinepak frames of samples/mandelbrot-zoom.str reused in turn at 30 frames a second, 22 kHz mono
// SDX2 sound in SSMP chunks), all over the 16 MB up to which a file is read into memory whole.
// For each command: wall and CPU seconds, peak memory, the bytes its read calls delivered over
// the film's size (1.00 is every byte read once; the kernel's count of all its reads, so the few
// kilobytes of its libraries count too: `cat` of the film is printed as the check) and how often
// it opened the film (strace stops it at open calls only, in a second run of the command).
// A command that would take over a minute at a size, going by its time at the size before, is
// skipped there and says so. The films are read from the page cache (just written); figures
// only: nothing fails on a time.
//
// `bench_long_film [--mb 20,100,400] [QUILLMOOR-CLI]` measures another build's command line tool
// (and its video helper, found beside it), to compare before and after. `--film PATH` only
// writes the film of the first size there, to look into by hand.

#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "bench/child_run.h"
#include "tools/stream/long_film.h"

namespace {

namespace fs = std::filesystem;
using qm::bench::ChildRun;

constexpr double kLongestRunSeconds = 60;
constexpr const char* kStrace = "/usr/bin/strace";

struct Command {
  std::string name;
  std::vector<std::string> words;  // between the program and the film
};

std::vector<Command> Commands(const fs::path& out) {
  return {
      {"info", {"info"}},
      {"info -x", {"info", "-x"}},
      {"info --json -x", {"info", "--json", "-x"}},
      {"probe -x", {"probe", "-x"}},
      {"frames -x --format none",
       {"frames", "-x", "--format", "none", "-o", (out / "frames").string()}},
      {"audio", {"audio", "-o", (out / "film.wav").string()}},
      {"video", {"video", "-o", (out / "film.mkv").string()}},
  };
}

// Successful opens of `film` by the command, its threads and whatever it runs in its place,
// from strace's log; -1 when strace cannot run it.
int OpensOf(const std::vector<std::string>& command, const std::string& film, const fs::path& log) {
  if (::access(kStrace, X_OK) != 0) return -1;
  std::vector<std::string> traced = {
      kStrace, "-f",        "--seccomp-bpf", "-z", "-qq", "-e", "trace=open,openat,openat2",
      "-o",    log.string()};
  traced.insert(traced.end(), command.begin(), command.end());
  if (qm::bench::RunChild(traced).status < 0) return -1;
  std::ifstream in(log);
  int opens = 0;
  for (std::string line; std::getline(in, line);)
    if (line.find('"' + film + '"') != std::string::npos) ++opens;
  return opens;
}

double Mb(double bytes) { return bytes / (1 << 20); }

void PrintRow(const std::string& name, const ChildRun& run, uint64_t filmBytes, int opens) {
  const std::string failed = run.Ok() ? "" : " (failed: exit " + std::to_string(run.status) + ")";
  std::printf("| %s%s | %.3f | %.3f | %.0f | %.2f | %s |\n", name.c_str(), failed.c_str(),
              run.seconds, run.cpuSeconds, static_cast<double>(run.maxRssKb) / 1024,
              static_cast<double>(run.readBytes) / static_cast<double>(filmBytes),
              opens < 0 ? "-" : std::to_string(opens).c_str());
}

std::string LoadAverage() {
  std::ifstream in("/proc/loadavg");
  std::string one, five, fifteen;
  in >> one >> five >> fifteen;
  return one + " " + five + " " + fifteen;
}

struct Options {
  std::vector<int> mb = {20, 100, 400};
  std::string cli = QM_CLI_PATH;
  std::string keep;  // where to write a film and stop
};

Options Parse(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--film" && i + 1 < argc) {
      o.keep = argv[++i];
      continue;
    }
    if (a != "--mb" || i + 1 == argc) {
      o.cli = a;
      continue;
    }
    o.mb.clear();
    std::istringstream sizes(argv[++i]);
    for (std::string mb; std::getline(sizes, mb, ',');) o.mb.push_back(std::atoi(mb.c_str()));
  }
  return o;
}

// The frames every film reuses, from the repository's sample film.
std::vector<qm::streamgen::ByteVector> SampleFrames() {
  std::ifstream in(QM_SAMPLE_FILM, std::ios::binary);
  const qm::streamgen::ByteVector bytes((std::istreambuf_iterator<char>(in)),
                                        std::istreambuf_iterator<char>());
  return qm::streamgen::CinepakFramesOf(bytes);
}

// Seconds the command took at the size before, to skip what would take over a minute.
struct Previous {
  double seconds = 0;
  uint64_t bytes = 0;
};

void MeasureFilm(const Options& o, const fs::path& dir, const std::string& film, uint64_t bytes,
                 std::vector<Previous>& previous) {
  const fs::path out = dir / "out";
  std::printf("\n| command | wall s | CPU s | peak MB | read / size | opens |\n");
  std::printf("|---|---|---|---|---|---|\n");
  PrintRow("cat (the check)", qm::bench::RunChild({"/bin/cat", film}), bytes,
           OpensOf({"/bin/cat", film}, film, dir / "strace.log"));
  const std::vector<Command> commands = Commands(out);
  for (size_t c = 0; c < commands.size(); ++c) {
    Previous& before = previous[c];
    const double expected = before.bytes ? before.seconds * static_cast<double>(bytes) /
                                               static_cast<double>(before.bytes)
                                         : 0;
    if (expected > kLongestRunSeconds) {
      std::printf("| %s | skipped: about %.0f s expected | | | | |\n", commands[c].name.c_str(),
                  expected);
      continue;
    }
    std::vector<std::string> args = {o.cli};
    args.insert(args.end(), commands[c].words.begin(), commands[c].words.end());
    args.push_back(film);
    fs::create_directories(out);
    const ChildRun run = qm::bench::RunChild(args);
    fs::remove_all(out);
    fs::create_directories(out);
    const int opens = OpensOf(args, film, dir / "strace.log");
    fs::remove_all(out);
    PrintRow(commands[c].name, run, bytes, opens);
    before = {run.seconds, bytes};
  }
}

}  // namespace

int main(int argc, char** argv) {
  const Options o = Parse(argc, argv);
  const std::vector<qm::streamgen::ByteVector> frames = SampleFrames();
  if (frames.empty()) {
    std::fprintf(stderr, "no Cinepak frames in %s\n", QM_SAMPLE_FILM);
    return 1;
  }
  if (!o.keep.empty())
    return o.mb.empty() || !qm::streamgen::WriteLongFilm(o.keep, uint64_t(o.mb[0]) << 20, frames);
  const fs::path dir = fs::temp_directory_path() / ("qm-long-film-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  std::printf("%s; load average %s; %zu frames of %s reused in turn\n", o.cli.c_str(),
              LoadAverage().c_str(), frames.size(), QM_SAMPLE_FILM);
  std::vector<Previous> previous(Commands(dir).size());
  for (const int mb : o.mb) {
    const std::string film = (dir / ("film" + std::to_string(mb) + ".str")).string();
    const auto t0 = std::chrono::steady_clock::now();
    const auto made = qm::streamgen::WriteLongFilm(film, uint64_t(mb) << 20, frames);
    if (!made) {
      std::fprintf(stderr, "cannot write %s\n", film.c_str());
      return 1;
    }
    ::malloc_trim(0);  // a forked command's peak memory starts from what this process holds
    std::printf("\n%.1f MB film: %u frames, %.0f s of film and sound, written in %.1f s\n",
                Mb(static_cast<double>(made->bytes)), made->frames, made->seconds,
                std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    MeasureFilm(o, dir, film, made->bytes, previous);
    fs::remove(film);
  }
  rusage self{};
  ::getrusage(RUSAGE_SELF, &self);
  std::printf(
      "\nload average at the end %s. The benchmark's own peak memory: %.0f MB (a command's peak "
      "includes what of it was resident at the fork: see `cat`'s).\n",
      LoadAverage().c_str(), static_cast<double>(self.ru_maxrss) / 1024);
  fs::remove_all(dir);
  return 0;
}
