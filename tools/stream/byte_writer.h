/*
 * Appends values byte by byte with shifts, so the result does not depend on the host's byte order.
 * The wider writers build on PutBE16, and SetBE32 overwrites bytes already there.
 */
#pragma once
// Appending big-endian numbers and tags to a byte vector, as 3DO and Cinepak data store them.

#include <cstdint>
#include <span>
#include <vector>

namespace qm::streamgen {

using ByteVector = std::vector<uint8_t>;

inline void PutBE16(ByteVector& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v >> 8));
  out.push_back(static_cast<uint8_t>(v));
}
inline void PutBE24(ByteVector& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v >> 16));
  // PutBE16 keeps only the low 16 bits, so the top byte needs no masking off.
  PutBE16(out, v);
}
inline void PutBE32(ByteVector& out, uint32_t v) {
  PutBE16(out, v >> 16);
  PutBE16(out, v);
}
// The array type admits four-character literals; their closing NUL is not written.
inline void PutTag(ByteVector& out, const char (&tag)[5]) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(tag[i]));
}
inline void PutBytes(ByteVector& out, std::span<const uint8_t> bytes) {
  out.insert(out.end(), bytes.begin(), bytes.end());
}
// Never grows the vector: at + 3 must already be inside it.
inline void SetBE32(ByteVector& out, size_t at, uint32_t v) {
  out[at] = static_cast<uint8_t>(v >> 24);
  out[at + 1] = static_cast<uint8_t>(v >> 16);
  out[at + 2] = static_cast<uint8_t>(v >> 8);
  out[at + 3] = static_cast<uint8_t>(v);
}

}  // namespace qm::streamgen
