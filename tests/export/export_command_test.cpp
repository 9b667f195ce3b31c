// quillmoor-cli export over a disc image holding every kind we read: each output equals what the
// single-file command makes of it, the animated PNG has every cel at the window's pace, the index
// names every source once, and nothing is written outside the export folder.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <sstream>

#include "export/export_run.h"
#include "sound/wav_writer.h"
#include "tests/cli/cli_run.h"
#include "tests/sound/aiff_fixtures.h"
#include "tests/sound/sound_fixtures.h"
#include "tests/viewer/viewer_fixtures.h"
#include "tools/archive/big_builder.h"
#include "tools/disc/disc_builder.h"
#include "tools/still/cel_builder.h"
#include "tools/still/imag_builder.h"
#include "tools/stream/stream_builder.h"

namespace qm::exporter {
namespace {

namespace fs = std::filesystem;
using cli::Cli;
using cli::CliRun;
using cli::Slurp;
using discgen::Node;
using viewer::testing::Bytes;

Bytes Cel(int32_t w, int32_t h, int32_t colour) {
  stillgen::CelPicture p;
  p.width = w;
  p.height = h;
  p.bpp = 16;
  p.coded = false;
  for (int32_t i = 0; i < w * h; ++i) p.values.push_back((colour + i * 0x0421) & 0x7FFF);
  return stillgen::BuildCel(p);
}

// Three cels of growing width in one file, shown in turn at the file's default rate.
Bytes ThreeCels() {
  Bytes b;
  for (int i = 0; i < 3; ++i) {
    const Bytes c = Cel(2 + i, 2, 0x1000 * (i + 1));
    b.insert(b.end(), c.begin(), c.end());
  }
  return b;
}

std::vector<uint8_t> Rgb(int32_t w, int32_t h) {
  std::vector<uint8_t> rgb;
  for (int32_t i = 0; i < w * h * 3; ++i) rgb.push_back(static_cast<uint8_t>(i * 37));
  return rgb;
}

// Four grey frames 8 ticks apart and a second of SDX2 sound beside them.
Bytes FilmWithSound() {
  sound::testing::TimedStream s;
  sound::ByteVector fhdr;
  for (uint32_t v : {0u, 0x63766964u, 16u, 16u, 30u, 4u}) streamgen::PutBE32(fhdr, v);
  s.Chunk("FILM", "FHDR", 0, 0, fhdr);
  const sound::ByteVector sdx2 = sound::testing::EncodeSdx2(sound::testing::Tone(2000, 1), 1);
  s.SoundHeader(0, 22050, 1, 16, "SDX2", static_cast<uint32_t>(sdx2.size()));
  for (uint32_t k = 0; k < 4; ++k) {
    const Bytes frame = viewer::testing::GreyCinepakFrame(16, 16, static_cast<uint8_t>(40 * k));
    sound::ByteVector body;
    streamgen::PutBE32(body, 8);
    streamgen::PutBE32(body, static_cast<uint32_t>(frame.size() + 8));
    body.insert(body.end(), frame.begin(), frame.end());
    s.Chunk("FILM", "FRME", 8 * k, 0, body);
    if (k == 0) s.Samples(0, 1, sdx2);
  }
  return s.Bytes();
}

Bytes SoundOnly() {
  sound::testing::TimedStream s;
  const sound::ByteVector sdx2 = sound::testing::EncodeSdx2(sound::testing::Tone(1000, 2), 2);
  s.SoundHeader(0, 11025, 2, 16, "SDX2", static_cast<uint32_t>(sdx2.size()));
  s.Samples(0, 0, sdx2);
  return s.Bytes();
}

// 100 frames of 16-bit mono PCM in an AIFC, and the samples it holds.
Bytes Aifc(std::vector<int16_t>& samples) {
  samples.clear();
  sound::ByteVector data;
  for (int i = 0; i < 100; ++i) {
    samples.push_back(static_cast<int16_t>(i * 300 - 15000));
    data.push_back(static_cast<uint8_t>(static_cast<uint16_t>(samples.back()) >> 8));
    data.push_back(static_cast<uint8_t>(samples.back()));
  }
  sound::testing::AiffSpec shape;
  shape.frames = 100;
  return sound::testing::BuildAiff(shape, data);
}

Bytes Text(const std::string& t) { return Bytes(t.begin(), t.end()); }

Node Disc(std::vector<int16_t>& pcm) {
  const std::vector<uint16_t> banner(8 * 4, 0x7C00);
  return Node::Dir(
      "",
      {Node::Dir(
           "Art",
           {Node::File("title.cel", Cel(4, 3, 0x2000)), Node::File("three.cel", ThreeCels()),
            Node::File("vdl.img", stillgen::BuildVdlPerLineImag(4, 2, Rgb(4, 2))),
            Node::File("deep.img", stillgen::Build32BitImag(4, 2, Rgb(4, 2))),
            Node::File("wall w/ light.cel", Cel(2, 2, 0x03E0)),
            Node::File("100%_done.cel", Cel(2, 2, 0x001F)),
            Node::Dir("Nested", {Node::File("banner.scr", stillgen::BuildBanner(8, 4, banner))})}),
       Node::Dir("Films",
                 {Node::File("film.str", FilmWithSound()),
                  Node::File("anim.str", viewer::testing::SanmStream()),
                  Node::File("voice.str", SoundOnly()), Node::File("boom.aifc", Aifc(pcm))},
                 2),
       Node::Dir("Data", {Node::File("pack.big", biggen::MakeBigArchive(
                                                     {Cel(3, 3, 0x4000), Text("notes\n")}))}),
       Node::File("readme.txt", Text("hello\n"))});
}

// Every file under `root` with its bytes, by path relative to it.
std::map<std::string, std::string> Tree(const std::string& root) {
  std::map<std::string, std::string> files;
  for (const auto& e : fs::recursive_directory_iterator(root)) {
    if (e.is_regular_file()) files[fs::relative(e.path(), root).string()] = Slurp(e.path());
  }
  return files;
}

// The frame count and each frame's delay in ms of an animated PNG, from its acTL and fcTLs.
std::pair<uint32_t, std::vector<uint32_t>> ApngTiming(const std::string& png) {
  const auto be32 = [&](size_t at) {
    return uint32_t(uint8_t(png[at])) << 24 | uint32_t(uint8_t(png[at + 1])) << 16 |
           uint32_t(uint8_t(png[at + 2])) << 8 | uint8_t(png[at + 3]);
  };
  uint32_t frames = 0;
  std::vector<uint32_t> delays;
  for (size_t at = 8; at + 8 <= png.size();) {
    const uint32_t length = be32(at);
    const std::string type = png.substr(at + 4, 4);
    if (type == "acTL") frames = be32(at + 8);
    if (type == "fcTL") {
      const auto num = static_cast<uint32_t>(uint8_t(png[at + 28]) << 8 | uint8_t(png[at + 29]));
      const auto den = static_cast<uint32_t>(uint8_t(png[at + 30]) << 8 | uint8_t(png[at + 31]));
      delays.push_back(num * 1000 / den);
    }
    at += 12 + length;
  }
  return {frames, delays};
}

class ExportCommand : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(dir_.File("in"));
    image_ = dir_.Write("in/game.iso", discgen::BuildDisc(Disc(pcm_)));
    out_ = dir_.File("game.export");
  }
  std::string Out(const std::string& rel) const { return out_ + "/" + rel; }
  // What a single-file command writes to `file`.
  std::string Single(std::vector<std::string> args, const std::string& name) {
    const std::string file = dir_.File(name);
    args.insert(args.begin() + 1, {"-o", file});
    const CliRun r = Cli(args);
    EXPECT_EQ(r.status, 0) << r.err;
    return Slurp(file);
  }

