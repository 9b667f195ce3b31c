#pragma once
// Builds streams laid out as real 3DO stream writers lay them out: a 244-byte stream header,
// then chunks with the 20-byte common header (type, size, time, channel, sub-type) packed into
// fixed-size stream blocks whose ends are padded (a FILL chunk, the bare 4-byte "FILL" tag when
// fewer than 8 bytes remain, or zero bytes).

#include <string>

#include "tools/stream/byte_writer.h"

namespace qm::streamgen {

class BlockStreamBuilder {
 public:
  enum class Pad { Fill, Zeros };

  // With `streamHeader` false the file is a bare list of chunks (no SHDR).
  explicit BlockStreamBuilder(uint32_t blockSize = 4096, bool streamHeader = true);

  // A chunk of 20 + body bytes (`statedSize` overrides the size field). When it does not fit
  // in the current block, the block's end is padded with `pad` first, as a writer does.
  BlockStreamBuilder& Chunk(const char (&type)[5], const char (&subtype)[5], uint32_t time,
                            uint32_t channel, const ByteVector& body, int64_t statedSize = -1,
                            Pad pad = Pad::Fill);
  // Pads the rest of the current block.
  BlockStreamBuilder& EndBlock(Pad pad = Pad::Fill);
  BlockStreamBuilder& Raw(const ByteVector& bytes);

  // FILM chunks: the film header (44 bytes) and a frame whose frame-size word counts the
  // Cinepak bytes, with the 6-byte FE atom the SDK inserts after the frame header.
  BlockStreamBuilder& FilmHeader(uint32_t width, uint32_t height, uint32_t frames, uint32_t scale,
                                 uint32_t channel = 0);
  BlockStreamBuilder& FilmFrame(uint32_t time, uint32_t duration, const ByteVector& cinepak,
                                uint32_t channel = 0, bool feAtom = true);

  // SANM chunks (a streamed cel animation): the animation header, the CCB its frames are drawn
  // with (17 words: flags, next, data, PLUT pointer, x, y, hdx, hdy, vdx, vdy, hddx, hddy,
  // PIXC, PRE0, PRE1, width, height), and a frame: its duration word, an embedded PDAT chunk of
  // `pixels` and, when `plut` holds entries, an embedded PLUT chunk behind it.
  BlockStreamBuilder& SanmHeader(uint32_t frames, uint32_t rate, uint32_t channel = 0);
  BlockStreamBuilder& SanmCcb(uint32_t time, const std::vector<uint32_t>& words,
                              uint32_t channel = 0);
  BlockStreamBuilder& SanmFrame(uint32_t time, uint32_t duration, const ByteVector& pixels,
                                const std::vector<uint16_t>& plut = {}, uint32_t channel = 0);

  size_t Offset() const { return bytes_.size(); }
  ByteVector& Bytes() { return bytes_; }

 private:
  uint32_t block_;
  ByteVector bytes_;
};

// The 6-byte atom the SDK's writer puts after a Cinepak frame's 10-byte header.
ByteVector WithFeAtom(const ByteVector& cinepak);

}  // namespace qm::streamgen
