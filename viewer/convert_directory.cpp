#include "viewer/convert_directory.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <thread>

#include "viewer/carried_state.h"
#include "viewer/directory_list.h"
#include "viewer/display_file.h"

namespace qm::viewer {
namespace {

struct EntryResult {
  ConvertOutcome outcome = ConvertOutcome::NotShown;
  std::string line;  // empty when the entry gets none
  // A picture finished by a worker ahead of its turn: it takes its name only when every entry
  // before it was written, so a failed write ends the run at the same place on any thread count.
  std::unique_ptr<OutputFile> staged;
};

EntryResult ConvertShown(ViewerState& v, const std::string& directory, const std::string& entry,
                         PictureFormat format, ScreenBitmap& image1, ScreenBitmap& frameBitmap,
                         bool stage) {
  const std::string path = JoinPath(directory, entry);
  if (DisplayFile(v, path, image1, frameBitmap) != kDisplayShown) return {};
  if (image1.Empty()) {
    return {ConvertOutcome::Empty, NotSavedLine(entry, std::string(kEmptyPictureError)), {}};
  }
  auto out = std::make_unique<OutputFile>(SaveName(path, format));
  if (!PreparePicture(image1, format, *out) || (stage && !out->Stage())) {
    return {ConvertOutcome::WriteFailed, NotSavedLine(entry, out->Error()), {}};
  }
  if (stage) return {ConvertOutcome::Saved, SavedLine(entry, format), std::move(out)};
  const WriteResult w = out->Commit();
  if (!w) return {ConvertOutcome::WriteFailed, NotSavedLine(entry, w.error), {}};
  return {ConvertOutcome::Saved, SavedLine(entry, format), {}};
}

// A picture too large for memory is one entry's failure, on every thread alike.
EntryResult ConvertOne(ViewerState& v, const std::string& directory, const std::string& entry,
                       PictureFormat format, ScreenBitmap& image1, ScreenBitmap& frameBitmap,
                       bool stage = false) {
  try {
    return ConvertShown(v, directory, entry, format, image1, frameBitmap, stage);
  } catch (const std::bad_alloc&) {
    ClearBitmap(image1);
    return {ConvertOutcome::WriteFailed, NotSavedLine(entry, "out of memory"), {}};
  }
}

// Publishes a staged picture, then counts and reports the entry. False when its picture could not
// be written: like the window's error box, that ends the run, and later entries are not tried.
bool Record(ConvertSummary& summary, EntryResult& r, const std::string& entry, size_t total,
            const ConvertOptions& options) {
  if (r.staged) {
    const WriteResult w = r.staged->Commit();
    r.staged.reset();
    if (!w) r = {ConvertOutcome::WriteFailed, NotSavedLine(entry, w.error), {}};
  }
  summary.outcomes.push_back(r.outcome);
  if (r.outcome == ConvertOutcome::Saved) ++summary.saved;
  if (r.outcome == ConvertOutcome::Empty) ++summary.empty;
  if (r.outcome == ConvertOutcome::WriteFailed) ++summary.failed;
  if (!r.line.empty()) {
    summary.lines.push_back(r.line);
    if (options.log) options.log(r.line);
  }
  if (options.progress) options.progress(summary.outcomes.size(), total);
  return r.outcome != ConvertOutcome::WriteFailed;
}

// One run of consecutive entries with its own viewer state and bitmaps.
struct Worker {
  size_t begin = 0, end = 0;
  ViewerState own;
  ScreenBitmap image1, frameBitmap;
  bool showedAny = false;
};

// Results of all workers, handed to the calling thread in list order.
struct Board {
  std::mutex mutex;
  std::condition_variable changed;
  std::vector<std::optional<EntryResult>> results;
  std::atomic<bool> stop{false};  // a write failed: the entries after it are not tried
};

void RunWorker(Worker& w, const std::string& directory, const std::vector<std::string>& entries,
               const std::vector<std::string>& paths, const CarriedCelState& initial,
               PictureFormat format, Board& board) {
  CarriedStateBefore(paths, w.begin, initial).ApplyTo(w.own.cel);
  for (size_t i = w.begin; i < w.end && !board.stop; ++i) {
    EntryResult r =
        ConvertOne(w.own, directory, entries[i], format, w.image1, w.frameBitmap, true);
    if (r.outcome != ConvertOutcome::NotShown) w.showedAny = true;
    std::lock_guard lock(board.mutex);
    board.results[i] = std::move(r);
    board.changed.notify_one();
  }
}

ConvertSummary ConvertParallel(ViewerState& v, const std::string& directory,
                               const std::vector<std::string>& entries,
                               const ConvertOptions& options, size_t jobs, ScreenBitmap& image1,
                               ScreenBitmap& frameBitmap) {
  const size_t n = entries.size();
  std::vector<std::string> paths;
  paths.reserve(n);
  for (const auto& e : entries) paths.push_back(JoinPath(directory, e));
  const CarriedCelState initial = CarriedCelState::From(v.cel);

  std::vector<Worker> workers(jobs);
  for (size_t k = 0; k < jobs; ++k) {
    workers[k].begin = n * k / jobs;
    workers[k].end = n * (k + 1) / jobs;
  }
  Board board;
  board.results.resize(n);
  std::vector<std::jthread> threads;
  for (size_t k = 1; k < jobs; ++k) {
    threads.emplace_back([&, k] {
      RunWorker(workers[k], directory, entries, paths, initial, options.format, board);
    });
  }

  // The first run goes on here, in the caller's own viewer, whose state it starts from; its
  // results are the head of the list, so they are reported (and written) at once.
  ConvertSummary summary;
  summary.outcomes.reserve(n);
  Worker& first = workers[0];
  std::optional<size_t> failedAt;
  for (size_t i = first.begin; i < first.end && !failedAt; ++i) {
    EntryResult r =
        ConvertOne(v, directory, entries[i], options.format, first.image1, first.frameBitmap);
    if (r.outcome != ConvertOutcome::NotShown) first.showedAny = true;
    if (!Record(summary, r, entries[i], n, options)) failedAt = i;
  }
  for (size_t next = first.end; next < n && !failedAt; ++next) {
    EntryResult r;
    {
      std::unique_lock lock(board.mutex);
      board.changed.wait(lock, [&] { return board.results[next].has_value(); });
      r = std::move(*board.results[next]);
    }
    if (!Record(summary, r, entries[next], n, options)) failedAt = next;
  }
  board.stop = true;
  threads.clear();  // joins; pictures staged past a failure are removed with the board

  if (failedAt) {
    // What a single run leaves: the failed entry shown, its state carried.
    if (*failedAt >= first.end) {
      CarriedStateBefore(paths, *failedAt, initial).ApplyTo(v.cel);
      try {
        DisplayFile(v, paths[*failedAt], first.image1, first.frameBitmap);
      } catch (const std::bad_alloc&) {
        ClearBitmap(first.image1);
      }
    }
    image1 = std::move(first.image1);
    frameBitmap = std::move(first.frameBitmap);
    return summary;
  }

  // Leave what a single run would: the last entry's viewer state, the last picture shown.
  Worker& last = workers.back();
  v.picture = std::move(last.own.picture);
  v.cel = std::move(last.own.cel);
  v.stream = std::move(last.own.stream);
  for (size_t k = jobs; k-- > 0;) {
    if (workers[k].showedAny) {
      image1 = std::move(workers[k].image1);
      frameBitmap = std::move(workers[k].frameBitmap);
      break;
    }
  }
  return summary;
}

}  // namespace

std::string SavedLine(const std::string& entry, PictureFormat format) {
  return entry + (format == PictureFormat::Png ? " - Cel saved as PNG." : " - Cel saved as BMP.");
}

std::string NotSavedLine(const std::string& entry, const std::string& why) {
  return entry + " - not saved: " + why + ".";
}

ConvertSummary ConvertDirectory(ViewerState& v, const std::string& directory,
                                const std::vector<std::string>& entries,
                                const ConvertOptions& options, ScreenBitmap& image1,
                                ScreenBitmap& frameBitmap) {
  const size_t jobs = std::clamp<size_t>(static_cast<size_t>(std::max(options.jobs, 1)), 1,
                                         std::max<size_t>(entries.size(), 1));
  if (jobs > 1) return ConvertParallel(v, directory, entries, options, jobs, image1, frameBitmap);
  ConvertSummary summary;
  summary.outcomes.reserve(entries.size());
  for (const auto& entry : entries) {
    EntryResult r = ConvertOne(v, directory, entry, options.format, image1, frameBitmap);
    if (!Record(summary, r, entry, entries.size(), options)) break;
  }
  return summary;
}

}  // namespace qm::viewer
