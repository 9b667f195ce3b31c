// Decoding speed of still pictures: every cel depth, packed and unpacked, coded and uncoded, and
// IMAG images and banners, at the viewer's 320 x 240 and at 1000 x 1000. The "pixels" counter is
// the rate in pixels per second of CPU time ("1.2G/s" = 1200 megapixels per second). Targets: a
// 320 x 240 cel of any kind well under 1 ms, 16-bit unpacked at 500 Mpx/s or more, 8-bit coded
// packed at 200 Mpx/s or more.

#include <benchmark/benchmark.h>

#include <string>

#include "still/cel_decoder.h"
#include "still/cel_reader.h"
#include "still/image_reader.h"
#include "tools/still/cel_builder.h"
#include "tools/still/picture_source.h"

namespace {

using namespace qm;

struct Variant {
  int bpp;
  bool coded;
  bool packed;
};

// Pixel values with flat stretches and busy stretches, the mix a drawn cel has.
std::vector<int32_t> Values(int32_t width, int32_t height, int bpp, bool coded) {
  std::vector<int32_t> v;
  v.reserve(static_cast<size_t>(width) * height);
  const stillgen::RgbPicture rgb = stillgen::MakePattern(width, height);
  if (bpp == 16 && !coded) {
    for (uint16_t c : stillgen::ToRgb555(rgb)) v.push_back(c);
    return v;
  }
  if (bpp == 8 && !coded) return stillgen::ToUncoded8(rgb);
  const uint32_t mask = bpp == 16 ? 0xFFFFu : (1u << bpp) - 1;
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) {
      const bool flat = ((x / 24) + (y / 24)) % 3 == 0;
      v.push_back(static_cast<int32_t>((flat ? 5u : static_cast<uint32_t>(x / 2 + y / 3)) & mask));
    }
  }
  return v;
}

void SetRate(benchmark::State& state, int64_t pixels) {
  // Shown with an SI prefix: "pixels=1.2G/s" is 1200 megapixels per second.
  state.counters["pixels"] =
      benchmark::Counter(static_cast<double>(pixels) * static_cast<double>(state.iterations()),
                         benchmark::Counter::kIsRate);
}

void DecodeCel(benchmark::State& state, Variant variant, int32_t width, int32_t height) {
  stillgen::CelPicture source;
  source.width = width;
  source.height = height;
  source.bpp = variant.bpp;
  source.coded = variant.coded;
  source.packed = variant.packed;
  source.values = Values(width, height, variant.bpp, variant.coded);
  std::array<uint16_t, 32> plut{};
  for (uint16_t i = 0; i < 32; ++i) plut[i] = static_cast<uint16_t>(i * 0x0421);
  source.plut = plut;
  const stillgen::ByteVec file = stillgen::BuildCel(source);
  still::PictureBuffer picture;
  still::CelState cel;
  if (still::LoadCelBytes(picture, cel, file) != 0) {
    state.SkipWithError("cel did not read");
    return;
  }
  state.counters["file KiB"] = static_cast<double>(file.size()) / 1024.0;
  for (auto _ : state) {
    picture.PicturePixels.reset();
    benchmark::DoNotOptimize(still::DecodeCelPixels(picture, cel));
    benchmark::DoNotOptimize(picture.PicturePixels.get());
  }
  SetRate(state, int64_t{width} * height);
}

void LoadImage(benchmark::State& state, bool banner, int32_t width, int32_t height) {
  const auto colours = stillgen::ToRgb555(stillgen::MakePattern(width, height));
  const stillgen::ByteVec file = banner
                                     ? stillgen::BuildBanner(static_cast<uint16_t>(width),
                                                             static_cast<uint16_t>(height), colours)
                                     : stillgen::BuildImag(width, height, colours);
  for (auto _ : state) {
    still::PictureBuffer picture;
    benchmark::DoNotOptimize(still::LoadImageBytes(picture, file));
    benchmark::DoNotOptimize(picture.PicturePixels.get());
  }
  SetRate(state, int64_t{width} * height);
}

const bool kRegistered = [] {
  const Variant variants[] = {
      {1, true, false},  {1, true, true},  {2, true, false},   {2, true, true},
      {4, true, false},  {4, true, true},  {6, true, false},   {6, true, true},
      {8, true, false},  {8, true, true},  {8, false, false},  {8, false, true},
      {16, true, false}, {16, true, true}, {16, false, false}, {16, false, true}};
  for (const auto& [w, h] : {std::pair{320, 240}, std::pair{1000, 1000}}) {
    const std::string size = std::to_string(w) + "x" + std::to_string(h);
    for (const Variant v : variants) {
      const std::string name = "DecodeCelPixels/" + std::to_string(v.bpp) + "bpp_" +
                               (v.coded ? "coded_" : "uncoded_") +
                               (v.packed ? "packed/" : "unpacked/") + size;
      benchmark::RegisterBenchmark(name.c_str(), DecodeCel, v, w, h)->Unit(benchmark::kMicrosecond);
    }
    for (const bool banner : {false, true}) {
      const std::string name =
          std::string("LoadImageBytes/") + (banner ? "banner/" : "imag/") + size;
      benchmark::RegisterBenchmark(name.c_str(), LoadImage, banner, w, h)
          ->Unit(benchmark::kMicrosecond);
    }
  }
  return true;
}();

}  // namespace

BENCHMARK_MAIN();
