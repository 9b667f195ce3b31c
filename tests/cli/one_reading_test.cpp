// Every door says the same of the same bytes: `info`, `info --json`, `probe` and `frames` on
// each kind of file, on disk, inside a disc image and as a member of a BIG archive (`extract`,
// `export`); a sequence's count is the same in the facts and in the pictures `frames` writes; a
// disc image is a kind of its own.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "cli_run.h"
#include "tests/sound/aiff_fixtures.h"
#include "tests/viewer/viewer_fixtures.h"
#include "tools/archive/big_builder.h"
#include "tools/disc/disc_builder.h"

namespace qm::cli {
namespace {

using discgen::Node;
using viewer::testing::Bytes;
using viewer::testing::ReadAll;
using viewer::testing::TempDir;

size_t Lines(const std::string& text) {
  return static_cast<size_t>(std::count(text.begin(), text.end(), '\n'));
}

std::string Text(const std::string& path) {
  const Bytes b = ReadAll(path);
  return std::string(b.begin(), b.end());
}

// The line of an export's index.json that tells of `source`, without its separating comma; empty
// when there is none.
std::string SourceLine(const std::string& index, const std::string& source) {
  const size_t at = index.find("{\"source\": \"" + source + "\"");
  if (at == std::string::npos) return "";
  std::string line = index.substr(at, index.find('\n', at) - at);
  if (line.ends_with(',')) line.pop_back();
  return line;
}

struct File {
  std::string name;
  Bytes bytes;
  std::string infoSays;  // part of the line `info -x` prints
  std::string jsonSays;  // part of the line `info --json -x` prints
  long pictures;         // what `frames -x` steps through; 0 when it is not a sequence of cels
};

class OneReading : public ::testing::Test {
 protected:
  TempDir dir;
  const std::string samples = QM_SAMPLES_DIR;
  std::vector<File> files = {
      {"a.cel", viewer::testing::CodedCel(4, 2, 8, viewer::testing::Palette(1)), "cel, 4 x 2",
       R"("kind": "cel", "width": 4, "height": 2, "depth": 8, "frames": 1)", 0},
      {"anim.cel", ReadAll(samples + "/logo_anim.cel"), "16 cels",
       R"("kind": "cel", "width": 160, "height": 120, "depth": 4, "frames": 16)", 16},
      {"pairs.imag", ReadAll(samples + "/logo_32bit.imag"), "24-bit colour",
       R"("kind": "image", "width": 160, "height": 120, "depth": 24)", 0},
      {"film.str", viewer::testing::GreyStream(8, 4, {9, 200}), "Cinepak 8 x 4",
       R"("kind": "stream", "width": 8, "height": 4, "depth": 24)", 0},
      {"anim.str", viewer::testing::SanmStream(), "SANM cel animation: 4 cels",
       R"("kind": "stream", "width": 2, "height": 2, "depth": 16, "frames": 4)", 4},
      {"tone.aifc", sound::testing::BuildAiff({"SDX2", 2, 16, 100, false}, Bytes(200, 3)),
       "AIFC sound: SDX2, 22050 Hz, stereo, 100 samples",
       R"("kind": "sound", "width": null, "height": null, "depth": null, "frames": null, "duration_ms": 4, "fps": null, "audio": {"codec": "SDX2", "rate": 22050, "channels": 2, "samples": 100}})",
       0},
  };
  std::string image = [this] {
    std::vector<Node> nodes;
    for (const File& f : files) nodes.push_back(Node::File(f.name, f.bytes));
    return dir.Write("game.iso", discgen::BuildDisc(Node::Dir("", nodes)));
  }();

