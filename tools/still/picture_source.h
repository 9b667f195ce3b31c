#pragma once
// Source pictures for the sample generator and the benchmarks: a binary PPM read from disk or a
// pattern made in code, and their conversion to the colour forms that cels and images store.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace qm::stillgen {

struct RgbPicture {
  int32_t width = 0;
  int32_t height = 0;
  std::vector<uint8_t> rgb;  // 3 bytes per pixel, row-major
};

// A binary ("P6") PPM with a maximum value of 255; nullopt for anything else.
std::optional<RgbPicture> ReadPpm(const std::string& path);

// A smooth colour pattern with a few flat areas: something packed rows can compress a little.
RgbPicture MakePattern(int32_t width, int32_t height);

uint16_t ToRgb555(uint8_t r, uint8_t g, uint8_t b);
std::vector<uint16_t> ToRgb555(const RgbPicture& picture);
// Uncoded 8-bit cel values: red in bits 7-5, green 4-2, blue 1-0.
std::vector<int32_t> ToUncoded8(const RgbPicture& picture);

struct IndexedPicture {
  std::array<uint16_t, 32> plut{};
  std::vector<int32_t> values;
};
// At most `colours` (1 to 32) palette entries chosen by a few rounds of k-means, and each
// pixel's nearest entry.
IndexedPicture Quantise(const RgbPicture& picture, int colours);

}  // namespace qm::stillgen