  viewer::testing::TempDir dir_;
  std::string image_, out_;
  std::vector<int16_t> pcm_;
};

TEST_F(ExportCommand, EveryKindAsTheSingleFileCommandMakesIt) {
  const CliRun r = Cli({"export", "-j", "2", "-o", out_, image_});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.err.find("export: 7 pictures, 1 animations, 2 films, 2 sounds, 1 archives, "
                       "1 copied, 1 skipped, 0 failed"),
            std::string::npos)
      << r.err;

  // Stills: the bytes `convert -x --format png` writes (RGBA where a cel pixel is unwritten).
  for (const char* cel : {"Art/title.cel", "Art/vdl.img", "Art/deep.img", "Art/Nested/banner.scr",
                          "Art/wall w%2F light.cel", "Art/100%25_done.cel"}) {
    EXPECT_EQ(Slurp(Out(std::string(cel) + ".png")),
              Single({"convert", "-x", "--format", "png", image_ + "/" + cel}, "one.png"))
        << cel;
  }
  // Three cels, 70 ms each (4/60 s in 10 ms timer ticks), played once; FFmpeg sees them all.
  const auto [frames, delays] = ApngTiming(Slurp(Out("Art/three.cel.png")));
  EXPECT_EQ(frames, 3u);
  EXPECT_EQ(delays, (std::vector<uint32_t>{70, 70, 70}));
  const sound::ByteVector probed = sound::testing::RunAndRead(
      "ffprobe -v error -count_frames -show_entries stream=nb_read_frames -of csv=p=0 '" +
      Out("Art/three.cel.png") + "'");
  EXPECT_EQ(std::string(probed.begin(), probed.end()), "3\n");

  // The film, bit for bit what `video` writes; the sound what `audio` writes.
  EXPECT_EQ(Slurp(Out("Films/film.str.mkv")),
            Single({"video", image_ + "/Films/film.str"}, "film.mkv"));
  EXPECT_TRUE(fs::exists(Out("Films/film.str.png")));
  EXPECT_EQ(Slurp(Out("Films/voice.str.wav")),
            Single({"audio", image_ + "/Films/voice.str"}, "voice.wav"));
  const std::vector<uint8_t> wav = sound::EncodeWav(22050, 1, pcm_);
  EXPECT_EQ(Slurp(Out("Films/boom.aifc.wav")), std::string(wav.begin(), wav.end()));
  EXPECT_EQ(Slurp(Out("Films/anim.str.mkv")),
            Single({"video", image_ + "/Films/anim.str"}, "anim.mkv"));

  // The archive's members, named as `extract` names them: a picture converted, the rest as
  // they are.
  const std::string member = dir_.Write("member.cel", Cel(3, 3, 0x4000));
  EXPECT_EQ(Slurp(Out("Data/pack.big/pack.big.big0.png")),
            Single({"convert", "-x", "--format", "png", member}, "member.png"));
  EXPECT_EQ(Slurp(Out("Data/pack.big/pack.big.big1")), "notes\n");
  EXPECT_FALSE(fs::exists(Out("readme.txt")));

  // The index names every source once, in source order, with its outputs.
  const std::string index = Slurp(Out("index.json"));
  size_t at = 0;
  for (const char* source :
       {"Art/title.cel", "Art/three.cel", "Art/vdl.img", "Art/deep.img", "Art/wall w%2F light.cel",
        "Art/100%25_done.cel", "Art/Nested/banner.scr", "Films/film.str", "Films/anim.str",
        "Films/voice.str", "Films/boom.aifc", "Data/pack.big\"", "Data/pack.big/pack.big.big0",
        "Data/pack.big/pack.big.big1", "readme.txt"}) {
    const size_t found = index.find(std::string("{\"source\": \"") + source, at);
    ASSERT_NE(found, std::string::npos) << source << "\n" << index;
    at = found + 1;
  }
  EXPECT_NE(index.find("\"outputs\": [\"Films/film.str.png\", \"Films/film.str.mkv\"]"),
            std::string::npos);
  EXPECT_NE(index.find("\"skipped\": \"not a file quillmoor reads\""), std::string::npos);
  EXPECT_NE(index.find("\"facts\": {\"file\": \"Films/voice.str\", \"kind\": \"stream\""),
            std::string::npos)
      << index;
  const std::string page = Slurp(Out("index.html"));
  EXPECT_NE(page.find("<a href=\"Films/film.str.mkv\"><img src=\"Films/film.str.png\""),
            std::string::npos);
  EXPECT_NE(page.find("src=\"Art/100%2525_done.cel.png\""), std::string::npos);

  // Nothing beside the export folder and the sources, nothing half-written in it.
  std::set<std::string> top;
  for (const auto& e : fs::directory_iterator(dir_.File("in"))) top.insert(e.path().string());
  EXPECT_EQ(top, std::set<std::string>{image_});
  for (const auto& [name, bytes] : Tree(out_)) {
    EXPECT_EQ(name.find(".part"), std::string::npos) << name;
    EXPECT_EQ(name.find(".unpacking"), std::string::npos) << name;
  }
}

