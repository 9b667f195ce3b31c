/*
 * Lays out an archive as a 16-byte head, one 12-byte record per member and then the member bytes
 * with no gaps. Both archive writers fill the index first, keeping a running offset that starts at
 * BigIndexBytes and grows by each member's size. One returns the archive in memory; the other
 * writes the index to a file and then streams generated bytes after it.
 */
#include "tools/archive/big_builder.h"

#include <algorithm>
#include <array>

#include "platform/file_handle.h"

namespace qm::biggen {

BigBytes& BigBytes::Word(uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) data_.push_back(static_cast<uint8_t>(v >> shift));
  return *this;
}

BigBytes& BigBytes::Record(uint32_t id, uint32_t length, uint32_t offset) {
  return Word(id).Word(length).Word(offset);
}

BigBytes& BigBytes::Append(std::span<const uint8_t> bytes) {
  data_.insert(data_.end(), bytes.begin(), bytes.end());
  return *this;
}

BigBytes& BigBytes::Fill(size_t n, uint8_t value) {
  data_.insert(data_.end(), n, value);
  return *this;
}

// The 16 bytes are the count word and 12 zero bytes, so two members give 40, the offset of the
// first body.
uint64_t BigIndexBytes(uint64_t count) { return 16 + 12 * count; }

std::vector<uint8_t> MakeBigArchive(const std::vector<std::vector<uint8_t>>& members) {
  BigBytes b;
  b.Word(static_cast<uint32_t>(members.size())).Fill(12);
  uint64_t at = BigIndexBytes(members.size());
  for (size_t i = 0; i < members.size(); ++i) {
    b.Record(static_cast<uint32_t>(i + 1), static_cast<uint32_t>(members[i].size()),
             static_cast<uint32_t>(at));
    // Sizes 5 and 7 give offsets 40 and 45.
    at += members[i].size();
  }
  for (const auto& m : members) b.Append(m);
  return b.Data();
}

uint8_t PatternByte(uint32_t member, uint64_t pos) {
  // Only the low 16 bits of x reach the result, and those of the product repeat every 65536
  // positions; pos >> 11 breaks that repeat.
  const uint64_t x = (pos * 2654435761u) ^ (uint64_t{member} * 40503u) ^ (pos >> 11);
  return static_cast<uint8_t>(x ^ (x >> 8));
}

bool WritePatternedBigArchive(const std::string& path, const std::vector<uint32_t>& sizes) {
  platform::FileHandle out = platform::FileHandle::Create(path);
  if (!out.IsOpen()) return false;
  BigBytes index;
  index.Word(static_cast<uint32_t>(sizes.size())).Fill(12);
  uint64_t at = BigIndexBytes(sizes.size());
  for (size_t i = 0; i < sizes.size(); ++i) {
    index.Record(static_cast<uint32_t>(i + 1), sizes[i], static_cast<uint32_t>(at));
    at += sizes[i];
  }
  if (out.Write(index.Data()) != static_cast<int64_t>(index.Data().size())) return false;
  std::vector<uint8_t> piece(1 << 20);
  for (size_t m = 0; m < sizes.size(); ++m) {
    for (uint64_t done = 0; done < sizes[m];) {
      const size_t n = static_cast<size_t>(std::min<uint64_t>(piece.size(), sizes[m] - done));
      // The pattern counts members from 0, though the record ID of this one is m + 1.
      for (size_t k = 0; k < n; ++k) piece[k] = PatternByte(static_cast<uint32_t>(m), done + k);
      if (out.Write(std::span<const uint8_t>(piece.data(), n)) != static_cast<int64_t>(n))
        return false;
      done += n;
    }
  }
  return out.Close() == 0;
}

bool WriteBytes(const std::string& path, std::span<const uint8_t> bytes) {
  platform::FileHandle out = platform::FileHandle::Create(path);
  if (!out.IsOpen()) return false;
  if (out.Write(bytes) != static_cast<int64_t>(bytes.size())) return false;
  return out.Close() == 0;
}

}  // namespace qm::biggen
