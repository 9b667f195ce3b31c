// disc list, disc extract and disc info end to end, on images built by the byte builder and on
// the real homebrew disc when the shared folder beside the repository holds it.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "cli_run.h"
#include "tests/disc/disc_fixture.h"
#include "tests/viewer/viewer_fixtures.h"

namespace qm::cli {
namespace {

using disc::testing::Filled;
using disc::testing::SampleListing;
using disc::testing::SampleTree;
using viewer::testing::Bytes;
using viewer::testing::ReadAll;
using viewer::testing::TempDir;

// Runs the disc subcommands through Cli and checks exit status, both output streams and the files
// left on disk. A fresh temporary folder and sample image are built for each test, so a test may
// damage the image or plant files without affecting the others. The members depend on declaration
// order: BuildDisc fills layout while image is being initialised, so dir and layout must stay
// above it. Tests use the offsets in layout to patch chosen bytes, then write the result under a
// new name.
class DiscCli : public ::testing::Test {
 protected:
  TempDir dir;
  discgen::Layout layout;
  std::string image = dir.Write("game.iso", discgen::BuildDisc(SampleTree(), &layout));
  std::string ext = dir.File("ext_game.iso");
};

TEST_F(DiscCli, ListPrintsEveryEntryDepthFirst) {
  const CliRun r = Cli({"disc", "list", image});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, SampleListing());
  EXPECT_EQ(r.err, "");
}

TEST_F(DiscCli, ListGoesOnPastADamagedDirectoryAndSaysWhere) {
  Bytes bad = ReadAll(image);
  // Overwrites the first word of the directory's first block, so only Art/Sub is damaged and the
  // rest of the tree stays readable.
  discgen::PutBE32(bad, layout.directoryBlocks["Art|Sub"][0], 0);  // its chain loops
  const CliRun r = Cli({"disc", "list", dir.Write("bad.iso", bad)});
  EXPECT_EQ(r.status, 1);
  // An entry outside the damaged directory must still be listed, even though the run ends with
  // status 1.
  EXPECT_NE(r.out.find("f 300 two\n"), std::string::npos);
  EXPECT_NE(r.err.find("bad.iso: Art/Sub/: the chain of blocks loops"), std::string::npos) << r.err;
}

TEST_F(DiscCli, ListRefusesWhatIsNoDisc) {
  CliRun r = Cli({"disc", "list", dir.WriteText("a.txt", "hello")});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("not a 3DO disc image"), std::string::npos) << r.err;
  // Status 1 means the input was read but is no disc; a missing file or an unknown subcommand
  // gives 2.
  r = Cli({"disc", "list", dir.File("missing.iso")});
  EXPECT_EQ(r.status, 2);
  r = Cli({"disc", "frobnicate", image});
  EXPECT_EQ(r.status, 2);
}

TEST_F(DiscCli, ExtractWritesEveryFileUnderItsShownPathBesideTheImage) {
  // The image is named relative to the working folder passed here, which is why the output folder
  // is reported as ./ext_game.iso although it is the same folder as ext.
  const CliRun r = Cli({"disc", "extract", "game.iso"}, dir.Path());
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "12 files written into ./ext_game.iso\n");
  EXPECT_EQ(ReadAll(ext + "/Art/Sub/deep.bin"), Filled(2048, 2));
  // A slash cannot be part of a host file name, so the one in the disc's name is written as %2F.
  EXPECT_EQ(ReadAll(ext + "/wall w%2F light"), Filled(10, 4));
  // Files sharing a name are told apart by suffix: dup holds 1 byte, dup~2 holds 2 and dup~3 holds
  // 3, so the size shows which one was written.
  EXPECT_EQ(ReadAll(ext + "/dup~3"), Filled(3, 9));
  EXPECT_EQ(ReadAll(ext + "/100%"), Filled(3, 5)) << "named as the disc spells it";
  EXPECT_FALSE(std::filesystem::exists(ext + "/100%25"));
  EXPECT_EQ(ReadAll(ext + "/empty"), Bytes{});
  EXPECT_EQ(ReadAll(ext + "/two"), Filled(300, 11));
  EXPECT_FALSE(std::filesystem::exists(ext + "/Disc label"));
}

