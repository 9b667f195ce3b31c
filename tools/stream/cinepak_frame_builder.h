#pragma once
// Builds Cinepak frames by hand: the frame header, strips with their rectangle, and chunks
// (codebooks, block codes, anything else) with their ids and sizes.

#include "tools/stream/byte_writer.h"

namespace qm::streamgen {

class CinepakFrameBuilder {
 public:
  // The 10-byte frame header; the length field is filled in by Bytes().
  CinepakFrameBuilder(uint16_t width, uint16_t height, uint16_t strips, uint8_t flags = 0);

  // Starts a strip; its size is filled in when the next strip starts or by Bytes(), unless
  // `statedSize` is given.
  CinepakFrameBuilder& Strip(uint16_t top, uint16_t left, uint16_t bottom, uint16_t right,
                             uint16_t id = 0x1000, int32_t statedSize = -1);
  // A chunk: id, size (4 + payload unless given), payload.
  CinepakFrameBuilder& Chunk(uint16_t id, const ByteVector& payload, int32_t statedSize = -1);
  // Raw bytes, e.g. a truncated chunk.
  CinepakFrameBuilder& Raw(const ByteVector& bytes);

  const ByteVector& Bytes();

 private:
  void CloseStrip();
  ByteVector bytes_;
  size_t stripStart_ = 0;
  bool stripOpen_ = false;
  bool stripSizeFixed_ = false;
};

// Payload helpers: flag words and packed entries.
ByteVector ColourEntry(uint8_t y0, uint8_t y1, uint8_t y2, uint8_t y3, int8_t u, int8_t v);
ByteVector GreyEntry(uint8_t y0, uint8_t y1, uint8_t y2, uint8_t y3);
ByteVector Flags(uint32_t word);
ByteVector Concat(std::initializer_list<ByteVector> parts);

}  // namespace qm::streamgen
