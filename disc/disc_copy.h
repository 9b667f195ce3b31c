#pragma once
// Copying a file's bytes out of a disc image without holding them in memory: the kernel copies
// them straight from the image when its sectors are bare 2048-byte ones; raw sectors are read a
// run at a time and their data parts written out together.

#include <optional>
#include <string>

#include "disc/disc_image.h"

namespace qm::disc {

// Writes the file's byteCount bytes to outFd from its current position. Nothing when every byte
// went out; otherwise why, naming outPath.
std::optional<std::string> CopyDiscBytes(const DiscImage& image, const DiscEntry& file, int outFd,
                                         const std::string& outPath);

}  // namespace qm::disc
