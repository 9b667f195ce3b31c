#pragma once
// The files an export reads, in source order: folders walked depth first in name order, disc
// images (named, or met inside a folder) walked as folders, and the members of BIG archives
// (unpacked into a scratch folder under the export folder, since the readers take files).

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "disc/image_cache.h"

namespace qm::exporter {

struct ExportSource {
  std::string read;  // what the readers open: a host path, or a path through a disc image
  std::string rel;   // where it sits in the export folder: names joined by "/"
  uint64_t bytes = 0;
  bool archive = false;  // a BIG archive: its members follow it
  bool member = false;   // a member of an archive: written as it is when it is not media
  std::string error;     // what kept it from being read at all (a damaged directory, ...)
};

// Walks `paths` into `out`. With one folder or disc image its contents go to the top of the
// export folder; otherwise each path goes under its own name. Archive members are unpacked into
// `scratch`, which the caller keeps until the export is over.
// The export folder itself (`skip`) is passed by when it lies inside a folder walked.
// `images`, when given, keeps the disc images the walk opens for the export's readings after it.
void CollectSources(const std::vector<std::string>& paths, const std::string& scratch,
                    const std::string& skip, std::vector<ExportSource>& out,
                    std::shared_ptr<disc::ImageCache> images = {});

}  // namespace qm::exporter