TEST_F(DiscCli, ExtractWritesTheGivenPathsAndReportsTheUnknownOnes) {
  const CliRun r =
      Cli({"disc", "extract", "-o", dir.File("out"), image, "art/sub/", "nowhere", "dup~2"});
  // One unknown path makes the status 1 but does not stop the others. The count of 3 is deep.bin
  // and more from Art/Sub, plus dup~2.
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("nowhere: no such file or directory on the disc"), std::string::npos);
  EXPECT_EQ(r.out, "3 files written into " + dir.File("out") + "\n");
  // The argument was art/sub/, yet the folders are created with the disc's own capitals.
  EXPECT_EQ(ReadAll(dir.File("out/Art/Sub/more")), Filled(5, 3));
  EXPECT_EQ(ReadAll(dir.File("out/dup~2")), Filled(2, 8));
  EXPECT_FALSE(std::filesystem::exists(dir.File("out/Art/title.cel")));
}

TEST_F(DiscCli, ExtractTakesPathsAsTheListingOrTheDiscSpellsThem) {
  for (const std::string path : {"100%25", "100%"}) {
    // Each spelling gets its own folder, so the second pass cannot succeed on the file left by the
    // first.
    const std::string out = dir.File("out " + path);
    const CliRun r = Cli({"disc", "extract", "-o", out, image, path});
    EXPECT_EQ(r.status, 0) << path << ": " << r.err;
    EXPECT_EQ(ReadAll(out + "/100%"), Filled(3, 5)) << path;
  }
}

TEST_F(DiscCli, ExtractNeverWritesThroughWhatWasPlantedInItsFolder) {
  const std::string outside = dir.WriteText("outside.txt", "keep me");
  ASSERT_EQ(::mkdir(dir.File("elsewhere").c_str(), 0755), 0);
  ASSERT_EQ(::mkdir(ext.c_str(), 0755), 0);
  ASSERT_EQ(::symlink(outside.c_str(), (ext + "/wall w%2F light").c_str()), 0);
  ASSERT_EQ(::symlink(dir.File("elsewhere").c_str(), (ext + "/Art").c_str()), 0);
  // A hard link looks like a regular file, so the symbolic link check cannot catch it. Writing
  // into it in place would change outside.txt, hence the name must be given to a new file.
  ASSERT_EQ(::link(outside.c_str(), (ext + "/100%").c_str()), 0);  // a hard link to outside
  ASSERT_EQ(::mkdir((ext + "/two").c_str(), 0755), 0);

  const CliRun r = Cli({"disc", "extract", image});
  EXPECT_EQ(r.status, 2);
  for (const char* path :
       {"wall w%2F light: refused: a symbolic link", "Art/: cannot use folder",
        "Art/title.cel: not written", "Art/Sub/deep.bin: not written", "two: refused: a directory"})
    EXPECT_NE(r.err.find(path), std::string::npos) << path << "\n" << r.err;
  EXPECT_EQ(Slurp(outside), "keep me");
  EXPECT_TRUE(std::filesystem::is_empty(dir.File("elsewhere")));
  EXPECT_EQ(ReadAll(ext + "/100%"), Filled(3, 5)) << "a fresh file took the name";
  EXPECT_EQ(ReadAll(ext + "/dup"), Filled(1, 7)) << "what could be written was";
  // Of 12 files, 5 are held back: wall w%2F light, two, and the three below Art (title.cel,
  // Sub/deep.bin and Sub/more).
  EXPECT_EQ(r.out, "7 files written into " + ext + "\n");
}

TEST_F(DiscCli, ExtractRefusesALinkInPlaceOfItsDefaultFolder) {
  ASSERT_EQ(::mkdir(dir.File("elsewhere").c_str(), 0755), 0);
  ASSERT_EQ(::symlink(dir.File("elsewhere").c_str(), ext.c_str()), 0);
  const CliRun r = Cli({"disc", "extract", image});
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("it is a symbolic link"), std::string::npos) << r.err;
  EXPECT_TRUE(std::filesystem::is_empty(dir.File("elsewhere")));
}

