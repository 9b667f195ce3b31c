// quillmoor-cli end to end: each command on files built in code, its output, its one-line
// complaints and its exit status.

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "cli_run.h"
#include "tests/viewer/viewer_fixtures.h"
#include "tools/archive/big_builder.h"
#include "tools/still/imag_builder.h"
#include "viewer/picture_copy.h"

namespace qm::cli {
namespace {

using viewer::testing::Bytes;
using viewer::testing::ReadAll;
using viewer::testing::TempDir;

class CliTest : public ::testing::Test {
 protected:
  TempDir dir;
  std::string Cel(const std::string& name, uint16_t seed) {
    return dir.Write(name, viewer::testing::CodedCel(4, 2, 8, viewer::testing::Palette(seed)));
  }
};

TEST_F(CliTest, ProbePrintsEachReadersCode) {
  const std::string cel = Cel("a.cel", 1);
  const std::string text = dir.WriteText("t.txt", "hello");
  const std::string stream = dir.Write("s.str", viewer::testing::GreyStream(8, 4, {9}));
  const std::string big = dir.Write("a.big", biggen::MakeBigArchive({{1, 2}, {3}}));
  const std::string bad = dir.Write("d.cel", viewer::testing::CelWithImageTail(0x17, 4, 2));
  const std::vector<std::pair<std::string, std::string>> cases = {
      {cel,
       R"({"cel": 0, "cel_decode": 0, "image": null, "stream": null, "shown": "cel", "width": 4, "height": 2, "big": false})"},
      {text,
       R"({"cel": 3, "cel_decode": null, "image": 3, "stream": 2, "shown": null, "width": null, "height": null, "big": false})"},
      {stream,
       R"({"cel": 3, "cel_decode": null, "image": 3, "stream": 0, "shown": "stream", "width": 8, "height": 4, "big": false})"},
      {big,
       R"({"cel": 3, "cel_decode": null, "image": 3, "stream": 2, "shown": null, "width": null, "height": null, "big": true})"},
      {bad,
       R"({"cel": 0, "cel_decode": null, "image": null, "stream": null, "shown": null, "width": null, "height": null, "big": false})"},
  };
  for (const auto& [file, json] : cases) {
    const CliRun r = Cli({"probe", file});
    EXPECT_EQ(r.status, 0) << file;
    EXPECT_EQ(r.out, json + "\n");
  }
  EXPECT_EQ(Cli({"probe", dir.File("missing")}).status, 2);
}

TEST_F(CliTest, ConvertWritesBesideEachFileWithOneSharedState) {
  Cel("a.cel", 3);
  dir.Write("b.cel", viewer::testing::CodedCel(4, 2, 8, {}));  // uses a.cel's palette
  const CliRun r = Cli({"convert", "a.cel", "b.cel"}, dir.Path());
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "a.cel.bmp\nb.cel.bmp\n");
  EXPECT_EQ(ReadAll(dir.File("a.cel.bmp")), ReadAll(dir.File("b.cel.bmp")));
  const Bytes bmp = ReadAll(dir.File("a.cel.bmp"));
  ASSERT_EQ(bmp.size(), 54u + 4 * 2 * 4);
  EXPECT_EQ(bmp[0], 'B');

  // Colours end to end: 3DO red then blue land as blue, green, red, fourth byte in the file.
  dir.Write("rb.imag", stillgen::BuildImag(2, 1, {0x7C00, 0x001F}));
  ASSERT_EQ(Cli({"convert", "rb.imag"}, dir.Path()).status, 0);
  const Bytes rb = ReadAll(dir.File("rb.imag.bmp"));
  ASSERT_EQ(rb.size(), 54u + 8);
  EXPECT_EQ(Bytes(rb.begin() + 54, rb.end()), (Bytes{0, 0, 0xF8, 0, 0xF8, 0, 0, 0}));

