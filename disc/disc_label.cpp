/*
 * Recognises a disc label by its first six bytes and decodes its big-endian fields into a
 * DiscLabel. A label that is short, of another structure version or without a block size yields an
 * error text and no fields.
 */
#include "disc/disc_label.h"

#include "disc/be_fields.h"

namespace qm::disc {

bool StartsWithLabel(std::span<const uint8_t> bytes) {
  static constexpr uint8_t kSync[] = {0x01, 0x5A, 0x5A, 0x5A, 0x5A, 0x5A};
  if (bytes.size() < sizeof kSync) return false;
  for (size_t i = 0; i < sizeof kSync; ++i)
    if (bytes[i] != kSync[i]) return false;
  return true;
}

std::optional<DiscLabel> ParseDiscLabel(std::span<const uint8_t> bytes, std::string& error) {
  // This size check covers every fixed offset below: the last root copy sits at 0x64 + 28 = 0x80
  // and ends at byte 132, exactly kLabelBytes.
  if (bytes.size() < kLabelBytes || !StartsWithLabel(bytes)) {
    error = "no disc label (01 5A 5A 5A 5A 5A) at the start of the data";
    return std::nullopt;
  }
  DiscLabel l;
  l.recordType = bytes[0];
  l.version = bytes[6];
  l.volumeFlags = bytes[7];
  l.commentary = PaddedText(bytes, 0x08, 32);
  l.volumeName = PaddedText(bytes, 0x28, 32);
  l.volumeUniqueId = Be32(bytes, 0x48);
  l.blockSize = Be32(bytes, 0x4C);
  l.blockCount = Be32(bytes, 0x50);
  l.rootUniqueId = Be32(bytes, 0x54);
  l.rootBlockCount = Be32(bytes, 0x58);
  l.rootBlockSize = Be32(bytes, 0x5C);
  l.rootLastAvatar = Be32(bytes, 0x60);
  for (size_t i = 0; i < l.rootAvatars.size(); ++i) l.rootAvatars[i] = Be32(bytes, 0x64 + 4 * i);
  // Version 2 is the linked-memory layout of NVRAM and 4 the M2 one; neither is walked here.
  if (l.version != 1) {
    error = "disc label structure version " + std::to_string(l.version) +
            " is not the Opera CD file system (version 1)";
    return std::nullopt;
  }
  // Block numbers are multiplied by this size to find data, so 0 would place every directory and
  // file at byte 0, on the label itself.
  if (l.blockSize == 0) {
    error = "the disc label gives a volume block size of 0";
    return std::nullopt;
  }
  return l;
}

}  // namespace qm::disc
