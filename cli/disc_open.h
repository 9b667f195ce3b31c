#pragma once
// Opening a disc image for the disc commands, and reporting what is damaged in it.

#include <optional>
#include <string>
#include <vector>

#include "disc/disc_image.h"

namespace qm::cli {

// The image; on failure says why on stderr and sets `status` (1: not a disc image, 2: cannot
// be read).
std::optional<disc::DiscImage> OpenDiscImage(const std::string& path, int& status);

// Each problem on stderr with the image and the entry's path; 1 when there were any, else 0.
int ReportDiscProblems(const std::string& image, const std::vector<disc::DiscProblem>& problems);

}  // namespace qm::cli