TEST_F(ExportCommand, ReproducibleWhateverTheJobsAndRerunsWriteOnlyWhatIsMissing) {
  ASSERT_EQ(Cli({"export", "-j", "2", "-o", out_, image_}).status, 0);
  const std::string one = dir_.File("one");
  ASSERT_EQ(Cli({"export", "-j", "1", "--video", "mkv", "-o", one, image_}).status, 0);
  const auto tree = Tree(out_);
  EXPECT_EQ(tree, Tree(one));
  // H.264 and AAC too: no date, no random identifier in the file.
  const std::string mp4a = dir_.File("mp4a"), mp4b = dir_.File("mp4b");
  ASSERT_EQ(Cli({"export", "--video", "mp4", "-o", mp4a, image_ + "/Films"}).status, 0);
  ASSERT_EQ(Cli({"export", "--video", "mp4", "-o", mp4b, image_ + "/Films"}).status, 0);
  EXPECT_EQ(Tree(mp4a), Tree(mp4b));
  EXPECT_TRUE(fs::exists(mp4a + "/film.str.mp4"));

  // A rerun keeps what is there: a changed output stays changed, a removed one comes back.
  const std::string film = Out("Films/film.str.mkv");
  streamgen::WriteBytesToFile(Out("Art/title.cel.png"), Text("kept"));
  fs::remove(film);
  ASSERT_EQ(Cli({"export", "-o", out_, image_}).status, 0);
  EXPECT_EQ(Slurp(Out("Art/title.cel.png")), "kept");
  EXPECT_EQ(Slurp(film), tree.at("Films/film.str.mkv"));
  ASSERT_EQ(Cli({"export", "--force", "-o", out_, image_}).status, 0);
  EXPECT_EQ(Tree(out_), tree);
}

