// Writes a set of sample still pictures made from one PPM picture: cels of every depth, packed
// and unpacked, coded and uncoded, IMAG images of even and odd height and a banner.
//
//   make_still_samples PICTURE.ppm OUT_DIR [NAME]
//
// Each file is read back with the viewer's own readers before it is kept.

#include <cstdio>
#include <fstream>
#include <string>

#include "still/cel_decoder.h"
#include "still/cel_reader.h"
#include "still/image_reader.h"
#include "tools/still/cel_builder.h"
#include "tools/still/picture_source.h"

namespace {

using namespace qm::stillgen;

bool WriteFile(const std::string& path, const ByteVec& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  out.close();
  if (!out) {
    std::fprintf(stderr, "make_still_samples: cannot write %s\n", path.c_str());
    return false;
  }
  std::printf("%s (%zu bytes)\n", path.c_str(), bytes.size());
  return true;
}

bool CelReadsBack(const ByteVec& bytes) {
  qm::still::PictureBuffer picture;
  qm::still::CelState cel;
  return qm::still::LoadCelBytes(picture, cel, bytes) == 0 &&
         qm::still::DecodeCelPixels(picture, cel) == 0;
}

bool ImageReadsBack(const ByteVec& bytes) {
  qm::still::PictureBuffer picture;
  return qm::still::LoadImageBytes(picture, bytes) == 0;
}

CelPicture CelOf(const RgbPicture& source, int bpp, bool coded) {
  CelPicture cel;
  cel.width = source.width;
  cel.height = source.height;
  cel.bpp = bpp;
  cel.coded = coded;
  if (!coded) {
    cel.values = bpp == 8 ? ToUncoded8(source) : std::vector<int32_t>{};
    if (bpp == 16) {
      for (uint16_t c : ToRgb555(source)) cel.values.push_back(c);
    }
    return cel;
  }
  const int colours = bpp >= 6 ? 32 : 1 << bpp;
  IndexedPicture indexed = Quantise(source, colours);
  cel.plut = indexed.plut;
  cel.values = std::move(indexed.values);
  return cel;
}

RgbPicture DropLastRow(const RgbPicture& source) {
  RgbPicture odd = source;
  if (odd.height % 2 == 0 && odd.height > 1) {
    odd.height -= 1;
    odd.rgb.resize(static_cast<size_t>(odd.width) * odd.height * 3);
  }
  return odd;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3 || argc > 4) {
    std::fprintf(stderr, "usage: make_still_samples PICTURE.ppm OUT_DIR [NAME]\n");
    return 2;
  }
  const auto source = ReadPpm(argv[1]);
  if (!source) {
    std::fprintf(stderr, "make_still_samples: %s is not a binary PPM with 8-bit channels\n", argv[1]);
    return 2;
  }
  const std::string base = std::string(argv[2]) + "/" + (argc == 4 ? argv[3] : "logo");
  bool ok = true;

  struct Variant {
    int bpp;
    bool coded;
  };
  for (const Variant v : {Variant{1, true}, Variant{2, true}, Variant{4, true}, Variant{6, true},
                          Variant{8, true}, Variant{8, false}, Variant{16, true}, Variant{16, false}}) {
    for (const bool packed : {true, false}) {
      CelPicture cel = CelOf(*source, v.bpp, v.coded);
      cel.packed = packed;
      std::string name = base + "_" + std::to_string(v.bpp) + "bpp";
      if (v.bpp >= 8) name += v.coded ? "_coded" : "_uncoded";
      name += packed ? "_packed.cel" : "_unpacked.cel";
      const ByteVec bytes = BuildCel(cel);
      ok = ok && CelReadsBack(bytes) && WriteFile(name, bytes);
    }
  }
  // The preamble words may also open the pixel data instead of closing the control block.
  CelPicture inData = CelOf(*source, 4, true);
  inData.preambleInPdat = true;
  const ByteVec inDataBytes = BuildCel(inData);
  ok = ok && CelReadsBack(inDataBytes) && WriteFile(base + "_4bpp_preamble_in_pdat.cel", inDataBytes);

  const RgbPicture odd = DropLastRow(*source);
  const ByteVec even = BuildImag(source->width, source->height, ToRgb555(*source));
  const ByteVec oddBytes = BuildImag(odd.width, odd.height, ToRgb555(odd));
  const ByteVec banner = BuildBanner(static_cast<uint16_t>(odd.width),
                                     static_cast<uint16_t>(odd.height), ToRgb555(odd));
  ok = ok && ImageReadsBack(even) && WriteFile(base + "_even.imag", even);
  ok = ok && ImageReadsBack(oddBytes) && WriteFile(base + "_odd.imag", oddBytes);
  ok = ok && ImageReadsBack(banner) && WriteFile(base + "_banner.scrn", banner);
  if (!ok) {
    std::fprintf(stderr, "make_still_samples: a sample did not read back; nothing more written\n");
    return 1;
  }
  return 0;
}
