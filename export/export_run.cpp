#include "export/export_run.h"

#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <mutex>
#include <thread>

extern "C" {
#include <libavutil/log.h>
}

#include "export/export_index.h"
#include "viewer/output_file.h"

namespace qm::exporter {
namespace {

namespace fs = std::filesystem;

// The scratch folder archive members are unpacked into, inside the export folder (so nothing is
// written elsewhere) and removed with everything in it when the export ends.
class Scratch {
 public:
  explicit Scratch(const std::string& folder) {
    std::string pattern = (fs::path(folder) / ".unpacking-XXXXXX").string();
    if (::mkdtemp(pattern.data())) path_ = pattern;
  }
  ~Scratch() {
    std::error_code ec;
    if (!path_.empty()) fs::remove_all(path_, ec);
  }
  Scratch(const Scratch&) = delete;
  Scratch& operator=(const Scratch&) = delete;
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

// The order files are taken in. Several workers take the largest first (films before the
// pictures), so no long film is left to one worker at the end while the others wait; one worker
// keeps the source order, which a cancelled run then shows as the first files done.
std::vector<size_t> WorkOrder(const std::vector<ExportEntry>& entries, unsigned jobs) {
  std::vector<size_t> order(entries.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  if (jobs > 1) {
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
      return entries[a].source.bytes > entries[b].source.bytes;
    });
  }
  return order;
}

void ExportAll(const ExportRequest& request, const ExportSettings& settings, ExportReport& report) {
  const unsigned n = std::max(1u, request.jobs);
  const std::vector<size_t> order = WorkOrder(report.entries, n);
  std::atomic<size_t> next{0};
  std::mutex lock;
  ExportProgressState progress;
  progress.total = report.entries.size();
  for (const ExportEntry& e : report.entries) progress.bytesTotal += e.source.bytes;
  const auto work = [&] {
    for (;;) {
      const size_t k = next++;
      if (k >= order.size()) return;
      if (settings.stop && *settings.stop) return;
      ExportEntry& e = report.entries[order[k]];
      e.result = ExportFile(e.source, settings);
      const std::lock_guard<std::mutex> hold(lock);
      ++progress.done;
      progress.bytesDone += e.source.bytes;
      if (request.progress) request.progress(progress);
    }
  };
  std::vector<std::jthread> workers;
  for (unsigned k = 1; k < n; ++k) workers.emplace_back(work);
  work();
}

}  // namespace

ExportCounts CountEntries(const std::vector<ExportEntry>& entries) {
  ExportCounts c;
  for (const ExportEntry& e : entries) {
    if (!e.result.error.empty()) {
      ++c.failed;
      continue;
    }
    switch (e.result.kind) {
      case ExportKind::Picture: ++c.pictures; break;
      case ExportKind::Animation: ++c.animations; break;
      case ExportKind::Film:
      case ExportKind::CelAnimation: ++c.films; break;
      case ExportKind::Sound: ++c.sounds; break;
      case ExportKind::Archive: ++c.archives; break;
      case ExportKind::Member: ++c.copied; break;
      case ExportKind::None: ++c.skipped; break;
    }
  }
  return c;
}

ExportReport RunExport(const ExportRequest& request) {
  ExportReport report;
  const std::string& folder = request.settings.folder;
  std::error_code ec;
  fs::create_directories(folder, ec);
  if (ec || !fs::is_directory(folder)) {
    report.error = "cannot make the folder " + folder + (ec ? ": " + ec.message() : "");
    return report;
  }
  // An encoder's statistics for each of hundreds of films would bury the lines that matter.
  av_log_set_level(AV_LOG_ERROR);
  const Scratch scratch(folder);
  if (scratch.Path().empty()) {
    report.error = "cannot write in " + folder;
    return report;
  }
  // A disc image is opened and its folders read once, by the walk, for every file in it.
  ExportSettings settings = request.settings;
  if (!settings.images) settings.images = std::make_shared<disc::ImageCache>();
  std::vector<ExportSource> sources;
  CollectSources(request.paths, scratch.Path(), folder, sources, settings.images);
  for (ExportSource& s : sources) report.entries.push_back({std::move(s), {}});
  ExportAll(request, settings, report);
  report.cancelled = request.settings.stop && *request.settings.stop;
  if (report.cancelled) return report;
  const viewer::WriteResult json =
      viewer::WriteWholeFile((fs::path(folder) / "index.json").string(), IndexJson(report.entries));
  const viewer::WriteResult html =
      viewer::WriteWholeFile((fs::path(folder) / "index.html").string(), IndexHtml(report.entries));
  if (!json) report.error = json.error;
  if (!html) report.error = html.error;
  return report;
}

}  // namespace qm::exporter
