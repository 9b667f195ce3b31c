// export of a disc image of real-sized content (hundreds of pictures, a few films with sound),
// against the same work done the way users script it today: `disc extract`, then one `convert
// -x`, `video` or `audio` process per file. Prints the seconds of each, the ratios (targets:
// export -j 2 at least 2 times the script, -j 2 at least 1.6 times -j 1, bounded by what two
// threads gain on this machine now) and export's peak memory beside the largest file.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/child_run.h"
#include "bench/cli/machine_parallel.h"
#include "tests/sound/sound_fixtures.h"
#include "tools/disc/disc_builder.h"
#include "tools/still/cel_builder.h"
#include "tools/stream/cinepak_frame_builder.h"
#include "tools/stream/stream_builder.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

// Enough for picture shapes to repeat: widths cycle every 5 pictures, heights every 3, depth and
// packing every 4, so there are 60 combinations and each occurs five times in 300.
constexpr int kPictures = 300;
constexpr int kFilms = 3;
// At the 15 frames per second Film() writes into its header, 150 frames last ten seconds.
constexpr int kFilmFrames = 150;

using qm::bench::RunChild;
using Run = qm::bench::ChildRun;

Bytes Picture(int i) {
  qm::stillgen::CelPicture c;
  c.width = 96 + (i % 5) * 32;
  c.height = 72 + (i % 3) * 24;
  // Depth alternates with i while packing changes every two pictures, so four in a row cover 8
  // bits packed, 16 packed, 8 unpacked, 16 unpacked.
  c.bpp = i % 2 ? 16 : 8;
  c.coded = c.bpp == 8;
  c.packed = i % 4 < 2;
  // Coded pixels index the 32-entry table built below, so they must stay under 32; 16-bit ones
  // hold 15-bit colours.
  const int range = c.bpp == 8 ? 32 : 0x8000;
  // The product is divided before the remainder is taken: picture 0 starts 0, 12, 24, then 37 % 32
  // = 5. Neighbouring pixels differ, so packing has no long runs to collapse.
  for (int k = 0; k < c.width * c.height; ++k) c.values.push_back((k * 37 / 3 + i * 11) % range);
  if (c.coded) {
    std::array<uint16_t, 32> plut{};
    // The mask keeps entries within 15 bits when the sum overflows them: e = 31, i = 298 gives
    // 33086, stored as 318.
    for (size_t e = 0; e < plut.size(); ++e) plut[e] = uint16_t((e * 1000 + i * 7) & 0x7FFF);
    c.plut = plut;
  }
  return qm::stillgen::BuildCel(c);
}

// 320 x 240 Cinepak frames 16 stream-clock ticks apart, with SDX2 sound for the whole film.
Bytes Film(int n) {
  qm::sound::testing::TimedStream s;
  qm::sound::ByteVector fhdr;
  // Height comes before width here, the same order the Strip call uses for its bottom and right
  // edges.
  for (uint32_t v : {0u, 0x63766964u, 240u, 320u, 15u, uint32_t(kFilmFrames)}) {
    qm::streamgen::PutBE32(fhdr, v);
  }
  s.Chunk("FILM", "FHDR", 0, 0, fhdr);
  const auto sdx2 =
      qm::sound::testing::EncodeSdx2(qm::sound::testing::Tone(22050 * kFilmFrames / 15, 2), 2);
  s.SoundHeader(0, 22050, 2, 16, "SDX2", static_cast<uint32_t>(sdx2.size()));
  // Division binds tighter than &, so this is the per-frame share rounded down to a multiple of 4.
  // That keeps stereo pairs whole and the last slice's end inside sdx2.
  const size_t slice = sdx2.size() / kFilmFrames & ~size_t{3};
  for (uint32_t k = 0; k < kFilmFrames; ++k) {
    qm::streamgen::CinepakFrameBuilder f(320, 240, 1);
    f.Strip(0, 0, 240, 320);
    // Brightness rises by 3 a frame and wraps at 256 (frame 86 of film 0 gives 2); the 50 per film
    // keeps the films from being identical.
    const auto y = static_cast<uint8_t>((k * 3 + n * 50) & 0xFF);
    f.Chunk(0x2600, qm::streamgen::GreyEntry(y, y, uint8_t(y / 2), uint8_t(255 - y)));
    // One index per 4 x 4 block, 80 across and 60 down; all are 0, the single codebook entry
    // written above.
    qm::sound::ByteVector indices(80 * 60);
    for (size_t b = 0; b < indices.size(); ++b) indices[b] = 0;
    f.Chunk(0x3200, indices);
    const Bytes frame = f.Bytes();
    qm::sound::ByteVector body;
    qm::streamgen::PutBE32(body, 16);
    // The 8 covers the two 32-bit words in front of the frame, so the value equals the length of
    // the whole body.
    qm::streamgen::PutBE32(body, static_cast<uint32_t>(frame.size() + 8));
    body.insert(body.end(), frame.begin(), frame.end());
    s.Chunk("FILM", "FRME", 16 * k, 0, body);
    // Sound is stamped one tick after its picture, so times keep rising through the stream: 0, 1,
    // 16, 17, 32.
    s.Samples(0, 16 * k + 1,
              qm::sound::ByteVector(sdx2.begin() + slice * k, sdx2.begin() + slice * (k + 1)));
  }
  return s.Bytes();
}

