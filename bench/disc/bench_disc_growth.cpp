// How the commands on disc images grow with a folder's size, printed as ratios of CPU time (the
// machine is shared: each figure is the best of a few rounds):
// - `convert-dir -x IMAGE/Big` and `info -x` of every file of a folder of 1 000 and 4 000 files:
//   target time ratio near 4, linear (each file used to read the whole folder again: near 16);
// - `disc list` of an image of 100 000 folders met in decreasing block order against the same in
//   increasing order: target ratio near 1 (the folders already walked were a sorted vector grown
//   by inserting at its front).

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/child_run.h"
#include "tools/disc/disc_builder.h"

namespace {

namespace fs = std::filesystem;
using qm::discgen::Node;

bool Save(const std::string& path, const qm::discgen::Bytes& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

// Best of `rounds` runs of the command, in CPU seconds: on a shared machine the wall clock says
// more about the neighbours than about the command.
double Seconds(const std::vector<std::string>& args, int rounds = 3) {
  std::vector<std::string> command{QM_CLI_PATH};
  command.insert(command.end(), args.begin(), args.end());
  double best = 1e30;
  for (int round = 0; round < rounds; ++round) {
    best = std::min(best, qm::bench::RunChild(command).cpuSeconds);
  }
  return best;
}

std::string FileName(int i) {
  char name[16];
  std::snprintf(name, sizeof name, "f%d.bin", i);
  return name;
}

// An image whose folder Big holds `files` small files that are no pictures.
std::string FolderImage(const std::string& dir, int files) {
  std::vector<Node> children;
  for (int i = 0; i < files; ++i)
    children.push_back(Node::File(FileName(i), qm::discgen::Bytes(16, 7)));
  const auto blocks = static_cast<uint32_t>(files / 25 + 1);
  const std::string path = dir + "/folder" + std::to_string(files) + ".iso";
  Save(path, qm::discgen::BuildDisc(Node::Dir("", {Node::Dir("Big", children, blocks)})));
  return path;
}

void CompareFolders(const std::string& dir) {
  const int sizes[2] = {1000, 4000};
  double convertDir[2], info[2];
  for (int k = 0; k < 2; ++k) {
    const std::string image = FolderImage(dir, sizes[k]);
    convertDir[k] = Seconds({"convert-dir", "-x", "-o", dir + "/out", image + "/Big"});
    std::vector<std::string> args{"info", "-x"};
    for (int i = 0; i < sizes[k]; ++i) args.push_back(image + "/Big/" + FileName(i));
    info[k] = Seconds(args);
    fs::remove(image);
  }
  std::printf(
      "convert-dir -x of a folder in an image: 1000 files %.2f s, 4000 files %.2f s, "
      "ratio %.2f (target near 4)\n",
      convertDir[0], convertDir[1], convertDir[1] / convertDir[0]);
  std::printf(
      "info -x of each file of that folder: 1000 files %.2f s, 4000 files %.2f s, "
      "ratio %.2f (target near 4)\n",
      info[0], info[1], info[1] / info[0]);
}

// 100 000 folders of one file in the root; with `decreasing` their first blocks are swapped end for
// end, so that the walk meets them in decreasing block order.
std::string FoldersImage(const std::string& dir, bool decreasing) {
  constexpr int kFolders = 100000;
  std::vector<Node> children;
  std::vector<std::string> names;
  for (int i = 0; i < kFolders; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "d%06d", i);
    names.push_back(name);
    children.push_back(Node::Dir(name, {Node::File("x", qm::discgen::Bytes(1, 1))}));
  }
  qm::discgen::Layout layout;
  qm::discgen::Bytes image = qm::discgen::BuildDisc(
      Node::Dir("", children, static_cast<uint32_t>(kFolders / 25 + 1)), &layout);
  if (decreasing) {
    for (int i = 0; i < kFolders / 2; ++i) {
      const size_t a = layout.record[names[i]] + 0x44,
                   b = layout.record[names[kFolders - 1 - i]] + 0x44;
      std::swap_ranges(image.begin() + static_cast<std::ptrdiff_t>(a),
                       image.begin() + static_cast<std::ptrdiff_t>(a + 4),
                       image.begin() + static_cast<std::ptrdiff_t>(b));
    }
  }
  const std::string path = dir + (decreasing ? "/down.iso" : "/up.iso");
  Save(path, image);
  return path;
}

void CompareBlockOrder(const std::string& dir) {
  const std::string up = FoldersImage(dir, false), down = FoldersImage(dir, true);
  const double tUp = Seconds({"disc", "list", up}), tDown = Seconds({"disc", "list", down});
  std::printf(
      "disc list of 100000 folders: increasing blocks %.3f s, decreasing %.3f s, ratio "
      "%.2f (target near 1)\n",
      tUp, tDown, tDown / tUp);
  fs::remove(up);
  fs::remove(down);
}

}  // namespace

int main() {
  const fs::path dir =
      fs::temp_directory_path() / ("qm-bench-disc-growth-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  CompareFolders(dir.string());
  CompareBlockOrder(dir.string());
  fs::remove_all(dir);
  return 0;
}
