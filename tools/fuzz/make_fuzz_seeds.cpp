// Writes the hostile inputs found so far into a folder, as seeds for the fuzzers' corpora: BIG
// indexes that list more members than can be held, and streams that declare films far larger
// than their bytes. Usage: make_fuzz_seeds DIR

#include <cstdio>
#include <string>
#include <vector>

#include "tools/archive/big_builder.h"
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
  };
  for (const auto& [name, bytes] : seeds) {
    if (!qm::streamgen::WriteBytesToFile(dir + "/seed-" + name, bytes)) {
      std::fprintf(stderr, "make_fuzz_seeds: cannot write %s/seed-%s\n", dir.c_str(), name.c_str());
      return 2;
    }
  }
  return 0;
}