// The old way: extract, then one process per file by its kind.
Run Scripted(const std::string& cli, const std::string& image, const std::string& into) {
  Run all;
  const auto add = [&all](const Run& r) {
    all.seconds += r.seconds;
    all.cpuSeconds += r.cpuSeconds;
    // The processes run one after another, so times add up but peak memory is that of the largest
    // one.
    all.maxRssKb = std::max(all.maxRssKb, r.maxRssKb);
  };
  add(RunChild({cli, "disc", "extract", "-o", into, image}));
  for (const auto& e : fs::recursive_directory_iterator(into)) {
    if (!e.is_regular_file()) continue;
    const std::string p = e.path().string();
    if (p.ends_with(".str")) {
      // The result lands in the tree being walked, but film0.str.mkv ends in neither suffix, so
      // meeting it starts no further process.
      add(RunChild({cli, "video", "-o", p + ".mkv", p}));
    } else if (p.ends_with(".cel")) {
      add(RunChild({cli, "convert", "-x", "--format", "png", p}));
    }
  }
  return all;
}

}  // namespace

int main() {
  std::string pattern = (fs::temp_directory_path() / "qm-export-XXXXXX").string();
  // mkdtemp replaces the X's in place, so the pattern must be a writable string and dir is taken
  // from it only afterwards.
  if (!::mkdtemp(pattern.data())) return 1;
  const fs::path dir = pattern;
  std::vector<qm::discgen::Node> art, films;
  size_t largest = 0;
  for (int i = 0; i < kPictures; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "pic%04d.cel", i);
    art.push_back(qm::discgen::Node::File(name, Picture(i)));
    largest = std::max(largest, art.back().bytes.size());
  }
  for (int n = 0; n < kFilms; ++n) {
    films.push_back(qm::discgen::Node::File("film" + std::to_string(n) + ".str", Film(n)));
    largest = std::max(largest, films.back().bytes.size());
  }
  const Bytes image = qm::discgen::BuildDisc(qm::discgen::Node::Dir(
      "", {qm::discgen::Node::Dir("Art", art, 8), qm::discgen::Node::Dir("Films", films)}));
  const std::string iso = (dir / "game.iso").string();
  qm::streamgen::WriteBytesToFile(iso, image);

  // The QM_CLI environment variable overrides the path built in, so another binary can be measured
  // without rebuilding.
  const std::string cli = std::getenv("QM_CLI") ? std::getenv("QM_CLI") : QM_CLI_PATH;
  // The runs follow one another and write to separate folders, so they neither compete for cores
  // nor meet each other's output.
  const Run one = RunChild({cli, "export", "-j", "1", "-o", (dir / "one").string(), iso});
  const Run two = RunChild({cli, "export", "-j", "2", "-o", (dir / "two").string(), iso});
  const Run script = Scripted(cli, iso, (dir / "extracted").string());
  std::printf("disc image: %d pictures, %d films of %d frames with sound, %.1f MB\n", kPictures,
              kFilms, kFilmFrames, static_cast<double>(image.size()) / 1e6);
  std::printf("export -j 1: %.2f s (%.2f s of CPU, exit %d)\n", one.seconds, one.cpuSeconds,
              one.status);
  std::printf("export -j 2: %.2f s (%.2f s of CPU, exit %d)\n", two.seconds, two.cpuSeconds,
              two.status);
  std::printf("scripted (disc extract + one process per file): %.2f s (%.2f s of CPU)\n",
              script.seconds, script.cpuSeconds);
  std::printf("script / export -j 2: %.2f (target >= 2); in CPU, script / export: %.2f\n",
              script.seconds / two.seconds, script.cpuSeconds / two.cpuSeconds);
  // MachineParallelRatio spins its threads here, after the timed runs have ended, so it cannot
  // slow them.
  std::printf("export -j 1 / -j 2: %.2f (target >= 1.6; two threads gain %.2f here now)\n",
              one.seconds / two.seconds, MachineParallelRatio());
  std::printf("peak memory: -j 1 %.1f MB, -j 2 %.1f MB; largest file %.1f MB, disc %.1f MB\n",
              static_cast<double>(one.maxRssKb) / 1024, static_cast<double>(two.maxRssKb) / 1024,
              static_cast<double>(largest) / 1e6, static_cast<double>(image.size()) / 1e6);
  std::error_code ec;
  // With an error_code a failed removal does not throw, so the exit status below still reports the
  // exports.
  fs::remove_all(dir, ec);
  // Only the two exports decide the exit status; a ratio below its target is printed but does not
  // fail the run.
  return one.status == 0 && two.status == 0 ? 0 : 1;
}