  EXPECT_EQ(Cli({"convert", "--format", "png", "-o", "x.png", "a.cel"}, dir.Path()).status, 0);
  EXPECT_EQ(Slurp(dir.File("x.png")).substr(1, 3), "PNG");
}

TEST_F(CliTest, ConvertWritesTheFormatOutsExtensionNamesUnlessFormatSays) {
  Cel("a.cel", 3);
  const struct {
    std::vector<std::string> options;
    const char* out;
    const char* magic;  // the file's first bytes
  } cases[] = {
      {{}, "ufo.png", "\x89PNG"},
      {{}, "UFO.PNG", "\x89PNG"},
      {{}, "ufo.bmp", "BM"},
      {{}, "ufo.out", "BM"},
      {{"--format", "bmp"}, "f.png", "BM"},
      {{"--format", "png"}, "f.bmp", "\x89PNG"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> words = {"convert"};
    words.insert(words.end(), c.options.begin(), c.options.end());
    words.insert(words.end(), {"-o", c.out, "a.cel"});
    ASSERT_EQ(Cli(words, dir.Path()).status, 0) << c.out;
    const std::string magic = c.magic;
    EXPECT_EQ(Slurp(dir.File(c.out)).substr(0, magic.size()), magic) << c.out;
  }
}

TEST_F(CliTest, ConvertRefusalsAndTheirExitStatus) {
  dir.WriteText("t.txt", "hello");
  dir.Write("empty.cel", viewer::testing::CodedCel(0, 2, 8, viewer::testing::Palette(1)));
  Cel("a.cel", 1);
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string err;  // start of stderr's one line
  };
  const std::vector<Case> cases = {
      {{"convert", "t.txt"},
       1,
       "quillmoor-cli: t.txt: not a picture: cel: does not begin with a \"CCB \" chunk (3); "
       "image: "},
      {{"convert", "empty.cel"},
       1,
       "quillmoor-cli: empty.cel: nothing to save: the cel reader (0) gave an empty picture, 0 x "
       "2"},
      {{"convert", "missing.cel"},
       2,
       "quillmoor-cli: missing.cel: cannot open the file (1): No such file or directory"},
      {{"convert", "."}, 2, "quillmoor-cli: .: cannot open the file (1): Is a directory"},
      {{"convert", "-o", "x", "a.cel", "t.txt"}, 2, "quillmoor-cli: -o goes with one FILE only"},
      {{"convert", "--format", "gif", "a.cel"}, 2, "quillmoor-cli: --format must be bmp or png"},
      {{"convert", "-o", "nodir/x.bmp", "a.cel"}, 2, "quillmoor-cli: cannot create nodir/x.bmp"},
      {{"convert"}, 2, "quillmoor-cli: convert needs at least one FILE"},
      {{"convert", "--bogus", "a.cel"}, 2, "quillmoor-cli: unknown option --bogus"},
      {{"nosuch"}, 2, "quillmoor-cli: unknown command nosuch"},
      {{}, 2, "usage: quillmoor-cli"},
  };
  for (const auto& c : cases) {
    const CliRun r = Cli(c.args, dir.Path());
    EXPECT_EQ(r.status, c.status) << c.err;
    EXPECT_EQ(r.err.rfind(c.err, 0), 0u) << r.err;
  }
  // One line for a refused file; nothing written for any of them.
  const CliRun refused = Cli({"convert", "t.txt"}, dir.Path());
  EXPECT_EQ(std::count(refused.err.begin(), refused.err.end(), '\n'), 1);
  EXPECT_EQ(dir.Names(), (std::vector<std::string>{"a.cel", "empty.cel", "t.txt"}));
  const CliRun help = Cli({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("convert-dir [-x] [--format bmp|png] [-j N]"), std::string::npos);
}

// `COMMAND --help` and `help COMMAND` give that command's own help (a group's commands for
// "disc"); an option's number or word is checked against its declaration before the command
// touches any file.
TEST_F(CliTest, EachCommandHasItsHelpAndItsOptionsCheckedFirst) {
  const CliRun convert = Cli({"convert", "--help"});
  EXPECT_EQ(convert.status, 0);
  EXPECT_EQ(convert.out.rfind("usage: quillmoor-cli convert [-x] [--format bmp|png] [-o OUT]", 0),
            0u)
      << convert.out;
  EXPECT_EQ(convert.out.find("convert-dir"), std::string::npos);
  EXPECT_EQ(Cli({"help", "convert"}).out, convert.out);
  const CliRun disc = Cli({"help", "disc"});
  for (const char* name : {"disc list", "disc extract", "disc info"}) {
    EXPECT_NE(disc.out.find(name), std::string::npos) << name;
  }
  const CliRun discInfo = Cli({"disc", "info", "-h", "x.iso"});
  EXPECT_NE(discInfo.out.find("--json"), std::string::npos);
  EXPECT_EQ(discInfo.out.find("disc list"), std::string::npos);
  EXPECT_EQ(Cli({"help", "nosuch"}).status, 2);

  struct Case {
    std::vector<std::string> args;
    std::string err;
  };
  const std::vector<Case> cases = {
      {{"convert-dir", "-j", "0", "missing"}, "-j needs a number from 1 to 256"},
      {{"convert-dir", "--jobs=257", "missing"}, "-j needs a number from 1 to 256"},
      {{"frames", "-nten", "missing.str"}, "-n needs a number from 0 to 1000000"},
      {{"audio", "-c", "65536", "missing.str"}, "-c needs a channel number from 0 to 65535"},
      {{"video", "--format", "avi", "missing.str"}, "--format must be mkv or mp4"},
      {{"frames", "--format", "gif", "missing.str"}, "--format must be bmp, png or none"},
  };
  for (const auto& c : cases) {
    const CliRun r = Cli(c.args, dir.Path());
    EXPECT_EQ(r.status, 2) << c.err;
    EXPECT_EQ(r.err.rfind("quillmoor-cli: " + c.err + "\n", 0), 0u) << r.err;
  }
  // A word the option lists is taken: the command runs and finds no file.
  const CliRun none = Cli({"frames", "--format", "none", "missing.str"}, dir.Path());
  EXPECT_EQ(none.err.find("--format"), std::string::npos) << none.err;
}

// Many files in one call: each file's line or complaint comes in its place, whatever is still
// being written, and a file written earlier in the call is read as written (PNG pictures are
// compressed while the next files are read).
TEST_F(CliTest, ConvertOfManyFilesReportsEachInItsPlace) {
  Cel("a.cel", 3);
  dir.Write("b.cel", viewer::testing::CodedCel(4, 2, 8, {}));  // uses a.cel's palette
  dir.WriteText("t.txt", "hello");
  dir.Write("empty.cel", viewer::testing::CodedCel(0, 2, 8, viewer::testing::Palette(1)));
  Cel("c.cel", 4);
  Cel("d.cel", 5);
  for (const std::string format : {"bmp", "png"}) {
    SCOPED_TRACE(format);
    const std::string ext = "." + format;
    std::filesystem::create_directory(dir.File("c.cel" + ext));  // its picture cannot be written
    const CliRun r = Cli({"convert", "--format", format, "a.cel", "a.cel" + ext, "t.txt", "b.cel",
                          "missing.cel", "empty.cel", "c.cel", "d.cel"},
                         dir.Path());
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "a.cel" + ext + "\nb.cel" + ext + "\nd.cel" + ext + "\n");
    EXPECT_EQ(ReadAll(dir.File("a.cel" + ext)), ReadAll(dir.File("b.cel" + ext)));
    const std::vector<std::string> starts = {
        "quillmoor-cli: a.cel" + ext + ": not a picture",
        "quillmoor-cli: t.txt: not a picture",
        "quillmoor-cli: missing.cel: cannot open the file",
        "quillmoor-cli: empty.cel: nothing to save",
        "quillmoor-cli: ",  // the failed write of c.cel's picture
    };
    std::istringstream lines(r.err);
    std::string line;
    for (const auto& start : starts) {
      ASSERT_TRUE(std::getline(lines, line)) << r.err;
      EXPECT_EQ(line.rfind(start, 0), 0u) << line;
    }
    EXPECT_FALSE(std::getline(lines, line)) << line;
    std::filesystem::remove(dir.File("c.cel" + ext));
  }
}

TEST_F(CliTest, VersionAndTheExtendedSwitchOnEveryReadingCommand) {
  const CliRun version = Cli({"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out.rfind("quillmoor-cli ", 0), 0u);
  EXPECT_EQ(std::count(version.out.begin(), version.out.end(), '\n'), 1);

  const std::string cel = Cel("a.cel", 1);
  const std::string str = dir.Write("s.str", viewer::testing::GreyStream(8, 4, {9}));
  const std::vector<std::vector<std::string>> commands = {
      {"convert", cel},
      {"convert-dir", dir.Path()},
      {"probe", cel},
      {"info", cel},
      {"frames", "-n", "1", "--format", "none", str}};
  for (const auto& words : commands) {
    // The plain formats read the same with the switch: the extended readers only add.
    const CliRun off = Cli(words);
    for (const char* x : {"-x", "--extended"}) {
      std::vector<std::string> on = words;
      on.insert(on.begin() + 1, x);
      const CliRun r = Cli(on);
      EXPECT_EQ(r.status, off.status) << words[0] << " " << x << ": " << r.err;
      EXPECT_EQ(r.out, off.out) << words[0] << " " << x;
    }
  }
  const CliRun withValue = Cli({"probe", "--extended=1", cel});
  EXPECT_EQ(withValue.status, 2);
  EXPECT_EQ(withValue.err.rfind("quillmoor-cli: option --extended takes no value", 0), 0u);
  EXPECT_EQ(Cli({"list", "-x", cel}).status, 2);  // archives have nothing to read better
}

TEST_F(CliTest, ConvertDirPrintsTheLogAndMatchesAcrossJobs) {
  TempDir other;
  for (const TempDir* d : {&dir, &other}) {
    d->Write("a.cel", viewer::testing::CodedCel(4, 2, 8, viewer::testing::Palette(5)));
    d->Write("B.cel", viewer::testing::CodedCel(4, 2, 8, {}));
    d->WriteText("c.txt", "x");
    d->Write("d.cel", viewer::testing::CodedCel(3, 3, 4, {}));
  }
  const CliRun one = Cli({"convert-dir", dir.Path()});
  EXPECT_EQ(one.status, 0) << one.err;
  EXPECT_EQ(one.out,
            "a.cel - Cel saved as BMP.\nB.cel - Cel saved as BMP.\nd.cel - Cel saved as BMP.\n");
  // No progress when stderr is not a terminal; one summary line, so skipped files are seen.
  EXPECT_EQ(one.err, "quillmoor-cli: 3 pictures written, 1 file was not a picture: c.txt\n");
  const CliRun two = Cli({"convert-dir", "-j", "2", other.Path()});
  EXPECT_EQ(two.out, one.out);
  for (const char* n : {"a.cel.bmp", "B.cel.bmp", "d.cel.bmp"}) {
    EXPECT_EQ(ReadAll(other.File(n)), ReadAll(dir.File(n))) << n;
  }
  EXPECT_EQ(Cli({"convert-dir", dir.File("nope")}).status, 2);
  EXPECT_EQ(Cli({"convert-dir", "-j", "0", dir.Path()}).status, 2);
  // A picture that cannot be written ends the run with status 2; the entries after it are left.
  TempDir blocked;
  blocked.Write("a.cel", viewer::testing::CodedCel(4, 2, 8, viewer::testing::Palette(5)));
  blocked.Write("b.cel", viewer::testing::CodedCel(4, 2, 8, {}));
  blocked.Write("c.cel", viewer::testing::CodedCel(4, 2, 8, {}));
  std::filesystem::create_directory(blocked.File("b.cel.bmp"));
  for (const char* jobs : {"1", "3"}) {
    const CliRun r = Cli({"convert-dir", "-j", jobs, blocked.Path()});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out.rfind("a.cel - Cel saved as BMP.\nb.cel - not saved: cannot replace ", 0), 0u)
        << r.out;
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 2);
    EXPECT_FALSE(std::filesystem::exists(blocked.File("c.cel.bmp")));
  }
  // getopt's joined form, and options after the operand.
  EXPECT_EQ(Cli({"convert-dir", other.Path(), "-j3"}).out, one.out);
  EXPECT_EQ(Cli({"convert-dir", "-j0", dir.Path()}).status, 2);
}

TEST_F(CliTest, ConvertDirEndsWithTheCountOfFilesExtendedReadingReadsBetter) {
  const std::vector<uint8_t> rgb(4 * 2 * 3, 0x80);
  dir.Write("a.imag", stillgen::BuildVdlPerLineImag(4, 2, rgb));
  dir.Write("b.imag", stillgen::Build32BitImag(4, 2, rgb));
  Cel("c.cel", 1);
  for (const char* jobs : {"1", "2"}) {
    const CliRun r = Cli({"convert-dir", "-j", jobs, "-o", dir.File(jobs), dir.Path()});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 3) << "the log keeps its lines";
    EXPECT_EQ(r.err,
              "quillmoor-cli: 3 pictures written\n"
              "quillmoor-cli: 2 files read better with -x (Extended reading)\n");
  }
  EXPECT_EQ(Cli({"convert-dir", "-x", "-o", dir.File("x"), dir.Path()}).err,
            "quillmoor-cli: 3 pictures written\n");
}

