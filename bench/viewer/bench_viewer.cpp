// Selection to picture for a 320 x 240 file of each kind (target: under 5 ms), and converting
// many 320 x 240 cels in one call, BMP write included (target: under 0.4 ms a file).

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "tools/archive/big_builder.h"
#include "tools/still/cel_builder.h"
#include "tools/still/picture_source.h"
#include "tools/stream/cinepak_frame_builder.h"
#include "tools/stream/stream_builder.h"
#include "viewer/display_file.h"
#include "viewer/picture_writer.h"

namespace {

using qm::viewer::ScreenBitmap;
using qm::viewer::ViewerState;
using Bytes = std::vector<uint8_t>;

// Both must be multiples of 4, because Stream divides the picture into whole 4 x 4 blocks.
constexpr int32_t kW = 320, kH = 240;

// A temporary directory that goes, with all its files, when the object does; it must outlive the
// loop that reads them.
class BenchDir {
 public:
  BenchDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "qm-bench-XXXXXX").string();
    // mkdtemp writes the real name over the X characters, so it needs the string's own writable
    // buffer.
    if (::mkdtemp(pattern.data())) path_ = pattern;
  }
  ~BenchDir() {
    // The error code form keeps a failed removal from throwing out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  std::string Write(const std::string& name, const Bytes& bytes) const {
    const std::string p = path_ + "/" + name;
    qm::streamgen::WriteBytesToFile(p, bytes);
    return p;
  }

 private:
  std::string path_;
};

// A depth of 16 stores the colours themselves; other depths store indexes into a table of 32
// colours.
Bytes Cel(bool packed, int bpp) {
  const auto source = qm::stillgen::MakePattern(kW, kH);
  qm::stillgen::CelPicture c;
  c.width = kW;
  c.height = kH;
  c.bpp = bpp;
  c.packed = packed;
  if (bpp == 16) {
    c.coded = false;
    for (uint16_t v : qm::stillgen::ToRgb555(source)) c.values.push_back(v);
  } else {
    const auto indexed = qm::stillgen::Quantise(source, 32);
    c.plut = indexed.plut;
    c.values = indexed.values;
  }
  return qm::stillgen::BuildCel(c);
}

// A film whose frames fill every 4 x 4 block from a full V4 codebook.
Bytes Stream() {
  qm::streamgen::ByteVector entries;
  for (int i = 0; i < 256; ++i) {
    // The two signed arguments stay within int8_t: the first runs from -128 to 127, the second
    // from 64 down to -63.
    const auto e = qm::streamgen::ColourEntry(uint8_t(i), uint8_t(255 - i), uint8_t(i / 2),
                                              uint8_t(i / 3), int8_t(i - 128), int8_t(64 - i / 2));
    entries.insert(entries.end(), e.begin(), e.end());
  }
  qm::streamgen::ByteVector codes;
  // 80 x 60 = 4800 blocks, which makes 150 full groups of 32.
  const int blocks = (kW / 4) * (kH / 4);
  // Each group is 4 flag bytes, one bit a block, followed by 4 codes for each of its 32 blocks:
  // 132 bytes, and 19800 for the frame.
  for (int b = 0; b < blocks; b += 32) {
    for (uint8_t f : {0xFF, 0xFF, 0xFF, 0xFF}) codes.push_back(f);  // 32 blocks, all V4
    for (int i = 0; i < 32 && b + i < blocks; ++i) {
      // The steps of 7 and 31 spread the codes over the codebook: b = 32, i = 1, k = 2 gives 32 +
      // 7 + 62 = 101.
      for (int k = 0; k < 4; ++k) codes.push_back(uint8_t((b + i * 7 + k * 31) & 0xFF));
    }
  }
  qm::streamgen::CinepakFrameBuilder f(kW, kH, 1);
  // The codebook goes in before the codes, which are indexes into it.
  f.Strip(0, 0, kH, kW).Chunk(0x2000, entries).Chunk(0x3000, codes);
  qm::streamgen::StreamBuilder s;
  s.FilmHeader(kW, kH, 2);
  s.FilmFrame(3, f.Bytes());
  s.FilmFrame(3, f.Bytes());
  return s.Bytes();
}

