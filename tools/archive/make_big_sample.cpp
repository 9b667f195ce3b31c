// Packs the given files, in the given order, into one BIG archive: make_big_sample OUT FILE...
// Member i of the archive is FILE i, byte for byte.

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/file_handle.h"
#include "tools/archive/big_builder.h"

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: make_big_sample OUT.big FILE...\n");
    return 2;
  }
  std::vector<std::vector<uint8_t>> members;
  for (int i = 2; i < argc; ++i) {
    std::string bytes;
    if (!qm::platform::ReadWholeFile(argv[i], bytes)) {
      std::fprintf(stderr, "make_big_sample: cannot read %s\n", argv[i]);
      return 2;
    }
    members.emplace_back(bytes.begin(), bytes.end());
  }
  const std::vector<uint8_t> archive = qm::biggen::MakeBigArchive(members);
  if (!qm::biggen::WriteBytes(argv[1], archive)) {
    std::fprintf(stderr, "make_big_sample: cannot write %s\n", argv[1]);
    return 2;
  }
  std::printf("%s: %zu members, %zu bytes\n", argv[1], members.size(), archive.size());
  return 0;
}
