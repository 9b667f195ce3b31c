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
#include "still/cel_extended.h"
#include "still/cel_frames.h"
#include "still/cel_reader.h"
#include "still/imag_extended.h"
#include "still/image_reader.h"
#include "tools/still/cel_builder.h"
#include "tools/still/imag_builder.h"
#include "tools/still/lrform_builder.h"
#include "tools/still/picture_source.h"

namespace {

using namespace qm::stillgen;

bool WriteFile(const std::string& path, const ByteVec& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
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

bool ExtendedImageReadsBack(const ByteVec& bytes) {
  qm::still::PictureBuffer picture;
  return qm::still::LoadImagExtendedBytes(picture, bytes) == 0;
}

// Every cel of the file reads and decodes with the extended decoder.
bool CelFramesReadBack(const ByteVec& bytes, size_t count) {
  const auto list = qm::still::FindCelFrames(bytes);
  if (list.frames.size() != count) return false;
  qm::still::CelState cel;
  for (const auto& frame : list.frames) {
    qm::still::PictureBuffer picture;
    if (qm::still::LoadCelFrame(picture, cel, bytes, frame) != 0 ||
        qm::still::DecodeCelPixelsExtended(picture, cel) != 0) {
      return false;
    }
  }
  return true;
}

// An animation by palette cycling: one CCB, an ANIM chunk (rate 8/60 s), then for each frame a
// PLUT (the palette turned by one more entry) and the same 4-bit pixels. The CCB comes first so
// that the plain cel reader shows the first frame too.
ByteVec PaletteCycle(const RgbPicture& source, int frames) {
  CelPicture cel = CelOf(source, 4, true);
  cel.packed = true;
  const ByteVec one = BuildCel(cel);
  // The built cel is CCB (80 bytes), PLUT (76), PDAT: keep the CCB and the PDAT.
  const ByteVec ccb(one.begin(), one.begin() + 80);
  const ByteVec pdat(one.begin() + 80 + 76, one.end());
  ByteVec out(ccb);
  PutTag(out, "ANIM");
  PutBE32(out, 32);
  for (uint32_t w : {0u, 1u, static_cast<uint32_t>(frames), 8u, 0u, 0u}) PutBE32(out, w);
  for (int f = 0; f < frames; ++f) {
    PutTag(out, "PLUT");
    PutBE32(out, 12 + 32);
    PutBE32(out, 16);
    for (int e = 0; e < 16; ++e) PutBE16(out, (*cel.plut)[static_cast<size_t>((e + f) % 16)]);
    out.insert(out.end(), pdat.begin(), pdat.end());
  }
  return out;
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
    std::fprintf(stderr, "make_still_samples: %s is not a binary PPM with 8-bit channels\n",
                 argv[1]);
    return 2;
  }
  const std::string base = std::string(argv[2]) + "/" + (argc == 4 ? argv[3] : "logo");
  bool ok = true;

  struct Variant {
    int bpp;
    bool coded;
  };
  for (const Variant v :
       {Variant{1, true}, Variant{2, true}, Variant{4, true}, Variant{6, true}, Variant{8, true},
        Variant{8, false}, Variant{16, true}, Variant{16, false}}) {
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
  ok = ok && CelReadsBack(inDataBytes) &&
       WriteFile(base + "_4bpp_preamble_in_pdat.cel", inDataBytes);

  const RgbPicture odd = DropLastRow(*source);
  const ByteVec even = BuildImag(source->width, source->height, ToRgb555(*source));
  const ByteVec oddBytes = BuildImag(odd.width, odd.height, ToRgb555(odd));
  const ByteVec banner = BuildBanner(static_cast<uint16_t>(odd.width),
                                     static_cast<uint16_t>(odd.height), ToRgb555(odd));
  ok = ok && ImageReadsBack(even) && WriteFile(base + "_even.imag", even);
  ok = ok && ImageReadsBack(oddBytes) && WriteFile(base + "_odd.imag", oddBytes);
  ok = ok && ImageReadsBack(banner) && WriteFile(base + "_banner.scrn", banner);

  // Kinds real tools wrote that Extended reading reads.
  const ByteVec vdl = BuildVdlPerLineImag(source->width, source->height, source->rgb);
  const ByteVec pairs = Build32BitImag(source->width, source->height, source->rgb);
  const ByteVec lrform = BuildLrformCel(CelOf(odd, 16, false));
  const ByteVec cycle = PaletteCycle(*source, 16);
  ok = ok && ExtendedImageReadsBack(vdl) && WriteFile(base + "_vdl.imag", vdl);
  ok = ok && ExtendedImageReadsBack(pairs) && WriteFile(base + "_32bit.imag", pairs);
  ok = ok && CelFramesReadBack(lrform, 1) && WriteFile(base + "_16bpp_lrform.cel", lrform);
  ok = ok && CelReadsBack(cycle) && CelFramesReadBack(cycle, 16) &&
       WriteFile(base + "_anim.cel", cycle);
  if (!ok) {
    std::fprintf(stderr, "make_still_samples: a sample did not read back; nothing more written\n");
    return 1;
  }
  return 0;
}