// A few hundred bytes declaring a 4096 x 4096 film, the largest picture a reader takes: probe and
// info read its headers and never ask for the 64 MB picture (nor the bitmaps showing it would
// fill).
TEST_F(CliTest, ProbeAndInfoDoNotAllocateThePictureAFileDeclares) {
  streamgen::StreamBuilder b;
  b.FilmHeader(4096, 4096, 1);
  b.FilmFrame(3, streamgen::CinepakFrameBuilder(4096, 4096, 0).Bytes());
  const std::string s = dir.Write("huge.str", b.Bytes());
  ASSERT_LT(b.Bytes().size(), 300u);
  const CliRun probe = Cli({"probe", s});
  EXPECT_EQ(probe.status, 0) << probe.err;
  EXPECT_NE(probe.out.find(R"("stream": 0, "shown": "stream", "width": 4096, "height": 4096)"),
            std::string::npos)
      << probe.out;
  const CliRun info = Cli({"info", s});
  EXPECT_EQ(info.status, 0) << info.err;
  EXPECT_NE(info.out.find("stream, Cinepak 4096 x 4096"), std::string::npos) << info.out;
  // Against the same command on a tiny stream, so that the sanitizers' own memory does not count.
  const CliRun small =
      Cli({"probe", dir.Write("small.str", viewer::testing::GreyStream(8, 4, {9}))});
  for (const CliRun* r : {&probe, &info}) EXPECT_LT(r->maxRssKb, small.maxRssKb + 32 * 1024);

  // Without decoding, a first frame chunk cut short is still seen: the window would not show it.
  Bytes cut = viewer::testing::GreyStream(8, 4, {9});
  cut.resize(cut.size() - 4);
  EXPECT_NE(Cli({"probe", dir.Write("cut.str", cut)}).out.find(R"("stream": 7, "shown": null)"),
            std::string::npos);
}

