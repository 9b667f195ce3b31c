#pragma once
// Extracting the probed BIG archive wherever it lies: beside it on disk, or, for an archive inside
// a disc image (read in place), under ext_IMAGENAME beside the image at the archive's own path,
// since nothing is ever written inside an image.

#include <string>

#include "archive/big_archive.h"

namespace qm::viewer {

// Extracts into `directory`, or, when it is empty, into the archive's ext_ folder. `notice` gets
// a line saying where when an archive inside a disc image was written outside it, else "".
archive::ExtractResult ExtractArchiveAt(const archive::hackstr& big, const std::string& path,
                                        const std::string& directory,
                                        const archive::ExtractOptions& options,
                                        std::string* notice = nullptr);

}  // namespace qm::viewer
