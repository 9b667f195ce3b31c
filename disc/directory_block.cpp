/*
 * Decodes one directory block from big-endian bytes into a header and a list of records. The
 * header's offsets are checked against the block first, then each record's length against the
 * header's end of records, and only then is the record read. Records vary in length with their
 * number of copies, so each one's position follows from the sizes of those before it. The walk
 * ends at a last-record flag or at the end of the records.
 */
#include "disc/directory_block.h"

#include "disc/be_fields.h"

namespace qm::disc {
namespace {

constexpr size_t kRecordFixedBytes = 0x44;

// The caller must have checked that the whole record lies in the block, since the type bytes are
// indexed directly. lastAvatar is the index of the last copy, not a count: 0 still reads one block
// number.
DirectoryRecord ReadRecord(std::span<const uint8_t> b, size_t at, uint32_t lastAvatar) {
  DirectoryRecord r;
  r.flags = Be32(b, at);
  r.uniqueId = Be32(b, at + 0x04);
  for (size_t i = 0; i < 4; ++i) r.type[i] = b[at + 0x08 + i];
  r.blockSize = Be32(b, at + 0x0C);
  r.byteCount = Be32(b, at + 0x10);
  r.blockCount = Be32(b, at + 0x14);
  // Names fill all 32 bytes when they have no NUL.
  r.name = PaddedText(b, at + 0x20, 32);
  for (uint32_t i = 0; i <= lastAvatar; ++i) r.avatars.push_back(Be32(b, at + 0x44 + 4 * i));
  return r;
}

bool CheckHeader(const DirectoryBlockHeader& h, size_t blockBytes, std::string& error) {
  if (h.firstEntry < kDirectoryHeaderBytes) {
    error = "its first record offset " + std::to_string(h.firstEntry) + " lies inside the header";
    return false;
  }
  // Equal offsets pass and mean a block with no records.
  if (h.firstFree > blockBytes || h.firstEntry > h.firstFree) {
    error = "its records end at byte " + std::to_string(h.firstFree) + ", outside the block of " +
            std::to_string(blockBytes) + " bytes";
    return false;
  }
  return true;
}

}  // namespace

std::string DirectoryRecord::TypeText() const {
  std::string text;
  // Bytes outside printable ASCII become dots, so the text always has four characters.
  for (uint8_t c : type) text.push_back(c >= 0x20 && c < 0x7F ? static_cast<char>(c) : '.');
  return text;
}

// Records are appended and lastOfDirectory is only ever set, so `out` should be freshly made for
// each block.
bool ParseDirectoryBlock(std::span<const uint8_t> block, DirectoryBlock& out, std::string& error) {
  DirectoryBlockHeader& h = out.header;
  h.next = BeS32(block, 0x00);
  h.previous = BeS32(block, 0x04);
  h.flags = Be32(block, 0x08);
  h.firstFree = Be32(block, 0x0C);
  h.firstEntry = Be32(block, 0x10);
  if (block.size() < kDirectoryHeaderBytes) {
    error = "the block is shorter than its header";
    return false;
  }
  if (!CheckHeader(h, block.size(), error)) return false;

  size_t at = h.firstEntry;
  while (at < h.firstFree) {
    const size_t room = h.firstFree - at;
    const uint32_t lastAvatar = Be32(block, at + 0x40);
    // A record takes 0x44 bytes plus 4 for each copy: 72 with one copy, 100 with eight. The first
    // test makes sure the copy index itself lies within the records.
    if (room < kRecordFixedBytes + 4 || lastAvatar > kMaxLastAvatar ||
        room < kRecordFixedBytes + 4 * (size_t{lastAvatar} + 1)) {
      error = room < kRecordFixedBytes + 4 || lastAvatar <= kMaxLastAvatar
                  ? "the record at byte " + std::to_string(at) + " runs past the block's records"
                  : "the record at byte " + std::to_string(at) + " lists " +
                        std::to_string(uint64_t{lastAvatar} + 1) + " copies (at most 8)";
      return false;
    }
    out.records.push_back(ReadRecord(block, at, lastAvatar));
    at += kRecordFixedBytes + 4 * (size_t{lastAvatar} + 1);
    const uint32_t flags = out.records.back().flags;
    // Tested before the block flag, so that a record carrying both still marks the directory's
    // end.
    if (flags & kRecordLastInDirectory) {
      out.lastOfDirectory = true;
      break;
    }
    if (flags & kRecordLastInBlock) break;
  }
  return true;
}

}  // namespace qm::disc
