// The helper's side of `export`: the run, its progress line and its summary.

#include "export/export_run.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <thread>

#include "cli/console.h"
#include "cli/video_run.h"

namespace qm::cli {
namespace {

using Clock = std::chrono::steady_clock;

// Trailing slashes are dropped so that the result lies beside the source: "films/" gives
// "films.export", not "films/.export". The size check keeps the root path "/" from becoming empty.
std::string DefaultFolder(const std::string& path) {
  std::string p = std::filesystem::path(path).lexically_normal().string();
  while (p.size() > 1 && p.back() == '/') p.pop_back();
  return p + ".export";
}

// "12 of 340 files, 3.2 MB/s, 0:42 left"
void ShowProgress(const exporter::ExportProgressState& p, Clock::time_point start) {
  // The rate is the average since the start, not the current speed; with no time passed or no
  // bytes done, the rate or the time left is shown as 0 instead of dividing by zero.
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  const double rate = seconds > 0 ? static_cast<double>(p.bytesDone) / seconds : 0;
  // The min holds the remainder at 0 when more bytes were done than the total announced.
  const double left =
      rate > 0 ? static_cast<double>(p.bytesTotal - std::min(p.bytesDone, p.bytesTotal)) / rate : 0;
  // Rounded to the nearest second, then split into minutes and seconds: 124.6 becomes 125 and
  // prints as "2:05".
  const auto whole = static_cast<long>(left + 0.5);
  std::fprintf(stderr, "\rexport: %zu of %zu files, %.1f MB/s, %ld:%02ld left ", p.done, p.total,
               rate / 1e6, whole / 60, whole % 60);
}

void Summary(const exporter::ExportReport& report, const std::string& folder) {
  const exporter::ExportCounts c = exporter::CountEntries(report.entries);
  char line[256];
  std::snprintf(line, sizeof line,
                "export: %zu pictures, %zu animations, %zu films, %zu sounds, %zu archives, "
                "%zu copied, %zu skipped, %zu failed; in %s\n",
                c.pictures, c.animations, c.films, c.sounds, c.archives, c.copied, c.skipped,
                c.failed, folder.c_str());
  PrintError(line);
}

}  // namespace

int RunExport(const CommandArgs& args) {
  exporter::ExportRequest request;
  request.paths = args.operands;
  request.settings.folder =
      args.Value(kExportOutOption).value_or(DefaultFolder(args.operands.front()));
  request.settings.force = args.Flag(kExportForceOption);
  // An absent option compares unequal to "mp4", so the request then keeps its own default format.
  if (args.Value(kExportVideoOption) == "mp4") request.settings.video = exporter::VideoFormat::Mp4;
  // hardware_concurrency may return 0 when the number is unknown; the max makes that one job. A -j
  // value replaces the result.
  request.jobs = std::max(1u, std::thread::hardware_concurrency());
  if (const auto j = args.Count(kExportJobsOption)) request.jobs = static_cast<unsigned>(*j);
  // The progress line only on a terminal: a script reading stderr gets the outcome alone.
  const bool terminal = ::isatty(STDERR_FILENO) == 1;
  const Clock::time_point start = Clock::now();
  if (terminal) {
    request.progress = [start](const exporter::ExportProgressState& p) { ShowProgress(p, start); };
  }
  const exporter::ExportReport report = exporter::RunExport(request);
  // Ends the progress line, which has no newline of its own, before any message is written.
  if (terminal && !report.entries.empty()) std::fputc('\n', stderr);
  // The messages of single entries come before the check of the run's own error, so they are seen
  // even when the run as a whole failed.
  for (const exporter::ExportEntry& e : report.entries) {
    if (!e.result.error.empty()) Complain(e.source.rel + ": " + e.result.error);
    if (!e.result.warning.empty()) Complain(e.source.rel + ": " + e.result.warning);
  }
  if (!report.error.empty()) {
    Complain("export: " + report.error);
    return kExitFailure;
  }
  Summary(report, request.settings.folder);
  // Failed entries give status 1; only an error of the whole run, handled above, gives 2.
  return exporter::CountEntries(report.entries).failed > 0 ? kExitWrongInput : kExitOk;
}

}  // namespace qm::cli