TEST_F(CliTest, OutputDirectoriesForConvertConvertDirAndFrames) {
  TempDir src;
  src.Write("a.cel", viewer::testing::CodedCel(4, 2, 8, viewer::testing::Palette(5)));
  src.Write("b.cel", viewer::testing::CodedCel(4, 2, 8, {}));
  src.WriteText("c.txt", "x");
  src.WriteText("d.txt", "y");
  // convert-dir -o: the pictures go into the folder (made when missing), nothing beside them.
  const CliRun dirRun = Cli({"convert-dir", "-o", dir.File("out/pics"), src.Path()});
  EXPECT_EQ(dirRun.status, 0) << dirRun.err;
  EXPECT_EQ(dirRun.err,
            "quillmoor-cli: 2 pictures written, 2 files were not pictures: c.txt, d.txt\n");
  EXPECT_TRUE(std::filesystem::exists(dir.File("out/pics/a.cel.bmp")));
  EXPECT_TRUE(std::filesystem::exists(dir.File("out/pics/b.cel.bmp")));
  EXPECT_EQ(src.Names(), (std::vector<std::string>{"a.cel", "b.cel", "c.txt", "d.txt"}));

  // convert -o DIR: several files into an existing folder, under their own names; the state still
  // carries (b.cel has no palette of its own).
  std::filesystem::create_directory(dir.File("conv"));
  const CliRun conv =
      Cli({"convert", "-o", dir.File("conv"), src.File("a.cel"), src.File("b.cel")});
  EXPECT_EQ(conv.status, 0) << conv.err;
  EXPECT_EQ(ReadAll(dir.File("conv/b.cel.bmp")), ReadAll(dir.File("out/pics/b.cel.bmp")));
  EXPECT_EQ(conv.out, dir.File("conv/a.cel.bmp") + "\n" + dir.File("conv/b.cel.bmp") + "\n");

  // frames without -o: STREAM_frames beside the stream.
  const std::string s = dir.Write("s.str", viewer::testing::GreyStream(8, 4, {10}));
  EXPECT_EQ(Cli({"frames", "-n", "0", s}).status, 0);
  EXPECT_TRUE(std::filesystem::exists(s + "_frames/frame_0000.bmp"));
}

