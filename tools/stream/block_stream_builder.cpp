/*
 * Appends chunks to one growing byte vector and pads it so that a chunk which fits in a block does
 * not straddle two. The film and animation methods build a body and pass it to Chunk, which
 * decides on padding and writes the common header. Positions in a block come from the vector's
 * size modulo the block size, so a caller may remove whole blocks from the front between calls
 * without moving later chunks.
 */
#include "tools/stream/block_stream_builder.h"

#include <algorithm>

namespace qm::streamgen {

BlockStreamBuilder::BlockStreamBuilder(uint32_t blockSize, bool streamHeader) : block_(blockSize) {
  if (!streamHeader) return;
  PutTag(bytes_, "SHDR");
  PutBE32(bytes_, 0xF4);
  PutBE32(bytes_, 0);  // time
  PutBE32(bytes_, 0);  // channel
  PutBE32(bytes_, 0);  // sub-type
  PutBE32(bytes_, 2);  // version
  PutBE32(bytes_, blockSize);
  // The fields above take 28 bytes; zeros fill the other 216.
  bytes_.resize(0xF4, 0);
}

BlockStreamBuilder& BlockStreamBuilder::EndBlock(Pad pad) {
  const size_t left = block_ - bytes_.size() % block_;
  // On a block boundary the remainder is 0 and `left` equals a whole block, so nothing is added.
  if (left == block_) return *this;
  if (pad == Pad::Zeros) {
    bytes_.resize(bytes_.size() + left, 0);
  } else if (left < 8) {
    PutTag(bytes_, "FILL");
    // The tag is already counted in size(), hence the minus 4. With 6 bytes left it is followed by
    // two zeros; with 1 to 3 left the resize cuts the tag short at the block's end.
    bytes_.resize(bytes_.size() + left - 4, 0);
  } else {
    PutTag(bytes_, "FILL");
    PutBE32(bytes_, static_cast<uint32_t>(left));
    // With 96 bytes left: tag, size word 96, then 88 zeros.
    bytes_.resize(bytes_.size() + left - 8, 0);
  }
  return *this;
}

BlockStreamBuilder& BlockStreamBuilder::Chunk(const char (&type)[5], const char (&subtype)[5],
                                              uint32_t time, uint32_t channel,
                                              const ByteVector& body, int64_t statedSize, Pad pad) {
  const size_t size = 20 + body.size();
  // In 4096-byte blocks at offset 4000, a 100-byte body needs 120 bytes but has 96, so the block
  // is padded first. An exact fit is not padded, and a chunk larger than a block starts where it
  // is. The real size decides, not `statedSize`.
  if (size <= block_ && block_ - bytes_.size() % block_ < size) EndBlock(pad);
  PutTag(bytes_, type);
  PutBE32(bytes_, static_cast<uint32_t>(statedSize >= 0 ? statedSize : int64_t(size)));
  PutBE32(bytes_, time);
  PutBE32(bytes_, channel);
  PutTag(bytes_, subtype);
  PutBytes(bytes_, body);
  return *this;
}

BlockStreamBuilder& BlockStreamBuilder::Raw(const ByteVector& bytes) {
  PutBytes(bytes_, bytes);
  return *this;
}

// Height is stored before width, unlike the parameters. The frame count must stay at byte 40 of
// the chunk, where WriteLongFilm patches it.
BlockStreamBuilder& BlockStreamBuilder::FilmHeader(uint32_t width, uint32_t height, uint32_t frames,
                                                   uint32_t scale, uint32_t channel) {
  ByteVector f;
  PutBE32(f, 0);  // version
  PutTag(f, "cvid");
  PutBE32(f, height);
  PutBE32(f, width);
  PutBE32(f, scale);
  PutBE32(f, frames);
  return Chunk("FILM", "FHDR", 0, channel, f);
}

BlockStreamBuilder& BlockStreamBuilder::FilmFrame(uint32_t time, uint32_t duration,
                                                  const ByteVector& cinepak, uint32_t channel,
                                                  bool feAtom) {
  const ByteVector data = feAtom ? WithFeAtom(cinepak) : cinepak;
  ByteVector f;
  PutBE32(f, duration);
  // Counts the atom but not the padding: 101 Cinepak bytes with the atom store 107, and one zero
  // then brings the body to 116.
  PutBE32(f, static_cast<uint32_t>(data.size()));
  PutBytes(f, data);
  while (f.size() % 4 != 0) f.push_back(0);
  return Chunk("FILM", "FRME", time, channel, f);
}

BlockStreamBuilder& BlockStreamBuilder::SanmHeader(uint32_t frames, uint32_t rate,
                                                   uint32_t channel) {
  ByteVector h;
  PutBE32(h, 0);  // version
  PutBE32(h, 3);  // streamed animation
  PutBE32(h, frames);
  PutBE32(h, rate);
  return Chunk("SANM", "AHDR", 0, channel, h);
}

BlockStreamBuilder& BlockStreamBuilder::SanmCcb(uint32_t time, const std::vector<uint32_t>& words,
                                                uint32_t channel) {
  ByteVector c;
  // Short input is filled up with zero words and words past the 17th are dropped, so the body is
  // always 68 bytes.
  for (size_t i = 0; i < 17; ++i) PutBE32(c, i < words.size() ? words[i] : 0);
  return Chunk("SANM", "ACCB", time, channel, c);
}

BlockStreamBuilder& BlockStreamBuilder::SanmFrame(uint32_t time, uint32_t duration,
                                                  const ByteVector& pixels,
                                                  const std::vector<uint16_t>& plut,
                                                  uint32_t channel) {
  ByteVector f;
  PutBE32(f, duration);
  PutTag(f, "PDAT");
  // The size leaves out the padding after the pixels: 5 bytes state 13, then three zeros align
  // what follows to four bytes.
  PutBE32(f, static_cast<uint32_t>(8 + pixels.size()));
  PutBytes(f, pixels);
  while (f.size() % 4 != 0) f.push_back(0);
  if (!plut.empty()) {
    PutTag(f, "PLUT");
    PutBE32(f, static_cast<uint32_t>(12 + 2 * plut.size()));
    PutBE32(f, static_cast<uint32_t>(plut.size()));
    for (const uint16_t e : plut) PutBE16(f, e);
    while (f.size() % 4 != 0) f.push_back(0);
  }
  return Chunk("SANM", "FRME", time, channel, f);
}

ByteVector WithFeAtom(const ByteVector& cinepak) {
  // The min keeps a frame shorter than 10 bytes in range; the atom then simply follows all of it.
  ByteVector out(cinepak.begin(), cinepak.begin() + std::min<size_t>(10, cinepak.size()));
  PutBytes(out, ByteVector{0xFE, 0, 0, 6, 0, 0});
  if (cinepak.size() > 10) out.insert(out.end(), cinepak.begin() + 10, cinepak.end());
  return out;
}

}  // namespace qm::streamgen
