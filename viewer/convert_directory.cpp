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
#include "viewer/image_folders.h"

namespace qm::viewer {
namespace {

struct EntryResult {
  ConvertOutcome outcome = ConvertOutcome::NotShown;
  std::string line;  // empty when the entry gets none
  // The picture, prepared in memory; it is written when the entry is recorded, on the calling
  // thread and in list order, so a failed write ends the run at the same place on any thread
  // count and nothing is ever on disk for an entry after it. Empty target: nothing to write.
  std::string target;
  GrowBuffer bytes;
  bool hinted = false;  // an extended reader would read it (better)
};

EntryResult ConvertShown(ViewerState& v, const std::string& directory, const std::string& entry,
                         const ConvertOptions& options, ScreenBitmap& shownBitmap,
                         ScreenBitmap& frameBitmap, PictureEncoder& encoder, GrowBuffer bytes) {
  const PictureFormat format = options.format;
  const std::string path = JoinPath(directory, entry);
  EntryResult r;
  r.bytes = std::move(bytes);
  DisplayTrace trace;
  const int shown = DisplayFile(v, path, shownBitmap, frameBitmap, &trace);
  r.hinted = trace.extendedHint != nullptr;
  if (shown != kDisplayShown) return r;
  if (shownBitmap.Empty()) {
    r.outcome = ConvertOutcome::Empty;
    r.line = NotSavedLine(entry, std::string(kEmptyPictureError));
    return r;
  }
  const std::string& outDir = options.outputDirectory;
  // A picture of a file inside a disc image goes under ext_IMAGENAME beside the image.
  std::string outsideImage;
  r.target = outDir.empty() ? WritableOutputPath(SaveName(path, format), &outsideImage)
                            : SaveName(JoinPath(outDir, entry), format);
  if (r.target.empty()) {
    r.outcome = ConvertOutcome::WriteFailed;
    r.line = NotSavedLine(entry, outsideImage);
    return r;
  }
  encoder.EncodeInto(shownBitmap, format, r.bytes);
  r.outcome = ConvertOutcome::Saved;
  r.line = SavedLine(entry, format);
  return r;
}

// A picture too large for memory is one entry's failure, on every thread alike.
EntryResult ConvertOne(ViewerState& v, const std::string& directory, const std::string& entry,
                       const ConvertOptions& options, ScreenBitmap& shownBitmap,
                       ScreenBitmap& frameBitmap, PictureEncoder& encoder, GrowBuffer bytes) {
  try {
    return ConvertShown(v, directory, entry, options, shownBitmap, frameBitmap, encoder,
                        std::move(bytes));
  } catch (const std::bad_alloc&) {
    ClearBitmap(shownBitmap);
    return {ConvertOutcome::WriteFailed, NotSavedLine(entry, "out of memory"), {}, {}};
  }
}

// Writes a prepared picture, then counts and reports the entry. False when its picture could not
// be written: like the window's error box, that ends the run, and later entries are not tried.
bool Record(ConvertSummary& summary, EntryResult& r, const std::string& entry, size_t total,
            const ConvertOptions& options) {
  if (r.outcome == ConvertOutcome::Saved) {
    OutputFile out(r.target);
    const WriteResult w = out.CommitWhole(r.bytes.Bytes());
    if (!w) {
      r.outcome = ConvertOutcome::WriteFailed;
      r.line = NotSavedLine(entry, w.error);
    }
  }
  summary.outcomes.push_back(r.outcome);
  if (r.outcome == ConvertOutcome::Saved) ++summary.saved;
  if (r.outcome == ConvertOutcome::Empty) ++summary.empty;
  if (r.outcome == ConvertOutcome::WriteFailed) ++summary.failed;
  if (r.hinted) ++summary.hinted;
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
  std::atomic<size_t> ready = 0;  // results before this index are finished
  ViewerState own;
  ScreenBitmap shownBitmap, frameBitmap;
  PictureEncoder encoder;
  // File buffers given back once written: a run allocates nothing per file.
  std::vector<GrowBuffer> spare;
  bool showedAny = false;
  // Bytes of the prepared pictures of this run up to each entry (held[0] = 0), so that what the
  // run holds beyond the written ones is known without touching results the writer owns.
  std::vector<uint64_t> held{0};
};

// How many entries a worker may prepare beyond what is written, and how many bytes of prepared
// pictures it may hold: many small pictures are held cheaply, but a few huge ones must not pile up.
constexpr size_t kMaxAhead = 256;
constexpr uint64_t kMaxHeldBytes = 64u << 20;
// Results are handed over in small batches, so that neither side wakes the other for every file.
constexpr size_t kBatch = 16;
// How often the writing thread looks for a batch, yielding between looks, before it sleeps.
constexpr int kPollRounds = 500;

// Results of all workers, handed to the calling thread in list order. A result slot is written
// by its worker before `ready` passes it and read by the caller only after.
struct Board {
  std::mutex mutex;
  std::condition_variable produced;  // some worker's `ready` moved
  std::condition_variable consumed;  // `written` moved, or the run stopped
  std::vector<EntryResult> results;
  size_t written = 0;             // entries before this one are written and reported
  std::vector<GrowBuffer> spare;  // buffers of written entries, for the workers to reuse
  bool stop = false;              // a write failed: the entries after it are not tried
};

void RunWorker(Worker& w, const std::string& directory, const std::vector<std::string>& entries,
               const std::vector<std::string>& paths, const CarriedCelState& initial,
               const ConvertOptions& options, Board& board) {
  CarriedStateBefore(paths, w.begin, initial).ApplyTo(w.own.cel);
  for (size_t i = w.begin; i < w.end;) {
    const size_t batchEnd = std::min(w.end, i + kBatch);
    const uint64_t batchStart = w.held.back();
    for (; i < batchEnd && w.held.back() - batchStart < kMaxHeldBytes; ++i) {
      GrowBuffer bytes;
      if (!w.spare.empty()) {
        bytes = std::move(w.spare.back());
        w.spare.pop_back();
      }
      EntryResult& r = board.results[i];
      r = ConvertOne(w.own, directory, entries[i], options, w.shownBitmap, w.frameBitmap, w.encoder,
                     std::move(bytes));
      if (r.outcome != ConvertOutcome::NotShown) w.showedAny = true;
      const bool held = r.outcome == ConvertOutcome::Saved;
      w.held.push_back(w.held.back() + (held ? r.bytes.Size() : 0));
      if (!held) w.spare.push_back(std::move(r.bytes));
    }
    w.ready.store(i, std::memory_order_release);
    std::unique_lock lock(board.mutex);
    board.produced.notify_one();
    for (auto& b : board.spare) w.spare.push_back(std::move(b));
    board.spare.clear();
    // A later run waits only once it is far ahead of the writing within its own run, in entries
    // or in bytes; a run that holds nothing unwritten never waits.
    board.consumed.wait(lock, [&] {
      const size_t base = std::max(board.written, w.begin);
      const uint64_t holding = base >= i ? 0 : w.held[i - w.begin] - w.held[base - w.begin];
      return board.stop || (i < base + kMaxAhead && holding <= kMaxHeldBytes);
    });
    if (board.stop) return;
  }
}

// The calling thread waits for a worker's next results by polling a while before it sleeps:
// waking a sleeping thread can take longer than preparing a batch of small pictures.
size_t WaitReady(Board& board, const Worker& w, size_t next) {
  for (int round = 0; round < kPollRounds; ++round) {
    const size_t ready = w.ready.load(std::memory_order_acquire);
    if (ready > next) return ready;
    std::this_thread::yield();
  }
  std::unique_lock lock(board.mutex);
  board.produced.wait(lock, [&] { return w.ready.load(std::memory_order_acquire) > next; });
  return w.ready.load(std::memory_order_acquire);
}

// The workers convert (each a consecutive run, from the carried state its first file would have
// met); the calling thread only writes the prepared pictures and reports, in list order. Writing
// is mostly file system work that would make the threads wait on each other in the directory,
// so keeping all of it on one thread lets it overlap the decoding instead.
ConvertSummary ConvertParallel(ViewerState& v, const std::string& directory,
                               const std::vector<std::string>& entries,
                               const ConvertOptions& options, size_t jobs,
                               ScreenBitmap& shownBitmap, ScreenBitmap& frameBitmap) {
  const size_t n = entries.size();
  std::vector<std::string> paths;
  paths.reserve(n);
  for (const auto& e : entries) paths.push_back(JoinPath(directory, e));
  const CarriedCelState initial = CarriedCelState::From(v.cel);

  const size_t runs = jobs - 1;
  std::vector<Worker> workers(runs);
  for (size_t k = 0; k < runs; ++k) {
    workers[k].begin = n * k / runs;
    workers[k].ready = workers[k].begin;
    workers[k].end = n * (k + 1) / runs;
    workers[k].own.extended = v.extended;
    workers[k].own.images = v.images;
  }
  Board board;
  board.results.resize(n);
  std::vector<std::jthread> threads;
  for (size_t k = 0; k < runs; ++k) {
    threads.emplace_back(
        [&, k] { RunWorker(workers[k], directory, entries, paths, initial, options, board); });
  }

  ConvertSummary summary;
  summary.outcomes.reserve(n);
  std::optional<size_t> failedAt;
  size_t next = 0;
  for (size_t k = 0; k < runs && !failedAt; ++k) {
    while (next < workers[k].end && !failedAt) {
      const size_t ready = WaitReady(board, workers[k], next);
      std::vector<GrowBuffer> done;
      for (; next < ready && !failedAt; ++next) {
        if (!Record(summary, board.results[next], entries[next], n, options)) failedAt = next;
        if (board.results[next].outcome == ConvertOutcome::Saved) {
          done.push_back(std::move(board.results[next].bytes));
        }
      }
      {
        std::lock_guard lock(board.mutex);
        board.written = next;
        for (auto& b : done) board.spare.push_back(std::move(b));
      }
      board.consumed.notify_all();
    }
  }
  {
    std::lock_guard lock(board.mutex);
    board.stop = true;
    board.consumed.notify_all();
  }
  threads.clear();  // joins; pictures prepared past a failure are dropped with the board

  if (failedAt) {
    // What a single run leaves: the failed entry shown, its state carried.
    CarriedStateBefore(paths, *failedAt, initial).ApplyTo(v.cel);
    try {
      DisplayFile(v, paths[*failedAt], shownBitmap, frameBitmap);
    } catch (const std::bad_alloc&) {
      ClearBitmap(shownBitmap);
    }
    return summary;
  }

  // Leave what a single run would: the last entry's viewer state, the last picture shown.
  Worker& last = workers.back();
  v.picture = std::move(last.own.picture);
  v.cel = std::move(last.own.cel);
  v.stream = std::move(last.own.stream);
  for (size_t k = runs; k-- > 0;) {
    if (workers[k].showedAny) {
      shownBitmap = std::move(workers[k].shownBitmap);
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
                                const ConvertOptions& options, ScreenBitmap& shownBitmap,
                                ScreenBitmap& frameBitmap) {
  const size_t jobs = std::clamp<size_t>(static_cast<size_t>(std::max(options.jobs, 1)), 1,
                                         std::max<size_t>(entries.size(), 1));
  if (jobs > 1)
    return ConvertParallel(v, directory, entries, options, jobs, shownBitmap, frameBitmap);
  ConvertSummary summary;
  summary.outcomes.reserve(entries.size());
  PictureEncoder encoder;
  GrowBuffer bytes;
  for (const auto& entry : entries) {
    EntryResult r = ConvertOne(v, directory, entry, options, shownBitmap, frameBitmap, encoder,
                               std::move(bytes));
    if (!Record(summary, r, entry, entries.size(), options)) break;
    bytes = std::move(r.bytes);
  }
  return summary;
}

}  // namespace qm::viewer