TEST_F(CliTest, FramesStepsAndWritesPlaybackCopies) {
  const std::string s = dir.Write("s.str", viewer::testing::GreyStream(8, 4, {10, 20, 30}));
  const CliRun r = Cli({"frames", "-o", dir.File("out"), s});
  EXPECT_EQ(r.status, 0) << r.err;
  // Three frames, three files: the wrap that would meet the film header is no frame.
  EXPECT_EQ(r.out, "0 0\n1 0\n2 0\n");
  EXPECT_FALSE(std::filesystem::exists(dir.File("out/frame_0003.bmp")));
  for (int i = 0; i < 3; ++i) {
    const Bytes bmp = ReadAll(dir.File("out/frame_000" + std::to_string(i) + ".bmp"));
    ASSERT_EQ(bmp.size(), 54u + 8 * 4 * 4) << i;
    const uint8_t y = static_cast<uint8_t>(10 * (i + 1));
    EXPECT_EQ(bmp[54], y);
    EXPECT_EQ(bmp[57], 0);  // fourth byte 0, as playback copies a frame
  }
  const CliRun none = Cli({"frames", "-n", "1", "--format", "none", "-o", dir.File("none"), s});
  EXPECT_EQ(none.out, "0 0\n1 0\n");
  EXPECT_FALSE(std::filesystem::exists(dir.File("none")));
  EXPECT_EQ(Cli({"frames", s, "-n1", "--format=none"}).out, "0 0\n1 0\n");
  // -o makes missing parents; a file in the way is an I/O failure.
  EXPECT_EQ(Cli({"frames", "-n", "0", "-o", dir.File("p/q"), s}).status, 0);
  EXPECT_TRUE(std::filesystem::exists(dir.File("p/q/frame_0000.bmp")));
  EXPECT_EQ(Cli({"frames", "-n", "0", "-o", s + "/sub", s}).status, 2);

  // A film of 0 x 0 frames: no file for any of them, and no success.
  streamgen::StreamBuilder zero;
  zero.FilmHeader(0, 0, 2);
  zero.FilmFrame(3, streamgen::CinepakFrameBuilder(0, 0, 0).Bytes());
  zero.FilmFrame(3, streamgen::CinepakFrameBuilder(0, 0, 0).Bytes());
  const CliRun empty = Cli({"frames", "-o", dir.File("zero"), dir.Write("z.str", zero.Bytes())});
  EXPECT_EQ(empty.status, 1);
  EXPECT_EQ(empty.out.substr(0, 4), "0 0\n");
  EXPECT_EQ(empty.err.rfind("quillmoor-cli: frame 0 is empty (0 x 0)", 0), 0u) << empty.err;
  EXPECT_EQ(std::count(empty.err.begin(), empty.err.end(), '\n'), 1);  // one line, not one a frame
  EXPECT_TRUE(std::filesystem::is_empty(dir.File("zero")));

  const CliRun notStream = Cli({"frames", Cel("a.cel", 1)});
  EXPECT_EQ(notStream.status, 1);
  EXPECT_EQ(notStream.out, "0 2\n");
  EXPECT_NE(notStream.err.find("not a stream: does not begin with \"SHDR\" (2)"),
            std::string::npos);
}

