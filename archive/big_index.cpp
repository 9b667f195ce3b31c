// Recognising a BIG archive and reading its index, all or nothing.

#include <algorithm>
#include <array>
#include <cstdint>
#include <new>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "archive/big_archive.h"
#include "platform/be_bytes.h"
#include "platform/path_parts.h"

namespace qm::archive {
namespace {

constexpr int64_t kHeaderBytes = 16;
constexpr int64_t kRecordBytes = 12;

template <size_t N>
int64_t ReadExactly(platform::FileHandle& file, std::array<uint8_t, N>& bytes) {
  return file.Read(std::span<uint8_t>(bytes));
}

// Member records are read this many at a time: one read per 48 KB of index, not one per record.
constexpr uint32_t kRecordsPerRead = 4096;

// Reads count member records from the file's position, checking each in index order, and
// appends them to entries.
int32_t ReadRecords(platform::FileHandle& file, int64_t fileLength, uint32_t count,
                    Vorn_CSDinamic_Array<BigSpan>& entries) {
  std::array<uint8_t, kRecordBytes * kRecordsPerRead> records{};
  for (uint32_t done = 0; done < count;) {
    const uint32_t want = std::min(count - done, kRecordsPerRead);
    const int64_t got = file.Read(std::span<uint8_t>(records.data(), want * size_t{kRecordBytes}));
    if (got < 0) return kBigReadFailed;
    const auto whole = static_cast<uint32_t>(got / kRecordBytes);
    for (uint32_t r = 0; r < whole; ++r) {
      const std::span<const uint8_t> record(records.data() + r * size_t{kRecordBytes},
                                            kRecordBytes);
      // Word 0 is the member's header ID, which nothing uses.
      const uint32_t length = platform::Be32(record, 4);
      const uint32_t offset = platform::Be32(record, 8);
      if (int64_t{offset} + int64_t{length} > fileLength) return kBigMemberPastEnd;
      entries.Add(BigSpan{offset, length});
    }
    if (whole < want) return kBigShortRecord;
    done += want;
  }
  return kBigRead;
}

}  // namespace

const char* BigResultText(int32_t code) {
  switch (code) {
    case kBigRead: return "BIG archive";
    case kBigCannotOpen: return "cannot be opened";
    case kBigCountZero: return "not a BIG archive: member count is 0";
    case kBigIndexTooLong: return "not a BIG archive: index is longer than the file";
    case kBigHeaderNotZero: return "not a BIG archive: bytes 4 to 15 are not zero";
    case kBigShortRecord: return "not a BIG archive: a member record is cut short";
    case kBigMemberPastEnd: return "not a BIG archive: a member reaches past the end of the file";
    case kBigReadFailed: return "cannot be read";
    case kBigTooManyMembers:
      return "not read: its index lists more members than can be held (at most 16,777,216)";
    case kBigOutOfMemory: return "not read: there is not enough memory to hold its index";
    default: return "unknown result";
  }
}

void ResetBigArchive(hackstr& BigArchive) {
  BigArchive.entries.Clear();
  BigArchive.current = -1;
  BigArchive.flags = 0;
  BigArchive.archiveName.clear();
  BigArchive.ready = 0;
}

int32_t OpenBigArchive(hackstr& BigArchive, const std::string& path) {
  return OpenBigArchive(BigArchive, path, platform::FileHandle::OpenRead(path));
}

int32_t OpenBigArchive(hackstr& BigArchive, const std::string& path, platform::FileHandle file) {
  if (!file.IsOpen()) return kBigCannotOpen;
  const int64_t fileLength = file.Seek(0, platform::SeekOrigin::End);
  const bool rewound = file.Seek(0, platform::SeekOrigin::Start) == 0;

  BigArchive.entries.Clear();
  BigArchive.current = -1;
  BigArchive.flags = 0;
  BigArchive.ready = 0;
  BigArchive.archiveName = platform::FileNamePart(path);

  if (fileLength < 0 || !rewound) return kBigReadFailed;
  const int32_t result = ReadBigIndex(file, fileLength, BigArchive);
  if (result == kBigRead) {
    BigArchive.ready = 1;
    BigArchive.current = 0;
    BigArchive.flags |= kBigLoadedFlag;
  }
  return result;
}

int32_t CheckBigHeader(std::span<const uint8_t> header, int64_t fileLength) {
  // Fewer than 4 bytes: the file cannot hold even the header.
  if (header.size() < 4) return kBigIndexTooLong;
  const uint32_t count = platform::Be32(header, 0);
  if (count == 0) return kBigCountZero;
  // 64-bit so that a huge count cannot wrap into a small index. The index block's length must
  // also fit its 32-bit field.
  const int64_t indexBytes = kHeaderBytes + kRecordBytes * int64_t{count};
  if (indexBytes > fileLength || indexBytes > int64_t{UINT32_MAX}) return kBigIndexTooLong;
  if (count > kMaxBigMembers) return kBigTooManyMembers;
  if (header.size() < kHeaderBytes) return kBigHeaderNotZero;
  for (size_t i = 4; i < kHeaderBytes; ++i) {
    if (header[i] != 0) return kBigHeaderNotZero;
  }
  return kBigRead;
}

int32_t ReadBigIndex(platform::FileHandle& file, int64_t fileLength, hackstr& archive) {
  if (file.Seek(0, platform::SeekOrigin::Start) != 0) return kBigReadFailed;
  std::array<uint8_t, kHeaderBytes> header{};
  const int64_t got = ReadExactly(file, header);
  if (got < 0) return kBigReadFailed;
  if (const int32_t r =
          CheckBigHeader(std::span(header).first(static_cast<size_t>(got)), fileLength);
      r != kBigRead) {
    return r;
  }
  const uint32_t count = platform::Be32(header, 0);
  const int64_t indexBytes = kHeaderBytes + kRecordBytes * int64_t{count};

  // Appended to the archive's own entries and taken back on any failure: the entries change
  // only when the whole index is good, and no second copy of a large index is ever held.
  const int32_t before = archive.entries.Count();
  int32_t result = kBigRead;
  try {
    archive.entries.Add(BigSpan{0, static_cast<uint32_t>(indexBytes)});
    result = ReadRecords(file, fileLength, count, archive.entries);
  } catch (const std::bad_alloc&) {
    result = kBigOutOfMemory;
  }
  if (result != kBigRead) {
    archive.entries.Truncate(before);
    return result;
  }
  archive.current = 0;
  return kBigRead;
}

std::string BigEntryName(const std::string& archiveName, int32_t i) {
  return i == 0 ? archiveName + ".bigh" : archiveName + ".big" + std::to_string(i - 1);
}

archdata BigEntry(const hackstr& BigArchive, int32_t i) {
  const BigSpan& e = BigArchive.entries.Get(i);
  return archdata{e.offset, e.length, BigEntryName(BigArchive.archiveName, i)};
}

std::vector<archdata> ListBigEntries(const hackstr& BigArchive) {
  std::vector<archdata> out;
  if (BigArchive.ready == 0) return out;
  out.reserve(static_cast<size_t>(BigArchive.entries.Count()));
  for (int32_t i = 0; i < BigArchive.entries.Count(); ++i) out.push_back(BigEntry(BigArchive, i));
  return out;
}

}  // namespace qm::archive