TEST_F(ExportCommand, DefaultFolderBesideTheFirstPathAndUsageErrors) {
  const CliRun r = Cli({"export", "-j", "1", image_});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(fs::exists(image_ + ".export/index.json"));
  for (const std::vector<std::string>& bad : {std::vector<std::string>{"export"},
                                              {"export", "--video", "avi", image_},
                                              {"export", "-j", "0", image_}}) {
    EXPECT_EQ(Cli(bad).status, 2) << bad.back();
  }
  // An export folder that cannot be made.
  const std::string file = dir_.Write("plain", Text("x"));
  EXPECT_EQ(Cli({"export", "-o", file + "/sub", image_}).status, 2);
}

TEST_F(ExportCommand, AHostileImageExportsWhatCanBeReadAndNamesTheRest) {
  discgen::Layout layout;
  Bytes bad = discgen::BuildDisc(Disc(pcm_), &layout);
  discgen::PutBE32(bad, layout.directoryBlocks["Films"][0], 0);  // its chain of blocks loops
  discgen::PutBE32(bad, layout.record["Art|title.cel"] + 0x10, 0x7FFFFFF0);  // a size far too big
  const std::string hostile = dir_.Write("bad.iso", bad);
  const CliRun r = Cli({"export", "-o", out_, hostile});
  EXPECT_EQ(r.status, 1) << r.err;
  EXPECT_NE(r.err.find("Films/"), std::string::npos) << r.err;
  EXPECT_TRUE(fs::exists(Out("Art/three.cel.png")));
  EXPECT_TRUE(fs::exists(Out("Data/pack.big/pack.big.big0.png")));
  EXPECT_NE(Slurp(Out("index.json")).find("\"error\": \""), std::string::npos);
}

TEST(ExportRun, ACancelledExportKeepsFinishedFilesAndNoHalfWrittenOne) {
  viewer::testing::TempDir dir;
  fs::create_directories(dir.File("in"));
  for (int i = 0; i < 6; ++i) {
    dir.Write("in/cel" + std::to_string(i) + ".cel", Cel(4, 4, 0x100 * i));
  }
  dir.Write("in/zfilm.str", FilmWithSound());
  std::atomic<bool> stop{false};
  ExportRequest request;
  request.paths = {dir.File("in")};
  request.settings.folder = dir.File("out");
  request.settings.stop = &stop;
  request.jobs = 1;
  request.progress = [&](const ExportProgressState& p) {
    if (p.done == 3) stop = true;
  };
  const ExportReport report = RunExport(request);
  EXPECT_TRUE(report.cancelled);
  const auto files = Tree(dir.File("out"));
  EXPECT_EQ(files.size(), 3u);
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(files.count("cel" + std::to_string(i) + ".cel.png"));
  EXPECT_FALSE(fs::exists(dir.File("out/index.json")));
}

}  // namespace
}  // namespace qm::exporter