TEST_F(CliTest, ADirectoryInPlaceOfAFileIsCalledOneAndNothingIsPrinted) {
  const std::string d = dir.File("folder");
  std::filesystem::create_directory(d);
  const std::vector<std::vector<std::string>> cases = {
      {"disc", "info", d}, {"disc", "list", d}, {"audio", d},
      {"video", d},        {"frames", d},       {"convert", d},
  };
  for (const auto& words : cases) {
    const CliRun r = Cli(words);
    EXPECT_EQ(r.status, 2) << words[0];
    EXPECT_EQ(r.out, "") << words[0];
    EXPECT_NE(r.err.find("Is a directory"), std::string::npos) << r.err;
  }
}

TEST_F(CliTest, ACommandOfSubcommandsNamesThem) {
  for (const std::vector<std::string>& words :
       {std::vector<std::string>{"disc"}, {"disc", "frobnicate", "x.iso"}}) {
    const CliRun r = Cli(words);
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("disc takes list, extract or info"), std::string::npos) << r.err;
  }
}

TEST_F(CliTest, ListAndExtractArchives) {
  const std::string big = dir.Write("a.big", biggen::MakeBigArchive({{1, 2, 3}, {4, 5}}));
  const CliRun list = Cli({"list", big});
  EXPECT_EQ(list.status, 0);
  EXPECT_EQ(std::count(list.out.begin(), list.out.end(), '\n'), 3);  // index block and 2 members
  const CliRun ex = Cli({"extract", "-o", dir.File("x"), big});
  EXPECT_EQ(ex.status, 0) << ex.err;
  EXPECT_EQ(
      std::filesystem::directory_iterator(dir.File("x")) == std::filesystem::directory_iterator(),
      false);

  const std::string text = dir.WriteText("t.txt", "not an archive at all");
  for (const char* command : {"list", "extract"}) {
    const CliRun r = Cli({command, text});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("not a BIG archive"), std::string::npos) << r.err;
  }
}

TEST_F(CliTest, InfoDescribesEachKind) {
  const CliRun r =
      Cli({"info", Cel("a.cel", 1), dir.Write("s.str", viewer::testing::GreyStream(8, 4, {1, 2})),
           dir.Write("i.imag", stillgen::BuildImag(2, 2, {1, 2, 3, 4}))});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("a.cel: cel, 4 x 2, 8 bits per pixel, unpacked, coded, with a palette"),
            std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("s.str: stream, Cinepak 8 x 4, 2 frame chunks"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("i.imag: IMAG image, 2 x 2"), std::string::npos) << r.out;
  EXPECT_EQ(Cli({"info", dir.WriteText("t.txt", "x")}).status, 1);
}

}  // namespace
}  // namespace qm::cli
