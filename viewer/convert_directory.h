#pragma once
// Convert Current Dir: every entry of the listed directory, in the list's order, goes through the
// reader cascade with one carried viewer state; each shown picture is written beside its file as
// the entry's name + ".bmp" (or ".png") and a log line is appended. Files no reader accepts are
// passed over without a line. A picture that cannot be written ends the run: its line says why,
// what was written before it stays, and the entries after it are not tried.
//
// Pictures are prepared in memory and written when their entry's turn comes. With jobs > 1,
// jobs - 1 threads prepare consecutive runs of the list at the same time, each from the carried
// state its first file would have met (see carried_state.h), while the calling thread writes and
// reports in list order, so the files and the lines are exactly those of jobs = 1.

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "viewer/picture_writer.h"
#include "viewer/screen_bitmap.h"
#include "viewer/viewer_state.h"

namespace qm::viewer {

struct ConvertOptions {
  PictureFormat format = PictureFormat::Bmp;
  int jobs = 1;
  // Where the pictures go; empty: beside their files.
  std::string outputDirectory;
  // Called on the calling thread, in list order: after each entry (done of total) ...
  std::function<void(size_t done, size_t total)> progress;
  // ... and with each log line, as soon as every earlier entry's line is out.
  std::function<void(const std::string& line)> log;
};

enum class ConvertOutcome { NotShown, Saved, Empty, WriteFailed };

struct ConvertSummary {
  std::vector<ConvertOutcome> outcomes;  // one per entry tried
  std::vector<std::string> lines;        // the log lines, in list order
  size_t saved = 0;
  size_t empty = 0;   // shown, but nothing to save (width or height 0)
  size_t failed = 0;  // a write failed (reported in its line; 0 or 1)
  size_t hinted = 0;  // files an extended reader would read (better), Extended reading being off
};

// The log line of a saved entry: entry + " - Cel saved as BMP." (" - Cel saved as PNG." for PNG).
std::string SavedLine(const std::string& entry, PictureFormat format);
// The log line of an entry whose picture was not written: entry + " - not saved: " + why.
std::string NotSavedLine(const std::string& entry, const std::string& why);

// Converts `entries` (bare names in `directory`, in list order). v is the viewer whose state the
// run starts from and carries on; afterwards it holds what the last entry left (its picture, its
// open stream), and shownBitmap / frameBitmap hold the last picture shown, as one run with jobs = 1
// would leave them. A failed write is the last entry: its line says what failed.
ConvertSummary ConvertDirectory(ViewerState& v, const std::string& directory,
                                const std::vector<std::string>& entries,
                                const ConvertOptions& options, ScreenBitmap& shownBitmap,
                                ScreenBitmap& frameBitmap);

}  // namespace qm::viewer
