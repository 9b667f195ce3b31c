#pragma once
// Byte builders for BIG archives, for tests, benchmarks and the sample generator: one for any
// bytes at all (broken indexes included), and writers of well-formed archives whose members
// follow the index in order.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace qm::biggen {

// Appends big-endian words and raw bytes.
class BigBytes {
 public:
  BigBytes& Word(uint32_t v);
  // A member record: header ID, length, offset.
  BigBytes& Record(uint32_t id, uint32_t length, uint32_t offset);
  BigBytes& Append(std::span<const uint8_t> bytes);
  BigBytes& Fill(size_t n, uint8_t value = 0);
  const std::vector<uint8_t>& Data() const { return data_; }

 private:
  std::vector<uint8_t> data_;
};

// Index length of an archive of count members: 16 + 12 x count.
uint64_t BigIndexBytes(uint64_t count);

// A well-formed archive: the index, then each member in turn. Header IDs are 1, 2, 3, ...
std::vector<uint8_t> MakeBigArchive(const std::vector<std::vector<uint8_t>>& members);

// The byte at position pos of member `member` in a patterned archive: varied enough that a copy
// from the wrong offset or a dropped piece shows.
uint8_t PatternByte(uint32_t member, uint64_t pos);

// Writes a well-formed archive of members with the given sizes, filled with PatternByte, to path,
// in bounded memory. False on any I/O failure.
bool WritePatternedBigArchive(const std::string& path, const std::vector<uint32_t>& sizes);

// Writes bytes to path (created or truncated). False on any I/O failure.
bool WriteBytes(const std::string& path, std::span<const uint8_t> bytes);

}  // namespace qm::biggen
