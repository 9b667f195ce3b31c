// Writes the hostile inputs found so far into a folder, as seeds for the fuzzers' corpora: BIG
// indexes that list more members than can be held, streams that declare films far larger than
// their bytes, sound and cel animations whose sizes and counts lie, sound timed at the clock's
// last tick beside a short film, Cinepak strips outside their picture, a real stream layout cut
// short, and a disc label of bytes that are no text. Usage: make_fuzz_seeds DIR

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "tools/archive/big_builder.h"
#include "tools/disc/disc_builder.h"
#include "tools/stream/block_stream_builder.h"
#include "tools/stream/cinepak_frame_builder.h"
#include "tools/stream/stream_builder.h"

namespace {

using qm::biggen::BigBytes;

// An index of `count` members in a small file. The last two bytes make the BIG fuzzer claim a
// file length of (byte -2) x 16 MB more than the input, so that the count passes the length
// check and meets the limit on what is held.
std::vector<uint8_t> HugeIndex(uint32_t count) {
  return BigBytes().Word(count).Fill(12).Record(0, 0, 0).Fill(1, 0xFF).Fill(1, 0).Data();
}

// A film declaring width x height with one frame whose single strip covers it all.
std::vector<uint8_t> LargeFilm(uint16_t width, uint16_t height) {
  qm::streamgen::CinepakFrameBuilder f(width, height, 1);
  f.Strip(0, 0, height, width).Chunk(0x2600, qm::streamgen::GreyEntry(100, 100, 100, 100));
  f.Chunk(0x3200, {0, 0});
  qm::streamgen::StreamBuilder b;
  b.FilmHeader(width, height, 3).FilmFrame(1, f.Bytes());
  return b.Bytes();
}

using qm::streamgen::BlockStreamBuilder;
using qm::streamgen::ByteVector;
using qm::streamgen::PutBE32;

// An SNDS sound header: its fields after the common header as the stream writer lays them out.
ByteVector SoundHeader(uint32_t bits, uint32_t rate, uint32_t channels, const char (&codec)[5],
                       uint32_t count) {
  ByteVector b;
  for (uint32_t v : {0u, 8u, 0x7500u, 0x4000u, 0u, bits, rate, channels}) PutBE32(b, v);
  b.insert(b.end(), codec, codec + 4);
  PutBE32(b, 2);
  PutBE32(b, count);
  return b;
}

// A sample chunk: the actual size word, then `data`.
ByteVector Samples(uint32_t actual, size_t data) {
  ByteVector b(4 + data, 0x55);
  qm::streamgen::SetBE32(b, 0, actual);
  return b;
}

// Sound whose header counts billions of samples and whose sample chunks claim far more bytes
// than they hold, in a stream of small blocks.
ByteVector SoundHugeSizes() {
  BlockStreamBuilder b(4096);
  b.Chunk("SNDS", "SHDR", 0, 0, SoundHeader(16, 22050, 1, "SDX2", 0xFFFFFFFFu));
  b.Chunk("SNDS", "SSMP", 1, 0, Samples(0xFFFFFFF0u, 64));
  b.Chunk("SNDS", "SSMP", 2, 0, Samples(100, 64), 0x7FFFFFFF);
  return b.Bytes();
}

// Headers no player has: rates of 0 and 2^32 - 1, 200 channels, stereo ADP4, 0-bit PCM.
ByteVector SoundAbsurdHeaders() {
  BlockStreamBuilder b(4096);
  b.Chunk("SNDS", "SHDR", 0, 0, SoundHeader(16, 0xFFFFFFFFu, 2, "SDX2", 8));
  b.Chunk("SNDS", "SHDR", 0, 1, SoundHeader(16, 0, 1, "SDX2", 8));
  b.Chunk("SNDS", "SHDR", 0, 2, SoundHeader(16, 22050, 200, "SDX2", 8));
  b.Chunk("SNDS", "SHDR", 0, 3, SoundHeader(4, 22050, 2, "ADP4", 8));
  b.Chunk("SNDS", "SHDR", 0, 4, SoundHeader(0, 22050, 1, "\0\0\0\0", 8));
  for (uint32_t c = 0; c < 5; ++c) b.Chunk("SNDS", "SSMP", 1, c, Samples(8, 8));
  return b.Bytes();
}

// A cel animation whose header claims 2^32 - 1 frames at 2^32 - 1 a second, whose CCB asks for
// 65535 x 65535 pixels and whose frames' PDAT chunks claim more bytes than the stream holds.
ByteVector SanmAbsurdCounts() {
  BlockStreamBuilder b(4096);
  b.SanmHeader(0xFFFFFFFFu, 0xFFFFFFFFu);
  b.SanmCcb(0, {0x400000, 0, 0, 0, 0, 0, 0x10000, 0, 0, 0x10000, 0, 0, 0, 0x16, 0, 65535, 65535});
  b.SanmFrame(0, 0xFFFFFFFFu, ByteVector(16, 0xAA));
  ByteVector lying;
  PutBE32(lying, 0);  // duration
  qm::streamgen::PutTag(lying, "PDAT");
  PutBE32(lying, 0x7FFFFFF0);  // far past the chunk
  lying.resize(lying.size() + 8, 0);
  b.Chunk("SANM", "FRME", 8, 0, lying);
  return b.Bytes();
}

// Thousands of tiny cels, a few times slower than real ones, with times going backwards.
ByteVector SanmManyCels() {
  BlockStreamBuilder b(32768);
  b.SanmHeader(1, 0).SanmCcb(
      0, {0x400000, 0, 0, 0, 0, 0, 0x10000, 0, 0, 0x10000, 0, 0, 0, 0x16, 0, 1, 1});
  for (uint32_t i = 0; i < 3000; ++i) b.SanmFrame(i % 7 == 0 ? 0 : i, 0, ByteVector(4, 0x7F));
  return b.Bytes();
}

// Multi-strip frames whose rectangles fall outside the picture (right edge, bottom edge, empty,
// upside down) and one of 40 strips, past the 32 a decoder keeps.
ByteVector StripsOutOfRange() {
  BlockStreamBuilder b(4096);
  b.FilmHeader(16, 16, 7, 30);
  // The first frame is whole, so that the stream opens and the others are stepped to.
  const uint16_t rects[][4] = {
      {0, 0, 8, 16}, {0, 0, 8, 20}, {0, 0, 24, 16}, {8, 4, 8, 12}, {12, 0, 4, 16}};
  uint32_t time = 0;
  for (const auto& r : rects) {
    qm::streamgen::CinepakFrameBuilder f(16, 16, 2);
    f.Strip(0, 0, 8, 16).Chunk(0x2600, qm::streamgen::GreyEntry(9, 9, 9, 9)).Chunk(0x3200, {0});
    f.Strip(r[0], r[1], r[2], r[3]).Chunk(0x3200, ByteVector(64, 0));
    b.FilmFrame(time, 20, f.Bytes());
    time += 8;
  }
  qm::streamgen::CinepakFrameBuilder many(16, 16, 40);
  for (int i = 0; i < 40; ++i) many.Strip(0, 0, 1, 16).Chunk(0x3200, {0});
  b.FilmFrame(time, 20, many.Bytes());
  return b.Bytes();
}

// A real layout (blocks, FILL, film, sound, SANM) cut inside a chunk.
ByteVector TruncatedBlocks() {
  ByteVector full = StripsOutOfRange();
  ByteVector sound = SoundHugeSizes();
  full.insert(full.end(), sound.begin() + 0xF4, sound.end());
  full.resize(full.size() - 37);
  return full;
}

// A small film whose sound starts at tick 2^32 - 1, long after its last picture.
ByteVector SoundFarPastFilm() {
  ByteVector film = LargeFilm(32, 32);
  BlockStreamBuilder b(4096, false);
  b.Raw(film);
  b.Chunk("SNDS", "SHDR", 0, 0, SoundHeader(16, 22050, 1, "SDX2", 64));
  b.Chunk("SNDS", "SSMP", 0xFFFFFFFFu, 0, Samples(64, 64));
  return b.Bytes();
}

// A disc whose volume name and commentary hold control bytes and bytes that are not UTF-8, and
// whose root claims 2^32 copies.
ByteVector DiscLabelHostileBytes() {
  qm::discgen::Layout layout;
  using qm::discgen::Node;
  ByteVector image = qm::discgen::BuildDisc(
      Node::Dir("", {Node::File("caf\xE9\x01", ByteVector(10, 1))}), &layout);
  const std::string name = "A\nB\xFF\xC3", note = "x\"\x01\xE2\x82";
  std::copy(name.begin(), name.end(),
            image.begin() + static_cast<std::ptrdiff_t>(layout.labelOffset + 0x28));
  std::copy(note.begin(), note.end(),
            image.begin() + static_cast<std::ptrdiff_t>(layout.labelOffset + 0x08));
  qm::discgen::PutBE32(image, layout.labelOffset + 0x60, 0xFFFFFFFFu);
  return image;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_fuzz_seeds DIR\n");
    return 2;
  }
  const std::string dir = argv[1];
  const std::vector<std::pair<std::string, std::vector<uint8_t>>> seeds = {
      {"big-members-over-limit", HugeIndex((1u << 24) + 1)},
      {"big-members-at-limit", HugeIndex(1u << 24)},
      {"big-members-358-million", HugeIndex(0x15555553u)},
      {"film-8192x8192", LargeFilm(8192, 8192)},
      {"film-4097x4096", LargeFilm(4097, 4096)},
      {"film-4096x4096", LargeFilm(4096, 4096)},
      {"film-65535x65535", LargeFilm(65535, 65535)},
      {"snds-huge-sizes", SoundHugeSizes()},
      {"snds-absurd-headers", SoundAbsurdHeaders()},
      {"sanm-absurd-counts", SanmAbsurdCounts()},
      {"sanm-3000-cels", SanmManyCels()},
      {"strips-out-of-range", StripsOutOfRange()},
      {"blocks-truncated", TruncatedBlocks()},
      {"snds-far-past-film", SoundFarPastFilm()},
      {"disc-label-hostile-bytes", DiscLabelHostileBytes()},
  };
  for (const auto& [name, bytes] : seeds) {
    if (!qm::streamgen::WriteBytesToFile(dir + "/seed-" + name, bytes)) {
      std::fprintf(stderr, "make_fuzz_seeds: cannot write %s/seed-%s\n", dir.c_str(), name.c_str());
      return 2;
    }
  }
  return 0;
}
