#pragma once
// A stream laid out as real 3DO stream writers lay it out (blocks of 4096 bytes, FILL padding,
// sound and control chunks, a loop), with the quirks a robust walk must survive.

#include "tools/stream/block_stream_builder.h"
#include "tools/stream/cinepak_frame_builder.h"

namespace qm::stream::testing {

inline constexpr uint16_t kRealW = 8, kRealH = 4;

// An 8 x 4 frame in grey level `y`.
inline streamgen::ByteVector GreyFrame(uint8_t y) {
  streamgen::CinepakFrameBuilder f(kRealW, kRealH, 1);
  f.Strip(0, 0, kRealH, kRealW)
      .Chunk(0x2600, streamgen::GreyEntry(y, y, y, y))
      .Chunk(0x3200, {0, 0});
  return f.Bytes();
}

inline streamgen::ByteVector Word(uint32_t v) {
  streamgen::ByteVector b;
  streamgen::PutBE32(b, v);
  return b;
}

// Frames of grey 10, 20, 30 at ticks 0, 8, 16 (FRME duration 20, as real films say), sound,
// SYNC/ALRM/GOTO, an unknown chunk, an odd-sized chunk, the bare FILL tag and zero bytes at
// block ends, a frame after the loop, and a last chunk that runs past the end of the file.
inline streamgen::BlockStreamBuilder RealStream() {
  using streamgen::BlockStreamBuilder;
  using streamgen::ByteVector;
  BlockStreamBuilder b(4096);
  b.FilmHeader(kRealW, kRealH, 3, 30);
  b.Chunk("SNDS", "SHDR", 1, 0, ByteVector(44, 0));
  b.FilmFrame(0, 20, GreyFrame(10));
  b.Chunk("CTRL", "SYNC", 0, 0, Word(0));
  b.Chunk("XYZW", "ABCD", 4, 3, ByteVector(12, 7));
  // Sound up to 4 bytes before the block's end: the next chunk leaves the bare tag there.
  const size_t left = 4096 - b.Offset() % 4096;
  b.Chunk("SNDS", "SSMP", 1, 0, ByteVector(left - 24, 0x11));
  b.FilmFrame(8, 20, GreyFrame(20));
  b.Chunk("SNDS", "SSMP", 9, 0, ByteVector(5, 0x22));  // odd size: the next chunk is 4-aligned
  b.Raw(ByteVector(3, 0));
  b.EndBlock(BlockStreamBuilder::Pad::Zeros);
  b.FilmFrame(16, 20, GreyFrame(30));
  b.Chunk("CTRL", "ALRM", 24, 0, ByteVector(8, 0));
  b.Chunk("CTRL", "GOTO", 24, 0, Word(0));
  b.FilmFrame(24, 20, GreyFrame(40));
  b.Chunk("SNDS", "SSMP", 25, 0, ByteVector(16, 0x33), 400);
  return b;
}

}  // namespace qm::stream::testing
