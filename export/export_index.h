#pragma once
// What an export made of each source, for scripts (index.json) and for people (index.html, a
// page that needs nothing but the export folder: pictures shown, animations animating, each film
// by its first picture linking the video, each sound as a link, folder by folder).

#include <cstdint>
#include <vector>

#include "export/export_run.h"

namespace qm::exporter {

// {"sources": [{"source", "kind", "facts", "outputs", "error", "skipped"}, ...]}, in source order.
std::vector<uint8_t> IndexJson(const std::vector<ExportEntry>& entries);
std::vector<uint8_t> IndexHtml(const std::vector<ExportEntry>& entries);

}  // namespace qm::exporter
