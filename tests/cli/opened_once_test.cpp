// Each command opens the file it reads once and reads none of its bytes twice: the opens and the
// bytes read from the file are taken from the system calls the child makes (strace), so that an
// open or a read anywhere in the command counts, not only those through the viewer's own input.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "cli_run.h"
#include "tools/disc/disc_builder.h"
#include "tools/stream/long_film.h"

namespace qm::cli {
namespace {

using viewer::testing::ReadAll;
using viewer::testing::TempDir;

struct FileCost {
  int opens = 0;       // successful opens of the file
  uint64_t bytes = 0;  // bytes the reads on its descriptors delivered
};

bool IsRead(const std::string& call) {
  return call == "read" || call == "pread64" || call == "readv" || call == "preadv";
}

// The value a finished system call returned ("= 4096"), or -1.
long long Returned(const std::string& line) {
  const size_t at = line.rfind(" = ");
  if (at == std::string::npos) return -1;
  try {
    return std::stoll(line.substr(at + 3));
  } catch (...) {
    return -1;
  }
}

// Reads a `strace -f -y` log: the calls on `path`, with a call cut in two by another thread
// ("<unfinished ...>", then "<... read resumed>") taken as the one call it is.
FileCost CostOf(const std::string& log, const std::string& path) {
  FileCost cost;
  std::ifstream in(log);
  std::map<std::string, std::string> pending;  // thread -> its unfinished call's first part
  for (std::string line; std::getline(in, line);) {
    std::istringstream words(line);
    std::string pid;
    words >> pid;
    if (line.find("<unfinished ...>") != std::string::npos) {
      pending[pid] = line;
      continue;
    }
    if (line.find(" resumed>") != std::string::npos) line = pending[pid] + line;
    const size_t open = line.find('(');
    if (open == std::string::npos) continue;
    std::string call = line.substr(0, open);
    call = call.substr(call.find_last_of(' ') + 1);
    const long long r = Returned(line);
    if ((call == "openat" || call == "open") && line.find('"' + path + '"') != std::string::npos) {
      if (r >= 0) ++cost.opens;
    } else if (IsRead(call) && line.find('<' + path + '>') != std::string::npos && r > 0) {
      cost.bytes += static_cast<uint64_t>(r);
    }
  }
  return cost;
}

// Runs quillmoor-cli under strace; what it cost `file`.
FileCost CliCost(const std::vector<std::string>& args, const std::string& file,
                 const TempDir& dir) {
  const std::string log = dir.File("strace.log");
  std::vector<std::string> all = {
      "strace", "-f", "-y",       "-s", "0", "-e", "trace=openat,open,read,pread64,readv,preadv",
      "-o",     log,  QM_CLI_PATH};
  all.insert(all.end(), args.begin(), args.end());
  const pid_t pid = ::fork();
  if (pid == 0) {
    std::vector<char*> argv;
    for (auto& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    const int null = ::open("/dev/null", O_WRONLY);
    ::dup2(null, 1);
    ::dup2(null, 2);
    ::execvp("strace", argv.data());
    ::_exit(127);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  EXPECT_FALSE(WIFEXITED(status) && WEXITSTATUS(status) == 127)
      << "strace is needed (tools/install-deps.sh installs it)";
  return CostOf(log, file);
}

TEST(OpenedOnce, EachDoorOpensTheFileOnceAndReadsNoByteTwice) {
  TempDir dir;
  const std::string samples = QM_SAMPLES_DIR;
  // A film longer than the stream window (64 KB), a file of cels, a cel animation in a stream,
  // a cel and an IMAG picture.
  const std::vector<std::pair<std::string, viewer::testing::Bytes>> files = {
      {"film.str", ReadAll(samples + "/mandelbrot-zoom.str")},
      {"anim.cel", ReadAll(samples + "/logo_anim.cel")},
      {"sanm.str", viewer::testing::SanmStream()},
      {"still.cel", ReadAll(samples + "/logo_8bpp_coded_packed.cel")},
      {"still.imag", ReadAll(samples + "/logo_32bit.imag")},
  };
  for (const auto& [name, bytes] : files) {
    const std::string path = dir.Write(name, bytes);
    const std::vector<std::vector<std::string>> doors = {
        {"info", path},
        {"info", "-x", path},
        {"info", "--json", "-x", path},
        {"probe", "-x", path},
        {"convert", "-x", "-o", dir.File(name + ".png"), path},
        {"frames", "-x", "--format", "png", "-o", dir.File(name + "_frames"), path},
    };
    for (const std::vector<std::string>& door : doors) {
      SCOPED_TRACE(name + ": " + door[0] + " " + door[1]);
      const FileCost cost = CliCost(door, path, dir);
      EXPECT_EQ(cost.opens, 1);
      EXPECT_GT(cost.bytes, 0u);
      EXPECT_LE(cost.bytes, bytes.size());
    }
  }
}

// A film too long to hold in memory (over 16 MB; blocks of 32 KB with sound) is walked once for
// every reader: the walk reads its chunk headers, then stepping reads the frames and `audio` the
// sound. The doors that only describe it read a small part of it.
TEST(OpenedOnce, ALongFilmIsWalkedOnceForEveryReader) {
  TempDir dir;
  const std::string path = dir.File("long.str");
  const auto frames =
      streamgen::CinepakFramesOf(ReadAll(std::string(QM_SAMPLES_DIR) + "/mandelbrot-zoom.str"));
  const auto film = streamgen::WriteLongFilm(path, uint64_t{17} << 20, frames);
  ASSERT_TRUE(film);
  const uint64_t size = film->bytes;
  struct Door {
    std::vector<std::string> args;
    uint64_t most;  // bytes it may read
  };
  const std::vector<Door> doors = {
      {{"info", path}, size + size / 20},  // the IMAG search reads it all
      {{"info", "-x", path}, size / 10},
      {{"info", "--json", "-x", path}, size / 10},
      {{"probe", "-x", path}, size / 10},
      {{"convert", "-x", "-o", dir.File("first.png"), path}, size / 10},
      {{"frames", "-x", "--format", "none", path}, size + size / 50},
      {{"frames", "--format", "none", path}, size + size / 50},
      {{"audio", "-o", dir.File("sound.wav"), path}, size / 4},
  };
  for (const Door& door : doors) {
    SCOPED_TRACE(door.args[0] + " " + door.args[1]);
    const FileCost cost = CliCost(door.args, path, dir);
    EXPECT_EQ(cost.opens, 1);
    EXPECT_GT(cost.bytes, 0u);
    EXPECT_LE(cost.bytes, door.most);
  }
}

TEST(OpenedOnce, AFileInsideADiscImageOpensTheImageOnce) {
  TempDir dir;
  const viewer::testing::Bytes film = ReadAll(std::string(QM_SAMPLES_DIR) + "/mandelbrot-zoom.str");
  const std::string image = dir.Write(
      "game.iso",
      discgen::BuildDisc(discgen::Node::Dir("", {discgen::Node::File("film.str", film)})));
  const std::string inside = image + "/film.str";
  for (const std::vector<std::string>& door : std::vector<std::vector<std::string>>{
           {"info", "-x", inside},
           {"info", "--json", "-x", inside},
           {"probe", "-x", inside},
           {"frames", "-x", "--format", "none", inside},
       }) {
    SCOPED_TRACE(door[0] + " " + door[1]);
    const FileCost cost = CliCost(door, image, dir);
    EXPECT_EQ(cost.opens, 1);
    // Besides the film, the image's label and its folder are read (each a 2048-byte block).
    EXPECT_GE(cost.bytes, film.size());
    EXPECT_LE(cost.bytes, film.size() + 4 * 2048);
  }
}

// `export` of a disc image: the walk opens it to list its files, and every file's reading after
// that goes through one more open of it, however many files it holds (each file used to open
// the image twice and read its folders again).
TEST(OpenedOnce, ExportOfADiscImageOpensItTwice) {
  TempDir dir;
  const std::string samples = QM_SAMPLES_DIR;
  std::vector<discgen::Node> files;
  for (int i = 0; i < 6; ++i) {
    files.push_back(discgen::Node::File("cel" + std::to_string(i) + ".cel",
                                        ReadAll(samples + "/logo_8bpp_coded_packed.cel")));
  }
  files.push_back(discgen::Node::File("film.str", ReadAll(samples + "/mandelbrot-zoom.str")));
  files.push_back(discgen::Node::File("anim.cel", ReadAll(samples + "/logo_anim.cel")));
  const viewer::testing::Bytes disc = discgen::BuildDisc(discgen::Node::Dir("", files));
  const std::string image = dir.Write("game.iso", disc);
  const FileCost cost = CliCost({"export", "-o", dir.File("out"), image}, image, dir);
  EXPECT_LE(cost.opens, 2);
  // The label and folders are read by the walk and once more for the readings; the files once.
  EXPECT_LE(cost.bytes, disc.size() * 5 / 4);
  EXPECT_TRUE(std::filesystem::exists(dir.File("out/film.str.mkv")));
}

}  // namespace
}  // namespace qm::cli
