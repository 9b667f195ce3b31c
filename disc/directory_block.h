#pragma once
// One block of an Opera directory: its 20-byte header (the next / previous chain) and the records
// it holds.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace qm::disc {

inline constexpr uint32_t kDirectoryHeaderBytes = 20;
inline constexpr uint32_t kRecordIsDirectory = 0x00000001;
inline constexpr uint32_t kRecordLastInBlock = 0x40000000;
inline constexpr uint32_t kRecordLastInDirectory = 0x80000000;
inline constexpr uint32_t kMaxLastAvatar = 7;

struct DirectoryBlockHeader {
  int32_t next = -1;      // index of the next block of this directory, -1 at the last
  int32_t previous = -1;  // index of the block before, -1 in the first
  uint32_t flags = 0;
  uint32_t firstFree = 0;
  uint32_t firstEntry = 0;
};

struct DirectoryRecord {
  uint32_t flags = 0;
  uint32_t uniqueId = 0;
  std::array<uint8_t, 4> type{};  // in file order: "*dir", "*lbl", "cel ", ...
  uint32_t blockSize = 0;
  uint32_t byteCount = 0;
  uint32_t blockCount = 0;
  std::string name;               // as stored: may hold "/", "%" or control bytes
  std::vector<uint32_t> avatars;  // data-block numbers of identical copies, copy 0 first

  bool IsDirectory() const { return (flags & kRecordIsDirectory) != 0; }
  bool IsLabel() const { return type == std::array<uint8_t, 4>{'*', 'l', 'b', 'l'}; }
  std::string TypeText() const;
};

struct DirectoryBlock {
  DirectoryBlockHeader header;
  std::vector<DirectoryRecord> records;
  bool lastOfDirectory = false;  // a record carried the last-in-directory flag
};

// Reads the header and records of one directory block. False on the first damage found, with
// `error` saying what; the records read before it are kept in `out`.
bool ParseDirectoryBlock(std::span<const uint8_t> block, DirectoryBlock& out, std::string& error);

}  // namespace qm::disc
