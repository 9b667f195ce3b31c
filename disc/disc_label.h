#pragma once
// The disc label: block 0 of an Opera file system, naming the volume and its root directory.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace qm::disc {

inline constexpr size_t kLabelBytes = 132;

struct DiscLabel {
  uint8_t recordType = 0;
  uint8_t version = 0;
  uint8_t volumeFlags = 0;
  std::string commentary;
  std::string volumeName;
  uint32_t volumeUniqueId = 0;
  uint32_t blockSize = 0;
  uint32_t blockCount = 0;
  uint32_t rootUniqueId = 0;
  uint32_t rootBlockCount = 0;
  uint32_t rootBlockSize = 0;
  uint32_t rootLastAvatar = 0;
  std::array<uint32_t, 8> rootAvatars{};
};

// True when the bytes start with the label's record type and sync (01 5A 5A 5A 5A 5A).
bool StartsWithLabel(std::span<const uint8_t> bytes);

// The label's fields, or nothing with `error` saying why the volume cannot be walked (another
// structure version, a block size of 0, a root without blocks).
std::optional<DiscLabel> ParseDiscLabel(std::span<const uint8_t> bytes, std::string& error);

}  // namespace qm::disc
