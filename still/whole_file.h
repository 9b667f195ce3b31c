#pragma once
// Reads a whole 3DO file into memory the way both still-picture readers do: the file is opened
// read-only, its length found, and a file over 100,000,000 bytes refused before anything is read.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/file_handle.h"

namespace qm::still {

inline constexpr int64_t kMaxStillFileBytes = 100'000'000;

enum class WholeFileResult { Read, CannotOpen, TooLong };

// A read that delivers fewer bytes than the length leaves the rest zero, as the readers expect.
// A read error, or no memory for the bytes, counts as a file that cannot be opened.
WholeFileResult ReadStillFile(const std::string& path, std::vector<uint8_t>& bytes);
// The same on a file already open (read from its start; an unopened handle cannot be opened).
WholeFileResult ReadStillFile(platform::FileHandle& file, std::vector<uint8_t>& bytes);

}  // namespace qm::still
