#pragma once
// Files built in code for the viewer's tests: a temporary folder, small cels, IMAG images,
// streams of grey Cinepak frames, and plain files read back whole.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <tuple>
#include <vector>

#include "still/chunk_walk.h"
#include "tests/common/temp_dir.h"
#include "tools/still/cel_builder.h"
#include "tools/stream/block_stream_builder.h"
#include "tools/stream/cinepak_frame_builder.h"
#include "tools/stream/stream_builder.h"

namespace qm::viewer::testing {

using Bytes = std::vector<uint8_t>;

class TempDir : public test_support::TempDir {
 public:
  TempDir() : test_support::TempDir("qm-viewer") {}
  std::string Write(const std::string& name, std::span<const uint8_t> bytes) const {
    const std::string p = File(name);
    EXPECT_TRUE(streamgen::WriteBytesToFile(p, bytes)) << p;
    return p;
  }
  std::string WriteText(const std::string& name, const std::string& text) const {
    return Write(name, {reinterpret_cast<const uint8_t*>(text.data()), text.size()});
  }
  // Names in the folder, sorted by bytes.
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(Path())) {
      names.push_back(e.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }
};

inline Bytes ReadAll(const std::string& path) {
  Bytes out;
  if (FILE* f = std::fopen(path.c_str(), "rb")) {
    uint8_t buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.insert(out.end(), buf, buf + n);
    std::fclose(f);
  }
  return out;
}

inline std::array<uint16_t, 32> Palette(uint16_t seed) {
  std::array<uint16_t, 32> p{};
  for (size_t i = 0; i < p.size(); ++i)
    p[i] = static_cast<uint16_t>((seed * 977u + i * 1237u) & 0x7FFF);
  return p;
}

// A coded cel of w x h pixels at bpp bits whose values run through the palette; with no palette
// it is decoded with whatever palette the viewer last read.
inline Bytes CodedCel(int32_t w, int32_t h, int bpp, std::optional<std::array<uint16_t, 32>> plut,
                      bool packed = false) {
  stillgen::CelPicture c;
  c.width = w;
  c.height = h;
  c.bpp = bpp;
  c.packed = packed;
  c.coded = true;
  c.plut = plut;
  const int32_t range = bpp >= 5 ? 32 : (1 << bpp);
  for (int32_t i = 0; i < w * h; ++i) c.values.push_back((i * 7 + 3) % range);
  return stillgen::BuildCel(c);
}

// A cel of the given PRE0 depth code and size, with an IMAG image (2 x 2) appended after its
// chunks: the image reader accepts the file whenever it is tried.
inline Bytes CelWithImageTail(uint32_t pre0, int32_t width, int32_t height) {
  stillgen::CelFileParts parts;
  parts.flags = stillgen::kFlagCcbPreamble;
  parts.pre0 = pre0;
  parts.width = width;
  parts.height = height;
  parts.pixels.assign(64, 0x55);
  Bytes b = stillgen::BuildCelFile(parts);
  const Bytes imag = stillgen::BuildImag(2, 2, {0x7C00, 0x03E0, 0x001F, 0x7FFF});
  b.insert(b.end(), imag.begin(), imag.end());
  return b;
}

// The cel control block in its short form (chunk size 24): only the flags word is read from it,
// so PRE0 is whatever the previous cel left.
inline Bytes ShortCcbCel(int32_t w, int32_t h, const Bytes& pixelRows) {
  Bytes b;
  stillgen::PutTag(b, "CCB ");
  stillgen::PutBE32(b, 24);
  stillgen::PutBE32(b, 0);
  stillgen::PutBE32(b, stillgen::kFlagCcbPreamble);  // PRE0 and PRE1 stay as they were
  stillgen::PutBE32(b, static_cast<uint32_t>(w));
  stillgen::PutBE32(b, static_cast<uint32_t>(h));
  stillgen::PutTag(b, "PDAT");
  stillgen::PutBE32(b, static_cast<uint32_t>(8 + pixelRows.size()));
  b.insert(b.end(), pixelRows.begin(), pixelRows.end());
  return b;
}

// A grey 4 x 4-block Cinepak frame: every block the one V1 entry of luma y.
inline Bytes GreyCinepakFrame(uint16_t w, uint16_t h, uint8_t y) {
  streamgen::CinepakFrameBuilder f(w, h, 1);
  f.Strip(0, 0, h, w);
  f.Chunk(0x2600, streamgen::GreyEntry(y, y, y, y));
  f.Chunk(0x3200, Bytes(static_cast<size_t>(w / 4) * (h / 4), 0));
  return f.Bytes();
}

// A stream of grey frames, one per luma value, each lasting `duration` ticks.
inline Bytes GreyStream(uint16_t w, uint16_t h, const std::vector<uint8_t>& lumas,
                        int32_t duration = 3) {
  streamgen::StreamBuilder s;
  s.FilmHeader(w, h, static_cast<int32_t>(lumas.size()));
  for (uint8_t y : lumas) s.FilmFrame(duration, GreyCinepakFrame(w, h, y));
  return s.Bytes();
}

// A cel file's parts as a SANM stream carries them: the CCB words, the PDAT body, the PLUT.
struct CelParts {
  std::vector<uint32_t> ccb;
  Bytes pdat;
  std::vector<uint16_t> plut;
};

inline CelParts SplitCel(const Bytes& cel) {
  CelParts p;
  auto be = [&](size_t at, int n) {
    uint32_t v = 0;
    for (int i = 0; i < n; ++i) v = v << 8 | cel[at + static_cast<size_t>(i)];
    return v;
  };
  for (const still::ChunkRef& c : still::WalkChunks(cel).chunks) {
    if (c.Is("CCB ")) {
      for (size_t i = 0; i < 17; ++i) p.ccb.push_back(be(c.offset + 12 + 4 * i, 4));
    } else if (c.Is("PDAT")) {
      p.pdat.assign(cel.begin() + static_cast<long>(c.BodyOffset()),
                    cel.begin() + static_cast<long>(c.offset + c.size));
    } else if (c.Is("PLUT")) {
      const uint32_t n = be(c.offset + 8, 4);
      for (uint32_t i = 0; i < n; ++i) {
        p.plut.push_back(static_cast<uint16_t>(be(c.offset + 12 + 2 * i, 2)));
      }
    }
  }
  return p;
}

// The four cels of SanmStream, each as a cel file of its own: a red 2 x 2 and a green 3 x 1
// 16-bit cel, then two 4-bit 3 x 1 cels of one palette.
inline std::vector<Bytes> SanmCelFiles() {
  std::vector<Bytes> cels;
  for (const auto& [w, h, colour] : {std::tuple{2, 2, 0x7C00}, std::tuple{3, 1, 0x03E0}}) {
    stillgen::CelPicture c;
    c.width = w;
    c.height = h;
    c.bpp = 16;
    c.coded = false;
    c.values.assign(static_cast<size_t>(w * h), colour);
    cels.push_back(stillgen::BuildCel(c));
  }
  for (const auto& values : {std::vector<int32_t>{1, 2, 3}, std::vector<int32_t>{9, 8, 7}}) {
    stillgen::CelPicture c;
    c.width = 3;
    c.height = 1;
    c.bpp = 4;
    c.values = values;
    c.plut = Palette(5);
    cels.push_back(stillgen::BuildCel(c));
  }
  return cels;
}

// A streamed cel animation as real streams lay it out: 4096-byte blocks, an animation header
// that says 1 frame at rate 0, channel 0 sending a frame before any CCB (it frames nothing),
// channel 1 the four cels of SanmCelFiles at 5 a second (48 ticks apart; a new ACCB before the
// second and third, the fourth's PLUT carried from the third), then a GOTO and a frame behind it
// that is not the animation's.
inline Bytes SanmStream() {
  const std::vector<Bytes> files = SanmCelFiles();
  std::vector<CelParts> cels;
  for (const Bytes& f : files) cels.push_back(SplitCel(f));
  streamgen::BlockStreamBuilder b(4096);
  b.SanmHeader(1, 0, 0).SanmHeader(1, 0, 1);
  b.SanmFrame(0, 48, cels[0].pdat, {}, 0);
  b.SanmCcb(0, cels[0].ccb, 1).SanmFrame(0, 48, cels[0].pdat, {}, 1);
  b.EndBlock(streamgen::BlockStreamBuilder::Pad::Zeros);
  b.SanmCcb(48, cels[1].ccb, 1).SanmFrame(48, 48, cels[1].pdat, {}, 1);
  b.SanmCcb(96, cels[2].ccb, 1).SanmFrame(96, 48, cels[2].pdat, cels[2].plut, 1);
  b.SanmFrame(144, 48, cels[3].pdat, {}, 1);
  streamgen::ByteVector gotoBody;
  streamgen::PutBE32(gotoBody, 0);
  b.Chunk("CTRL", "GOTO", 192, 0, gotoBody);
  b.SanmFrame(0, 48, cels[0].pdat, {}, 1);
  return b.Bytes();
}

}  // namespace qm::viewer::testing