std::vector<uint16_t> Colours() {
  return qm::stillgen::ToRgb555(qm::stillgen::MakePattern(kW, kH));
}

// The file is built and written before the loop, so an iteration times only the probe and the
// display. The viewer state and both bitmaps are kept from one iteration to the next.
void Select(benchmark::State& state, const Bytes& file, bool expectPicture) {
  BenchDir dir;
  const std::string path = dir.Write("f", file);
  ViewerState v;
  ScreenBitmap image1, frame;
  for (auto _ : state) {
    qm::viewer::ProbeArchive(v, path);
    const int r = qm::viewer::DisplayFile(v, path, image1, frame);
    // Turns a wrong outcome into a reported error, so that the time of a failed decode is not
    // taken for a result.
    if ((r == qm::viewer::kDisplayShown) != expectPicture) state.SkipWithError("unexpected result");
    benchmark::DoNotOptimize(image1.Words.data());
  }
}

void BM_SelectCel8Packed(benchmark::State& s) { Select(s, Cel(true, 8), true); }
void BM_SelectCel16Unpacked(benchmark::State& s) { Select(s, Cel(false, 16), true); }
void BM_SelectImag(benchmark::State& s) {
  Select(s, qm::stillgen::BuildImag(kW, kH, Colours()), true);
}
void BM_SelectBanner(benchmark::State& s) {
  Select(s, qm::stillgen::BuildBanner(kW, kH, Colours()), true);
}
void BM_SelectStream(benchmark::State& s) { Select(s, Stream(), true); }
// Expects no picture: selecting an archive must end in something other than kDisplayShown, even
// though its first member is a cel.
void BM_SelectBigArchive(benchmark::State& s) {
  Select(s, qm::biggen::MakeBigArchive({Cel(true, 8), Bytes(100000, 7), Bytes(5000, 1)}), false);
}

// Many cels in one call, each shown and written as BMP beside itself, as convert does.
void BM_ConvertCels(benchmark::State& state) {
  BenchDir dir;
  const Bytes cel = Cel(true, 8);
  std::vector<std::string> paths;
  for (int i = 0; i < 64; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "c%02d.cel", i);
    paths.push_back(dir.Write(name, cel));
  }
  ViewerState v;
  ScreenBitmap image1, frame;
  for (auto _ : state) {
    for (const auto& p : paths) {
      // The BMP is written only when the cel was shown, since image1 would otherwise not hold this
      // file's picture.
      if (qm::viewer::DisplayFile(v, p, image1, frame) != qm::viewer::kDisplayShown ||
          !qm::viewer::WriteBmp(image1, qm::viewer::SaveName(p, qm::viewer::PictureFormat::Bmp))) {
        state.SkipWithError("convert failed");
      }
    }
    // Timed as a first conversion: replacing files written a moment ago would mostly time the
    // file system's writeback of the previous round.
    state.PauseTiming();
    // This must be the name SaveName gives, or the files would stay and later rounds would replace
    // them. The removal is outside the timed part.
    for (const auto& p : paths) std::filesystem::remove(p + ".bmp");
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(paths.size()));
  // The rate is files a second, and inverting it gives seconds a file: 640 files in 0.128 s is
  // 5000 a second, shown as 0.0002.
  state.counters["s_per_file"] = benchmark::Counter(
      static_cast<double>(state.iterations() * paths.size()),
      benchmark::Counter::kIsRate | benchmark::Counter::kInvert, benchmark::Counter::OneK::kIs1000);
}

}  // namespace

BENCHMARK(BM_SelectCel8Packed)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SelectCel16Unpacked)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SelectImag)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SelectBanner)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SelectStream)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SelectBigArchive)->Unit(benchmark::kMillisecond);
// Wall time is used because waiting for the disk does not count as processor time.
BENCHMARK(BM_ConvertCels)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
