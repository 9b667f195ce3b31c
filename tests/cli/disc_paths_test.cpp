// Paths through a disc image, end to end: with Extended reading a file inside an image is read
// as a file on disk would be, a folder inside it converts as a folder, and what would be written
// inside the image goes to the same relative path under ext_IMAGENAME beside it. Without the
// switch such paths behave as they always did.

#include <gtest/gtest.h>

#include <filesystem>

#include "cli_run.h"
#include "tests/viewer/viewer_fixtures.h"
#include "tools/disc/disc_builder.h"

namespace qm::cli {
namespace {

using discgen::Node;
using viewer::testing::Bytes;
using viewer::testing::ReadAll;
using viewer::testing::TempDir;

class DiscPaths : public ::testing::Test {
 protected:
  TempDir dir;
  Bytes celA = viewer::testing::CodedCel(4, 2, 8, viewer::testing::Palette(1));
  Bytes celB = viewer::testing::CodedCel(6, 3, 8, viewer::testing::Palette(2));
  Bytes stream = viewer::testing::GreyStream(8, 4, {9, 200});
  // The same files on disk, for what converting them there writes.
  std::string onDisk = [this] {
    std::filesystem::create_directory(dir.File("Art"));
    dir.Write("Art/a.cel", celA);
    dir.Write("Art/b w%2F c.cel", celB);
    return dir.File("Art");
  }();
  Bytes iso = discgen::BuildDisc(
      Node::Dir("", {Node::Dir("Art", {Node::File("a.cel", celA), Node::File("b w/ c.cel", celB)}),
                     Node::File("film.str", stream)}));
  std::string image = dir.Write("game.iso", iso);
  std::string ext = dir.File("ext_game.iso");
};

TEST_F(DiscPaths, ConvertReadsAFileInsideTheImageAndWritesBesideIt) {
  CliRun r = Cli({"convert", image + "/Art/a.cel"});
  EXPECT_NE(r.status, 0) << "without Extended reading the host cannot open it";
  EXPECT_FALSE(std::filesystem::exists(ext));

  r = Cli({"convert", "-x", image + "/art/A.CEL"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.err.find("written to " + ext + "/art/A.CEL.bmp"), std::string::npos) << r.err;
  ASSERT_EQ(Cli({"convert", onDisk + "/a.cel"}).status, 0);
  EXPECT_EQ(ReadAll(ext + "/art/A.CEL.bmp"), ReadAll(onDisk + "/a.cel.bmp"));
}

TEST_F(DiscPaths, ConvertDirConvertsAFolderInsideTheImage) {
  const CliRun r = Cli({"convert-dir", "-x", image + "/Art"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "a.cel - Cel saved as BMP.\nb w%2F c.cel - Cel saved as BMP.\n");
  EXPECT_NE(r.err.find(ext + "/Art"), std::string::npos) << r.err;
  ASSERT_EQ(Cli({"convert-dir", onDisk}).status, 0);
  EXPECT_EQ(ReadAll(ext + "/Art/a.cel.bmp"), ReadAll(onDisk + "/a.cel.bmp"));
  EXPECT_EQ(ReadAll(ext + "/Art/b w%2F c.cel.bmp"), ReadAll(onDisk + "/b w%2F c.cel.bmp"));
}

TEST_F(DiscPaths, StreamsAreReadThroughRawSectorsToo) {
  const std::string bin = dir.Write("game.bin", discgen::WrapRawMode1(iso));
  const std::string plain = dir.Write("film.str", stream);
  const CliRun inside = Cli({"probe", "-x", bin + "/film.str"});
  EXPECT_EQ(inside.status, 0) << inside.err;
  EXPECT_EQ(inside.out, Cli({"probe", "-x", plain}).out);
  EXPECT_NE(inside.out.find("\"shown\": \"stream\""), std::string::npos) << inside.out;
}

}  // namespace
}  // namespace qm::cli
