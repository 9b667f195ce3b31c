// Wraps the Cinepak frames of an AVI file (as FFmpeg's encoder writes it) into a 3DO stream
// file: a film header, one FRME chunk per frame, and the sound and control chunks a real
// stream interleaves with its video, so that the reader has something to step over.
//
//   make_stream_sample IN.avi OUT.str [TICKS_PER_FRAME]

#include <cstdio>
#include <cstdlib>
#include <string>

#include "tools/stream/avi_frames.h"
#include "tools/stream/stream_builder.h"

namespace {

using qm::streamgen::ByteVector;

// A sound chunk body: channel-style fields, a subtype, then silent 8-bit samples.
ByteVector SoundBody(const char (&subtype)[5], size_t samples) {
  ByteVector b(8, 0);
  qm::streamgen::PutTag(b, subtype);
  b.resize(b.size() + samples, 0x80);
  return b;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3 || argc > 4) {
    std::fprintf(stderr, "usage: %s IN.avi OUT.str [TICKS_PER_FRAME]\n", argv[0]);
    return 2;
  }
  const int ticks = argc == 4 ? std::atoi(argv[3]) : 10;
  const auto frames = qm::streamgen::ExtractAviVideoFramesFromFile(argv[1]);
  if (frames.empty() || frames[0].size() < 10) {
    std::fprintf(stderr, "%s: no Cinepak frames found\n", argv[1]);
    return 1;
  }
  const int width = frames[0][4] << 8 | frames[0][5];
  const int height = frames[0][6] << 8 | frames[0][7];

  qm::streamgen::StreamBuilder b;
  b.Chunk("CTRL", SoundBody("SYNC", 8));
  b.Chunk("SNDS", SoundBody("SHDR", 24));
  b.FilmHeader(width, height, static_cast<int32_t>(frames.size()));
  for (size_t i = 0; i < frames.size(); ++i) {
    b.Chunk("SNDS", SoundBody("SSMP", 220));
    b.FilmFrame(ticks, frames[i]);
    if (i % 10 == 9) b.Chunk("FILL", ByteVector(24, 0));
  }
  if (!b.WriteFile(argv[2])) {
    std::fprintf(stderr, "%s: cannot write\n", argv[2]);
    return 2;
  }
  std::printf("%s: %dx%d, %zu frames, %zu bytes\n", argv[2], width, height, frames.size(),
              b.Bytes().size());
  return 0;
}
