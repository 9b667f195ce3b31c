#pragma once
// The cel control block as CelCcb holds it: its word indices, their bit fields, and where the
// words lie in a CCB chunk. Named once here so no reader spells them as bare numbers.

#include <cstddef>
#include <cstdint>

namespace qm::still::ccb {

// Words of CelCcb: 0 the flags, 1-12 as the chunk stores them, then the preamble words.
inline constexpr size_t kFlags = 0;
inline constexpr size_t kPre0 = 13;
inline constexpr size_t kPre1 = 14;
inline constexpr size_t kWords = kPre1 + 1;

// Bytes into a CCB chunk: tag, size and version come before the flags.
inline constexpr size_t kFlagsOffset = 12;
inline constexpr size_t kPre0Offset = kFlagsOffset + 4 * kPre0;
inline constexpr size_t kPre1Offset = kFlagsOffset + 4 * kPre1;

// Flag bits.
inline constexpr uint32_t kFlagCcbPreamble = 0x400000;  // PRE0/PRE1 in the CCB, not the PDAT
inline constexpr uint32_t kFlagPacked = 0x200;
inline constexpr uint32_t kFlagBgnd = 0x20;   // 000 colours are written, not left transparent
inline constexpr uint32_t kFlagNoblk = 0x10;  // 000 colours are written as 000, not as 100
inline constexpr uint32_t kFlagPlutaMask = 0xF;

// PRE0: the depth code, the uncoded bit and the count of rows (or row pairs) less one.
inline constexpr uint32_t kPre0DepthMask = 7;
inline constexpr uint32_t kPre0Uncoded = 0x10;
inline constexpr int kPre0VcountShift = 6;
inline constexpr uint32_t kPre0VcountMask = 0x3FF;

// PRE1: LRFORM, and the offset to the next row in words less two (10 bits from bit 16 at 8 and
// 16 bits a pixel, 8 bits from bit 24 below).
inline constexpr uint32_t kPre1Lrform = 0x800;
inline constexpr int kPre1WideOffsetShift = 16;
inline constexpr uint32_t kPre1WideOffsetMask = 0x3FF;
inline constexpr int kPre1NarrowOffsetShift = 24;

inline uint32_t DepthCode(uint32_t pre0) { return pre0 & kPre0DepthMask; }

}  // namespace qm::still::ccb
