// Paths through a disc image, end to end: with Extended reading a file inside an image is read
// as a file on disk would be, a folder inside it converts as a folder, and what would be written
// inside the image goes to the same relative path under ext_IMAGENAME beside it. Without the
// switch such paths behave as they always did.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "cli_run.h"
#include "tests/sound/sound_fixtures.h"
#include "tests/viewer/viewer_fixtures.h"
#include "tools/archive/big_builder.h"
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

TEST_F(DiscPaths, WithoutTheSwitchAPathInsideAnImageSaysWhatOpensIt) {
  for (const char* command : {"convert", "info", "probe", "frames"}) {
    const CliRun r = Cli({command, image + "/Art/a.cel"});
    EXPECT_EQ(r.status, 2) << command;
    EXPECT_NE(r.err.find(image + " is a 3DO disc image, whose files -x (Extended reading) opens"),
              std::string::npos)
        << command << ": " << r.err;
  }
  EXPECT_FALSE(std::filesystem::exists(ext));
  // A path through a plain file stays the host's answer.
  const CliRun plain = Cli({"convert", dir.File("Art/a.cel") + "/x"});
  EXPECT_NE(plain.err.find("Not a directory"), std::string::npos) << plain.err;
}

TEST_F(DiscPaths, ConvertReadsAFileInsideTheImageAndWritesBesideIt) {
  CliRun r;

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

namespace qm::cli {
namespace {

// Every command that reads a stream or an archive, run once on files on disk and once on the
// same files inside a disc image: the same answer, and what it writes lands under ext_IMAGENAME
// at the path the file has inside the image, with stderr saying so.
class CommandsInsideImages : public ::testing::Test {
 protected:
  TempDir dir;
  Bytes big = biggen::MakeBigArchive({Bytes(70, 1), Bytes(3000, 2), Bytes{}});
  Bytes film = ReadAll(QM_SAMPLES_DIR "/mandelbrot-zoom.str");
  Bytes tone = [] {
    sound::testing::TimedStream s;
    s.SoundHeader(1, 22050, 1, 16, "\0\0\0\0", 4);
    s.Samples(1, 1, {0x12, 0x34, 0x80, 0x00, 0xFF, 0xFE, 0x00, 0x01});
    return Bytes(s.Bytes().begin(), s.Bytes().end());
  }();
  std::string disk = [this] {
    for (const char* sub : {"disk", "disk/Data", "disk/Film"})
      std::filesystem::create_directory(dir.File(sub));
    dir.Write("disk/Data/x.big", big);
    dir.Write("disk/Film/zoom.str", film);
    dir.Write("disk/Film/tone.str", tone);
    return dir.File("disk");
  }();
  std::string image = dir.Write(
      "game.iso",
      discgen::BuildDisc(Node::Dir(
          "", {Node::Dir("Data", {Node::File("x.big", big)}),
               Node::Dir("Film", {Node::File("zoom.str", film), Node::File("tone.str", tone)})})));
  std::string ext = dir.File("ext_game.iso");
};

// The files below a folder, by relative path, with their bytes.
std::map<std::string, Bytes> Tree(const std::string& root) {
  std::map<std::string, Bytes> files;
  if (!std::filesystem::exists(root)) return files;
  for (const auto& e : std::filesystem::recursive_directory_iterator(root))
    if (e.is_regular_file())
      files[std::filesystem::relative(e.path(), root).string()] = ReadAll(e.path().string());
  return files;
}

TEST_F(CommandsInsideImages, AnswerAsOnDiskAndWriteUnderTheExtFolder) {
  struct Case {
    std::vector<std::string> args;  // the command; the file's path inside the image follows
    std::string file;
    std::string written;    // what it writes, relative to the file's folder ("" for nothing)
    bool sameBytes = true;  // video containers carry a random segment id
  };
  const Case cases[] = {
      {{"list"}, "Data/x.big", ""},
      {{"extract"}, "Data/x.big", "ext_x.big"},
      {{"frames", "-x", "-n", "2"}, "Film/zoom.str", "zoom.str_frames"},
      {{"audio"}, "Film/tone.str", "tone.str.wav"},
      {{"video"}, "Film/zoom.str", "zoom.str.mkv", false},
      {{"info", "--json", "-x"}, "Film/zoom.str", ""},
      {{"info", "--json", "-x"}, "Data/x.big", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.front() + " " + c.file);
    std::vector<std::string> onDisk = c.args, inImage = c.args;
    onDisk.push_back(disk + "/" + c.file);
    inImage.push_back(image + "/" + c.file);
    const CliRun want = Cli(onDisk);
    const CliRun got = Cli(inImage);
    ASSERT_EQ(want.status, 0) << want.err;
    EXPECT_EQ(got.status, 0) << got.err;
    const std::string folder = c.file.substr(0, c.file.rfind('/'));
    EXPECT_EQ(Replaced(Replaced(got.out, ext, disk), image, disk), want.out) << got.err;
    if (c.written.empty()) continue;
    const std::string wanted = disk + "/" + folder + "/" + c.written;
    const std::string written = ext + "/" + folder + "/" + c.written;
    EXPECT_NE(got.err.find(written), std::string::npos) << got.err;
    if (std::filesystem::is_directory(wanted)) {
      EXPECT_EQ(Tree(written), Tree(wanted));
      EXPECT_FALSE(Tree(written).empty());
    } else if (c.sameBytes) {
      EXPECT_EQ(ReadAll(written), ReadAll(wanted));
    } else {
      EXPECT_EQ(std::filesystem::file_size(written), std::filesystem::file_size(wanted));
    }
    std::filesystem::remove_all(ext);
    std::filesystem::remove_all(wanted);
  }
}

// What a command writes for a path inside an image stays under ext_IMAGENAME: a ".." after the
// image's name is refused, and so is a link planted where the file or folder itself would go.
TEST_F(CommandsInsideImages, NeverWriteOutsideTheExtFolder) {
  std::filesystem::create_directories(ext + "/Film");
  const std::string elsewhere = dir.File("elsewhere");
  std::filesystem::create_directory(elsewhere);
  std::filesystem::create_directory_symlink(elsewhere, ext + "/Film/zoom.str_frames");
  std::filesystem::create_symlink(elsewhere + "/x.bmp", ext + "/Film/link.bmp");
  const std::vector<std::string> cases[] = {
      {"frames", "-x", "-n", "1", image + "/Film/zoom.str"},
      {"frames", "-x", "-n", "1", "-o", image + "/Film/zoom.str_frames", image + "/Film/zoom.str"},
      {"convert", "-x", "-o", image + "/Film/link.bmp", disk + "/Film/zoom.str"},
      {"convert", "-x", "-o", image + "/../../x.bmp", disk + "/Film/zoom.str"},
      {"convert", "-x", "-o", image + "/Film/./../../x.bmp", disk + "/Film/zoom.str"},
      {"audio", "-o", image + "/../x.wav", disk + "/Film/tone.str"},
      {"video", "-o", image + "/Film/../../x.mkv", disk + "/Film/zoom.str"},
  };
  for (const auto& args : cases) {
    SCOPED_TRACE(args.back() + " " + args[args.size() - 2]);
    const CliRun r = Cli(args);
    EXPECT_NE(r.status, 0) << r.err;
    EXPECT_TRUE(r.err.find("symbolic link") != std::string::npos ||
                r.err.find("\"..\"") != std::string::npos)
        << r.err;
  }
  EXPECT_TRUE(std::filesystem::is_empty(elsewhere));
  for (const char* name : {"x.bmp", "x.wav", "x.mkv"}) {
    EXPECT_FALSE(std::filesystem::exists(dir.File(name))) << name;
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(dir.File("")).parent_path() / name))
        << name;
  }
}

}  // namespace
}  // namespace qm::cli
