#pragma once
// The part of a cue sheet that locates a 3DO disc's file system: the first data track, the file
// it lies in and where in that file it starts.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace qm::disc {

struct CueDataTrack {
  std::string file;          // as the FILE line names it (relative to the cue sheet's folder)
  uint32_t sectorSize = 0;   // 2048 or 2352
  uint32_t header = 0;       // bytes before the user data in each sector
  uint64_t startSector = 0;  // INDEX 01 of the track, in sectors from the file's start
  std::string mode;          // "MODE1/2048", "MODE1/2352" or "MODE2/2352"
};

// The first MODE1 or MODE2 track; nothing with `error` when the sheet has none or cannot be read.
std::optional<CueDataTrack> ParseCueSheet(std::string_view text, std::string& error);

}  // namespace qm::disc
