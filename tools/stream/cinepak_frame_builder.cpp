/*
 * Appends a frame front to back and goes back to fill in sizes once they are known. Strip
 * remembers where its header began, chunks and raw bytes pile up behind it, and CloseStrip writes
 * the distance into that header. Bytes must come last, since it closes the open strip and sets the
 * frame length.
 */
#include "tools/stream/cinepak_frame_builder.h"

namespace qm::streamgen {

CinepakFrameBuilder::CinepakFrameBuilder(uint16_t width, uint16_t height, uint16_t strips,
                                         uint8_t flags) {
  bytes_.push_back(flags);
  PutBE24(bytes_, 0);
  PutBE16(bytes_, width);
  PutBE16(bytes_, height);
  // Stored as given; it is not checked against the number of Strip calls.
  PutBE16(bytes_, strips);
}

void CinepakFrameBuilder::CloseStrip() {
  if (stripOpen_ && !stripSizeFixed_) {
    // Counts the strip's own 12-byte header: one chunk with a 6-byte payload gives 12 + 10 = 22.
    const size_t size = bytes_.size() - stripStart_;
    bytes_[stripStart_ + 2] = static_cast<uint8_t>(size >> 8);
    bytes_[stripStart_ + 3] = static_cast<uint8_t>(size);
  }
  stripOpen_ = false;
}

CinepakFrameBuilder& CinepakFrameBuilder::Strip(uint16_t top, uint16_t left, uint16_t bottom,
                                                uint16_t right, uint16_t id, int32_t statedSize) {
  CloseStrip();
  stripStart_ = bytes_.size();
  stripOpen_ = true;
  // A size given by the caller must survive CloseStrip, even when it disagrees with the contents.
  stripSizeFixed_ = statedSize >= 0;
  PutBE16(bytes_, id);
  PutBE16(bytes_, statedSize >= 0 ? static_cast<uint32_t>(statedSize) : 12);
  PutBE16(bytes_, top);
  PutBE16(bytes_, left);
  PutBE16(bytes_, bottom);
  PutBE16(bytes_, right);
  return *this;
}

CinepakFrameBuilder& CinepakFrameBuilder::Chunk(uint16_t id, const ByteVector& payload,
                                                int32_t statedSize) {
  PutBE16(bytes_, id);
  PutBE16(bytes_, statedSize >= 0 ? static_cast<uint32_t>(statedSize)
                                  : static_cast<uint32_t>(4 + payload.size()));
  PutBytes(bytes_, payload);
  return *this;
}

CinepakFrameBuilder& CinepakFrameBuilder::Raw(const ByteVector& bytes) {
  PutBytes(bytes_, bytes);
  return *this;
}

// May be called again, as the length is recomputed, but chunks added after a call no longer count
// towards the strip it closed. The reference is to the builder's own buffer, so later calls change
// what it shows.
const ByteVector& CinepakFrameBuilder::Bytes() {
  CloseStrip();
  const size_t n = bytes_.size();
  // Byte 0 holds the flags, so the 24-bit length starts at 1. It covers the 10-byte header too.
  bytes_[1] = static_cast<uint8_t>(n >> 16);
  bytes_[2] = static_cast<uint8_t>(n >> 8);
  bytes_[3] = static_cast<uint8_t>(n);
  return bytes_;
}

ByteVector ColourEntry(uint8_t y0, uint8_t y1, uint8_t y2, uint8_t y3, int8_t u, int8_t v) {
  // Signed chroma is stored as two's complement: -1 becomes 0xFF.
  return {y0, y1, y2, y3, static_cast<uint8_t>(u), static_cast<uint8_t>(v)};
}

ByteVector GreyEntry(uint8_t y0, uint8_t y1, uint8_t y2, uint8_t y3) { return {y0, y1, y2, y3}; }

ByteVector Flags(uint32_t word) {
  ByteVector out;
  PutBE32(out, word);
  return out;
}

ByteVector Concat(std::initializer_list<ByteVector> parts) {
  ByteVector out;
  for (const auto& p : parts) PutBytes(out, p);
  return out;
}

}  // namespace qm::streamgen
