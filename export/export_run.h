#pragma once
// A whole export: the sources walked, each exported by one of N workers, and the index of what
// came of each written last. The files written and the index do not depend on N: each file is
// read with a viewer of its own, and the index follows source order.

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "export/export_file.h"
#include "export/export_sources.h"

namespace qm::exporter {

struct ExportEntry {
  ExportSource source;
  FileExport result;
};

struct ExportProgressState {
  size_t done = 0, total = 0;
  uint64_t bytesDone = 0, bytesTotal = 0;
};

struct ExportRequest {
  std::vector<std::string> paths;
  ExportSettings settings;
  unsigned jobs = 1;
  // After each file, on the worker that did it (calls never overlap).
  std::function<void(const ExportProgressState&)> progress;
};

struct ExportReport {
  std::vector<ExportEntry> entries;  // in source order
  bool cancelled = false;
  std::string error;  // the export folder could not be made or its index not written
};

// Counts for the summary line, from the entries.
struct ExportCounts {
  size_t pictures = 0, animations = 0, films = 0, sounds = 0, archives = 0;
  size_t copied = 0;  // archive members that are no media, written as they are
  size_t skipped = 0, failed = 0;
};
ExportCounts CountEntries(const std::vector<ExportEntry>& entries);

ExportReport RunExport(const ExportRequest& request);

}  // namespace qm::exporter
