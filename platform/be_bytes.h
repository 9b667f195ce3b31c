#pragma once
// The one big-endian byte reader of every 3DO structure: cels, images, streams, Cinepak, BIG
// archives and disc images are all big-endian. Reads take the buffer with its length, and bytes
// past its end read as zero, so a damaged size field can never send a read outside the buffer.
// The Load forms are for a cursor that has already checked that the bytes are there.

#include <cstddef>
#include <cstdint>
#include <span>

namespace qm::platform {

using Bytes = std::span<const uint8_t>;

constexpr uint16_t LoadBe16(const uint8_t* p) { return static_cast<uint16_t>(p[0] << 8 | p[1]); }

constexpr uint32_t LoadBe24(const uint8_t* p) {
  return uint32_t{p[0]} << 16 | uint32_t{p[1]} << 8 | uint32_t{p[2]};
}

constexpr uint32_t LoadBe32(const uint8_t* p) {
  return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | uint32_t{p[3]};
}

constexpr uint8_t ByteAt(Bytes buf, size_t offset) {
  return offset < buf.size() ? buf[offset] : uint8_t{0};
}

// Byte `i` of the field at `offset`, counted so that an offset near the top of size_t cannot
// wrap round to the start of the buffer.
constexpr uint8_t FieldByte(Bytes buf, size_t offset, size_t i) {
  return offset < buf.size() && i < buf.size() - offset ? buf[offset + i] : uint8_t{0};
}

// Always zero-extended: 0x80 0x01 is 32769.
constexpr uint16_t Be16(Bytes buf, size_t offset) {
  if (offset <= buf.size() && buf.size() - offset >= 2) return LoadBe16(buf.data() + offset);
  return static_cast<uint16_t>(FieldByte(buf, offset, 0) << 8 | FieldByte(buf, offset, 1));
}

constexpr uint32_t Be32(Bytes buf, size_t offset) {
  if (offset <= buf.size() && buf.size() - offset >= 4) return LoadBe32(buf.data() + offset);
  return uint32_t{FieldByte(buf, offset, 0)} << 24 | uint32_t{FieldByte(buf, offset, 1)} << 16 |
         uint32_t{FieldByte(buf, offset, 2)} << 8 | uint32_t{FieldByte(buf, offset, 3)};
}

// Two's complement: 0x80 or more in the first byte reads as negative.
constexpr int32_t BeS32(Bytes buf, size_t offset) {
  return static_cast<int32_t>(Be32(buf, offset));
}

}  // namespace qm::platform