  // The same files as the members of pack.big, in order.
  Bytes Archive() const {
    std::vector<Bytes> members;
    for (const File& f : files) members.push_back(f.bytes);
    return biggen::MakeBigArchive(members);
  }
  // What a member is called once extracted or exported (header IDs count from 1, names from 0).
  static std::string Member(size_t i) { return "pack.big.big" + std::to_string(i); }
};

// Each door gives the same status and output for `other` as for `disk`, the path aside.
void EveryDoorAgrees(const std::string& disk, const std::string& other) {
  for (const std::vector<std::string>& door : {std::vector<std::string>{"info", "-x"},
                                               {"info", "--json", "-x"},
                                               {"probe", "-x"},
                                               {"frames", "-x", "--format", "none"}}) {
    SCOPED_TRACE(door[0] + " " + door[1]);
    std::vector<std::string> onDisk = door, elsewhere = door;
    onDisk.push_back(disk);
    elsewhere.push_back(other);
    const CliRun want = Cli(onDisk);
    const CliRun got = Cli(elsewhere);
    EXPECT_EQ(got.status, want.status) << got.err;
    EXPECT_EQ(Replaced(got.out, other, disk), want.out);
  }
}

TEST_F(OneReading, EveryDoorSaysTheSameOnDiskAndInsideAnImage) {
  for (const File& f : files) {
    SCOPED_TRACE(f.name);
    const std::string disk = dir.Write(f.name, f.bytes);
    const std::string inside = image + "/" + f.name;
    EveryDoorAgrees(disk, inside);
    const CliRun info = Cli({"info", "-x", disk});
    EXPECT_EQ(info.status, 0) << info.err;
    EXPECT_NE(info.out.find(f.infoSays), std::string::npos) << info.out;
    const CliRun json = Cli({"info", "--json", "-x", disk});
    EXPECT_NE(json.out.find(f.jsonSays), std::string::npos) << json.out;
    if (f.pictures > 0) {
      // The facts' count is the pictures `frames` writes: one line for each.
      EXPECT_EQ(Lines(Cli({"frames", "-x", "--format", "none", inside}).out),
                static_cast<size_t>(f.pictures));
    }
  }
}

// Members of an archive on disk and inside a disc image: `extract` gives back each file's bytes,
// and every door says of the extracted member what it says of the file.
TEST_F(OneReading, EveryDoorSaysTheSameOfAnArchivesExtractedMembers) {
  const Bytes big = Archive();
  const std::string packed =
      dir.Write("packed.iso", discgen::BuildDisc(Node::Dir("", {Node::File("pack.big", big)})));
  int run = 0;
  for (const std::string& archive : {dir.Write("pack.big", big), packed + "/pack.big"}) {
    SCOPED_TRACE(archive);
    const std::string out = dir.File("members" + std::to_string(run++));
    const CliRun x = Cli({"extract", "-o", out, archive});
    ASSERT_EQ(x.status, 0) << x.err;
    for (size_t i = 0; i < files.size(); ++i) {
      SCOPED_TRACE(files[i].name);
      const std::string member = out + "/" + Member(i);
      ASSERT_EQ(ReadAll(member), files[i].bytes);
      EveryDoorAgrees(dir.Write(files[i].name, files[i].bytes), member);
    }
  }
}

// `export` of a folder holding the files and their archive, and of a disc image holding only
// the archive: each member's index line (kind, facts, outputs, error) is the file's, and its
// outputs are the file's byte for byte.
TEST_F(OneReading, ExportSaysTheSameOfAnArchivesMembersAsOfTheFiles) {
  const Bytes big = Archive();
  const std::string folder = dir.File("loose");
  std::filesystem::create_directory(folder);
  for (const File& f : files) dir.Write("loose/" + f.name, f.bytes);
  dir.Write("loose/pack.big", big);
  const std::string packed =
      dir.Write("packed.iso", discgen::BuildDisc(Node::Dir("", {Node::File("pack.big", big)})));
  const std::string loose = dir.File("loose.out"), inImage = dir.File("packed.out");
  for (const auto& [from, to] : {std::pair{folder, loose}, std::pair{packed, inImage}}) {
    const CliRun r = Cli({"export", "-o", to, from});
    ASSERT_EQ(r.status, 0) << r.err;
  }
  const std::string looseIndex = Text(loose + "/index.json");
  const std::string imageIndex = Text(inImage + "/index.json");
  size_t outputs = 0;
  for (size_t i = 0; i < files.size(); ++i) {
    SCOPED_TRACE(files[i].name);
    const std::string member = "pack.big/" + Member(i);
    const std::string want = SourceLine(looseIndex, files[i].name);
    ASSERT_NE(want.find(R"("outputs": [")"), std::string::npos) << want;
    EXPECT_EQ(Replaced(SourceLine(looseIndex, member), member, files[i].name), want);
    EXPECT_EQ(Replaced(SourceLine(imageIndex, member), member, files[i].name), want);
    for (const char* suffix : {".png", ".mkv", ".wav"}) {
      const std::string output = loose + "/" + files[i].name + suffix;
      if (!std::filesystem::exists(output)) continue;
      ++outputs;
      EXPECT_EQ(ReadAll(loose + "/" + member + suffix), ReadAll(output)) << suffix;
      EXPECT_EQ(ReadAll(inImage + "/" + member + suffix), ReadAll(output)) << suffix;
    }
  }
  EXPECT_GE(outputs, files.size());  // every file gives at least one
}

TEST_F(OneReading, ADiscImageIsAKindOfItsOwn) {
  const CliRun info = Cli({"info", "-x", image});
  EXPECT_EQ(info.status, 0) << info.err;
  EXPECT_NE(info.out.find(": 3DO disc image"), std::string::npos) << info.out;
  EXPECT_NE(info.out.find("6 files"), std::string::npos) << info.out;
  EXPECT_NE(Cli({"info", "--json", "-x", image}).out.find(R"("kind": "disc image")"),
            std::string::npos);
  EXPECT_NE(Cli({"probe", "-x", image}).out.find(R"("disc": {)"), std::string::npos);
}

// A first frame the window cannot decode (its strip runs past the picture) is refused by
// `probe` as by a selection, with the code a selection gives.
TEST_F(OneReading, ProbeDecodesAStreamsFirstFrame) {
  streamgen::CinepakFrameBuilder frame(8, 8, 1);
  frame.Strip(0, 0, 4, 9).Chunk(0x3200, {0, 0, 0, 0});
  streamgen::StreamBuilder s;
  s.FilmHeader(8, 8, 1);
  s.FilmFrame(3, frame.Bytes());
  const std::string path = dir.Write("bad.str", s.Bytes());
  const CliRun r = Cli({"probe", path});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find(R"("stream": 7, "shown": null, "width": null)"), std::string::npos) << r.out;
}

// A stream of 90 MB (its film, then one FILL chunk, sparse on disk, in a block as large as the
// file so that its chunk walk steps over it) is told by its first bytes and that walk: the still
// readers' tests read a head of it, not the whole.
TEST_F(OneReading, DescribingALargeStreamReadsAHeadOfIt) {
  constexpr uint32_t kLength = 90'000'000;
  Bytes film = viewer::testing::GreyStream(8, 4, {9, 200});
  const std::string small = dir.Write("small.str", film);
  auto be32 = [](uint32_t v) {
    return Bytes{static_cast<uint8_t>(v >> 24), static_cast<uint8_t>(v >> 16),
                 static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v)};
  };
  const Bytes block = be32(128u << 20), fill = be32(kLength - static_cast<uint32_t>(film.size()));
  std::copy(block.begin(), block.end(), film.begin() + 0x18);  // the stream header's block size
  film.insert(film.end(), {'F', 'I', 'L', 'L'});
  film.insert(film.end(), fill.begin(), fill.end());
  const std::string large = dir.Write("large.str", film);
  ASSERT_EQ(::truncate(large.c_str(), kLength), 0);
  for (const std::vector<std::string>& door :
       {std::vector<std::string>{"info", "-x"}, {"info", "--json", "-x"}}) {
    SCOPED_TRACE(door[0] + " " + door[1]);
    std::vector<std::string> onSmall = door, onLarge = door;
    onSmall.push_back(small);
    onLarge.push_back(large);
    const CliRun base = Cli(onSmall), r = Cli(onLarge);
    EXPECT_EQ(r.status, 0) << r.err;
    ASSERT_GE(base.bytesRead, 0) << "no /proc/<pid>/io";
    // What a larger file costs beyond the small one: the archive test's first megabyte and the
    // walk's windows, never the whole.
    EXPECT_LT(r.bytesRead - base.bytesRead, 2'000'000)
        << r.bytesRead << " against " << base.bytesRead;
  }
  // A bare list of stream chunks that starts with FILL is a stream as well: the rows that walk a
  // cel file's chunks leave it alone instead of holding all of it.
  Bytes bare = {'F', 'I', 'L', 'L'};
  const Bytes blockFill = be32(32768);
  bare.insert(bare.end(), blockFill.begin(), blockFill.end());
  const std::string fillFirst = dir.Write("fill.str", bare);
  ASSERT_EQ(::truncate(fillFirst.c_str(), kLength), 0);
  const CliRun r = Cli({"info", "-x", fillFirst});
  EXPECT_LT(r.bytesRead, 2'000'000);
  EXPECT_LT(r.maxRssKb, 30'000);
}

// A 90 MB file that is nothing quillmoor reads (zeros, sparse on disk, under the still readers'
// 100,000,000-byte limit) is told from its head and passes a window at a time: no door holds it
// in memory. With an IMAG chunk at its very end the image row still finds it.
TEST_F(OneReading, AFileOfNoPictureIsNeverHeldWhole) {
  constexpr off_t kLength = 90'000'000;
  const std::string zeros = dir.Write("zeros.bin", Bytes(16, 0));
  ASSERT_EQ(::truncate(zeros.c_str(), kLength), 0);
  for (const std::vector<std::string>& door : {std::vector<std::string>{"info"},
                                               {"info", "-x"},
                                               {"info", "--json"},
                                               {"info", "--json", "-x"},
                                               {"probe"},
                                               {"probe", "-x"},
                                               {"audio", "-o", dir.File("z.wav")},
                                               {"convert", "-x", "-o", dir.File("z.bmp")}}) {
    std::vector<std::string> run = door;
    run.push_back(zeros);
    SCOPED_TRACE(run[0] + " " + run[1]);
    EXPECT_LT(Cli(run).maxRssKb, 30'000);
  }
  // A 1 x 1 IMAG and its PDAT in the last 28 bytes.
  const Bytes tail = {'I', 'M', 'A', 'G', 0,   0,   0, 16, 0, 0,  0,    1, 0, 0,
                      0,   1,   'P', 'D', 'A', 'T', 0, 0,  0, 12, 0x7C, 0, 0, 0};
  const std::string late = dir.Write("late.bin", Bytes{});
  ASSERT_EQ(::truncate(late.c_str(), kLength - static_cast<off_t>(tail.size())), 0);
  {
    std::ofstream out(late, std::ios::binary | std::ios::app);
    out.write(reinterpret_cast<const char*>(tail.data()),
              static_cast<std::streamsize>(tail.size()));
  }
  const CliRun r = Cli({"info", "-x", late});
  EXPECT_NE(r.out.find("IMAG image, 1 x 1"), std::string::npos) << r.out << r.err;
}

// Nothing to read is no picture, whatever the door (the first-bytes buffer of an empty file was
// once taken for granted, and `export` of a folder holding one crashed).
TEST_F(OneReading, AnEmptyFileIsNoPictureAtEveryDoor) {
  const std::string empty = dir.Write("empty.bin", Bytes{});
  for (const std::vector<std::string>& door : {std::vector<std::string>{"info"},
                                               {"info", "-x"},
                                               {"info", "--json", "-x"},
                                               {"frames", "-x", "--format", "none"},
                                               {"convert", "-x", "-o", dir.File("e.png")}}) {
    std::vector<std::string> run = door;
    run.push_back(empty);
    SCOPED_TRACE(run[0] + " " + run[1]);
    EXPECT_EQ(Cli(run).status, 1);
  }
  EXPECT_NE(Cli({"probe", "-x", empty}).out.find(R"("stream": 4)"), std::string::npos);
  const CliRun r = Cli({"export", "-o", dir.File("out"), dir.Path()});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.err.find("1 skipped, 0 failed"), std::string::npos) << r.err;
}

TEST_F(OneReading, AMissingFileIsTheSystemsReasonInEveryForm) {
  for (const auto& args : {std::vector<std::string>{"info"}, {"info", "--json"}}) {
    std::vector<std::string> run = args;
    run.push_back(dir.File("none.cel"));
    const CliRun r = Cli(run);
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("No such file or directory"), std::string::npos) << r.err;
  }
}

}  // namespace
}  // namespace qm::cli
