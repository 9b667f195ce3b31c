/*
 * Fills an RgbPicture from a P6 file or from arithmetic on the coordinates, then turns its byte
 * triples into 15-bit colours, packed 8-bit values or palette indexes. ReadPpm parses the text
 * header first and allocates only once the limits pass. The converters read just the rgb vector in
 * steps of three, so pixel order carries through. Quantise needs several passes: it seeds centres,
 * moves them for eight rounds, then builds the palette and the indexes from the final centres.
 */
#include "tools/still/picture_source.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <limits>

namespace qm::stillgen {
namespace {

// Skips blanks and '#' comments between PPM header fields.
void SkipSpace(std::istream& in) {
  while (in) {
    const int c = in.peek();
    if (c == '#') {
      in.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
    } else if (std::isspace(c)) {
      in.get();
    } else {
      // At the end of input peek gives EOF, which is neither '#' nor a blank, so the loop stops
      // here and the caller's next read fails.
      return;
    }
  }
}

struct Rgb {
  double r, g, b;
};

// Squared distance: only the order of distances matters to Nearest, so no root is taken.
double Distance(const Rgb& a, const Rgb& b) {
  return (a.r - b.r) * (a.r - b.r) + (a.g - b.g) * (a.g - b.g) + (a.b - b.b) * (a.b - b.b);
}

size_t Nearest(const std::vector<Rgb>& centres, const Rgb& c) {
  size_t best = 0;
  for (size_t i = 1; i < centres.size(); ++i) {
    // The strict comparison lets the lower index win a tie, so of two equal centres only the first
    // gets pixels.
    if (Distance(centres[i], c) < Distance(centres[best], c)) best = i;
  }
  return best;
}

uint8_t Clamp(double v) { return static_cast<uint8_t>(std::clamp(std::lround(v), 0L, 255L)); }

}  // namespace

std::optional<RgbPicture> ReadPpm(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::string magic;
  int w = 0, h = 0, maxval = 0;
  in >> magic;
  SkipSpace(in);
  in >> w;
  SkipSpace(in);
  in >> h;
  SkipSpace(in);
  in >> maxval;
  // A field that failed to parse leaves the stream false. The 4096 limits keep the buffer below to
  // at most 50331648 bytes.
  if (!in || magic != "P6" || maxval != 255 || w <= 0 || h <= 0 || w > 4096 || h > 4096) {
    return std::nullopt;
  }
  // Exactly one byte goes: a pixel byte may have the value of a blank, so SkipSpace here could eat
  // picture data.
  in.get();  // the single blank after the header
  RgbPicture p{w, h, std::vector<uint8_t>(static_cast<size_t>(w) * h * 3)};
  in.read(reinterpret_cast<char*>(p.rgb.data()), static_cast<std::streamsize>(p.rgb.size()));
  if (in.gcount() != static_cast<std::streamsize>(p.rgb.size())) return std::nullopt;
  return p;
}

RgbPicture MakePattern(int32_t width, int32_t height) {
  RgbPicture p{width, height, std::vector<uint8_t>(static_cast<size_t>(width) * height * 3)};
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) {
      uint8_t* px = &p.rgb[(static_cast<size_t>(y) * width + x) * 3];
      // Tiles of 24 by 24 pixels: (0, 0) gives 0 and is flat, (24, 0) gives 1 and is not, (48, 24)
      // gives 2 + 1 = 3 and is flat again.
      const bool flat = ((x / 24) + (y / 24)) % 3 == 0;
      // The max keeps a picture one pixel wide from dividing by zero; the row below does the same
      // for height.
      px[0] = flat ? 200 : static_cast<uint8_t>(x * 255 / std::max(width - 1, 1));
      px[1] = flat ? 60 : static_cast<uint8_t>(y * 255 / std::max(height - 1, 1));
      px[2] = flat ? 90 : static_cast<uint8_t>((x ^ y) & 0xFF);
    }
  }
  return p;
}

// Keeps the top five bits of each channel, red highest: (255, 128, 8) becomes 31, 16, 1, packed as
// 0x7E01.
uint16_t ToRgb555(uint8_t r, uint8_t g, uint8_t b) {
  return static_cast<uint16_t>((r >> 3) << 10 | (g >> 3) << 5 | (b >> 3));
}

std::vector<uint16_t> ToRgb555(const RgbPicture& picture) {
  std::vector<uint16_t> out;
  for (size_t i = 0; i + 2 < picture.rgb.size(); i += 3) {
    out.push_back(ToRgb555(picture.rgb[i], picture.rgb[i + 1], picture.rgb[i + 2]));
  }
  return out;
}

std::vector<int32_t> ToUncoded8(const RgbPicture& picture) {
  std::vector<int32_t> out;
  for (size_t i = 0; i + 2 < picture.rgb.size(); i += 3) {
    // For (200, 60, 90) the parts are 6 << 5, 1 << 2 and 1, giving 197.
    out.push_back((picture.rgb[i] >> 5) << 5 | (picture.rgb[i + 1] >> 5) << 2 |
                  picture.rgb[i + 2] >> 6);
  }
  return out;
}

// `colours` must stay within 1 to 32: plut has 32 slots, and Nearest answers 0 even when there is
// no centre to index.
IndexedPicture Quantise(const RgbPicture& picture, int colours) {
  std::vector<Rgb> pixels;
  for (size_t i = 0; i + 2 < picture.rgb.size(); i += 3) {
    pixels.push_back(
        {double(picture.rgb[i]), double(picture.rgb[i + 1]), double(picture.rgb[i + 2])});
  }
  IndexedPicture out;
  if (pixels.empty()) return out;
  // Start from pixels spread over the brightness range, then let k-means settle.
  std::vector<Rgb> sorted = pixels;
  std::sort(sorted.begin(), sorted.end(), [](const Rgb& a, const Rgb& b) {
    return a.r * 3 + a.g * 6 + a.b < b.r * 3 + b.g * 6 + b.b;
  });
  std::vector<Rgb> centres;
  for (int i = 0; i < colours; ++i) {
    // Picks evenly spaced ranks, both ends included: 101 pixels and 5 colours take ranks 0, 25,
    // 50, 75 and 100.
    centres.push_back(
        sorted[(sorted.size() - 1) * static_cast<size_t>(i) / std::max(colours - 1, 1)]);
  }
  for (int round = 0; round < 8; ++round) {
    std::vector<Rgb> sum(centres.size(), Rgb{0, 0, 0});
    std::vector<size_t> count(centres.size(), 0);
    for (const Rgb& p : pixels) {
      const size_t k = Nearest(centres, p);
      sum[k].r += p.r;
      sum[k].g += p.g;
      sum[k].b += p.b;
      ++count[k];
    }
    for (size_t k = 0; k < centres.size(); ++k) {
      // A centre that won no pixels keeps its place, which also avoids dividing by zero.
      if (count[k] > 0)
        centres[k] = {sum[k].r / count[k], sum[k].g / count[k], sum[k].b / count[k]};
    }
  }
  for (size_t k = 0; k < centres.size(); ++k) {
    out.plut[k] = ToRgb555(Clamp(centres[k].r), Clamp(centres[k].g), Clamp(centres[k].b));
  }
  // Assigned afresh because the last round moved the centres after its own assignment. Distances
  // use the unrounded centres, not the 5-bit plut colours.
  for (const Rgb& p : pixels) out.values.push_back(static_cast<int32_t>(Nearest(centres, p)));
  return out;
}

}  // namespace qm::stillgen