TEST_F(DiscCli, InfoGivesTheLabelAndCountsInWordsAndJson) {
  CliRun r = Cli({"disc", "info", image});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("volume name: CD-ROM"), std::string::npos) << r.out;
  // The two directories are Art and Art/Sub; the root is not counted.
  EXPECT_NE(r.out.find("12 files (4431 bytes) in 2 directories"), std::string::npos) << r.out;
  // Wrapping the same image in raw 2352-byte sectors must change the sector size reported but not
  // the counts.
  r = Cli({"disc", "info", "--json", dir.Write("game.bin", discgen::WrapRawMode1(ReadAll(image)))});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("\"sector_size\": 2352"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("\"files\": 12, \"directories\": 2"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.front(), '{');
}

// Label and names are bytes from the disc: JSON escapes what is not UTF-8, words escape control
// bytes, and a root-copies field of 0xFFFFFFFF is 2^32 copies, not 0.
TEST_F(DiscCli, HostileLabelBytesAndNamesKeepEachLineWhole) {
  // Passing layout again replaces the fixture's offsets with those of this image, which the
  // patches below rely on.
  Bytes iso = discgen::BuildDisc(
      discgen::Node::Dir("", {discgen::Node::File("caf\xE9\x01.cel", Filled(10, 1))}), &layout);
  // 0xFF never occurs in UTF-8, 0xC3 lacks its continuation byte because Z follows, and 0xE2 0x82
  // is a three-byte sequence cut short. The name is 6 bytes long, so it covers CD-ROM exactly and
  // leaves no tail of it.
  const std::string name = "A\nB\xFF\xC3Z", note = "x\"\x01\xE2\x82";
  std::copy(name.begin(), name.end(), iso.begin() + layout.labelOffset + 0x28);
  std::copy(note.begin(), note.end(), iso.begin() + layout.labelOffset + 0x08);
  // The count is this field plus one, so it needs more than 32 bits to reach 4294967296.
  discgen::PutBE32(iso, layout.labelOffset + 0x60, 0xFFFFFFFF);
  const std::string hostile = dir.Write("hostile.iso", iso);

  CliRun r = Cli({"disc", "info", "--json", hostile});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find(R"("volume_name": "A\u000aB\u00ff\u00c3Z")"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find(R"("commentary": "x\"\u0001\u00e2\u0082")"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find(R"("root_copies": 4294967296)"), std::string::npos) << r.out;
  // The only newline is the one ending the output; an unescaped one from the volume name would
  // make it two.
  EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << r.out;

  r = Cli({"disc", "info", hostile});
  // Plain text escapes just the control bytes and passes 0xFF and 0xC3 through unchanged, unlike
  // the JSON.
  EXPECT_NE(r.out.find("volume name: A\\nB\xFF\xC3Z\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("commentary: x\"\\x01\xE2\x82\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("4294967296 copies"), std::string::npos) << r.out;

  // The control byte in the file name is spelled %01 in the path, while 0xE9 is given raw and is
  // escaped only in the JSON.
  r = Cli({"info", "--json", "-x", hostile + "/caf\xE9%01.cel"});
  EXPECT_NE(r.out.find(R"(/caf\u00e9%01.cel", "kind")"), std::string::npos) << r.out;
}

TEST(DiscCliReal, ListsTheHomebrewDiscExactly) {
  const char* env = std::getenv("QM_REAL_DIR");
  // The environment variable takes precedence over the folder compiled in as a macro.
  const std::string real = env ? env : QM_REAL_DIR;
  if (!std::filesystem::exists(real + "/tempest.iso"))
    GTEST_SKIP() << "no " << real << "/tempest.iso";
  const CliRun r = Cli({"disc", "list", real + "/tempest.iso"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, Slurp(real + "/tempest.iso.list.txt"));
}

}  // namespace
}  // namespace qm::cli
