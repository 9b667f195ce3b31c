// quillmoor-cli on the bundled samples: every sample is shown by some reader or is an archive,
// a folder of them converts, the stream steps and the archive lists and extracts.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "cli_run.h"

namespace qm::cli {
namespace {

namespace fs = std::filesystem;

std::vector<fs::path> Samples() {
  std::vector<fs::path> files;
  for (const auto& e : fs::directory_iterator(QM_SAMPLES_DIR)) {
    if (e.is_regular_file() && e.path().extension() != ".md") files.push_back(e.path());
  }
  std::sort(files.begin(), files.end());
  return files;
}

TEST(Samples, EverySampleIsShownOrIsAnArchive) {
  const auto files = Samples();
  ASSERT_FALSE(files.empty());
  for (const auto& f : files) {
    const CliRun r = Cli({"probe", f.string()});
    EXPECT_EQ(r.status, 0) << f;
    const bool shown = r.out.find("\"shown\": null") == std::string::npos;
    const bool big = r.out.find("\"big\": true") != std::string::npos;
    EXPECT_TRUE(shown || big) << f << ": " << r.out;
  }
}

TEST(Samples, FolderConvertsAndStreamAndArchiveWork) {
  viewer::testing::TempDir dir;
  size_t shown = 0;
  for (const auto& f : Samples()) {
    fs::copy_file(f, dir.File(f.filename().string()));
    if (Cli({"probe", f.string()}).out.find("\"shown\": null") == std::string::npos) ++shown;
  }
  const CliRun conv = Cli({"convert-dir", "-j", "2", dir.Path()});
  EXPECT_EQ(conv.status, 0) << conv.err;
  EXPECT_EQ(static_cast<size_t>(std::count(conv.out.begin(), conv.out.end(), '\n')), shown);

  for (const auto& f : Samples()) {
    if (f.extension() == ".str") {
      const CliRun r = Cli({"frames", "-n", "3", "-o", dir.File("frames"), f.string()});
      EXPECT_EQ(r.status, 0) << r.err;
      EXPECT_EQ(r.out, "0 0\n1 0\n2 0\n3 0\n") << f;
    }
    if (f.extension() == ".big") {
      EXPECT_EQ(Cli({"list", f.string()}).status, 0) << f;
      const CliRun r = Cli({"extract", "-o", dir.File("ext"), f.string()});
      EXPECT_EQ(r.status, 0) << r.err;
    }
  }
}

// One `convert` keeps its buffers from file to file (grown, never cleared); every picture must
// still come out exactly as when its file is converted alone. Only files whose picture does not
// depend on a palette carried from an earlier file, in an order that mixes sizes (a 320 x 240
// banner between small cels, a stream last), both ways round.
TEST(Samples, OneConvertOfManyFilesWritesWhatEachWritesAlone) {
  std::vector<std::string> files;
  for (const auto& f : Samples()) {
    const std::string name = f.filename().string();
    if (name.find("_coded_") == std::string::npos && f.extension() != ".big") {
      files.push_back(f.string());
    }
  }
  ASSERT_GT(files.size(), 5u);
  for (const char* format : {"bmp", "png"}) {
    for (bool reversed : {false, true}) {
      if (reversed) std::reverse(files.begin(), files.end());
      viewer::testing::TempDir together, alone;
      std::vector<std::string> args = {"convert", "--format", format, "-o", together.Path()};
      args.insert(args.end(), files.begin(), files.end());
      ASSERT_EQ(Cli(args).status, 0);
      for (const auto& f : files) {
        ASSERT_EQ(Cli({"convert", "--format", format, "-o", alone.Path(), f}).status, 0) << f;
        const std::string out = fs::path(f).filename().string() + "." + format;
        EXPECT_EQ(Slurp(together.File(out)), Slurp(alone.File(out))) << out;
      }
    }
  }
}

}  // namespace
}  // namespace qm::cli
