#pragma once
// Finding the data blocks of a disc image: bare 2048-byte sectors, raw 2352-byte sectors (Mode 1,
// or Mode 2 when a sync header or cue sheet says so), or a cue sheet naming either; then the disc
// label's position among the data bytes.

#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "platform/file_handle.h"
#include "platform/sector_map.h"

namespace qm::disc {

struct ImageContainer {
  platform::FileHandle file;  // the file holding the sectors
  std::string dataPath;       // its path: the image itself, or the file a cue sheet names
  platform::SectorMap map;
  uint64_t dataBytes = 0;  // data bytes from the label on
  std::string format;      // in words: "2048-byte sectors", "raw 2352-byte Mode 1 sectors", ...
  // The file's first bytes, read once to tell the layout; the label is usually among them, so
  // opening an image costs no more reads than opening a file.
  std::array<uint8_t, 256> head{};
  size_t headBytes = 0;

  // Data bytes [p, p + out.size()) when the head holds them all in one run, else false.
  bool FromHead(uint64_t p, std::span<uint8_t> out) const;
};

enum class ContainerResult { Opened, CannotOpen, NotDisc };

// Opens path as a disc image. CannotOpen when a file cannot be opened or read (errno-based
// reason), NotDisc when no disc label is found; `error` says which and why.
ContainerResult OpenContainer(const std::string& path, ImageContainer& out, std::string& error);

// False when `bytes`, a file's first bytes (as many as it has, or at least the first MiB and a
// sector's header), show that OpenContainer would find no disc label in it: bare sectors with no
// label in the first MiB. A reader holding the file's bytes asks this before opening it again.
bool MayHoldDiscLabel(const std::string& path, std::span<const uint8_t> bytes, uint64_t fileLength);
// The first bytes of a file MayHoldDiscLabel needs to tell (fewer in a shorter file).
inline constexpr size_t kDiscLabelTestBytes = (size_t{1} << 20) + 5;

// True for a name ending in ".cue", whatever its case.
bool IsCueSheetName(const std::string& path);

}  // namespace qm::disc
