/*
 * Builds the picture track of a stream: which film, which frames, and when each is shown.
 * FindFilmTrack collects the frames from the chunks already parsed, PreferSpecifiedWalk may
 * replace them with those of a second walk, and TimeFrames then settles times and durations.
 * Frames and their stated durations travel in two vectors matched by index, so they must be
 * changed together. TimeFrames needs at least one frame, which the check before it ensures.
 */
#include "export/film_track.h"

#include <algorithm>

#include "still/be_data.h"
#include "stream/film_index.h"
#include "stream/stream_file.h"

namespace qm::exporter {
namespace {

using sound::Tag;

bool IsFilm(const sound::StreamChunk& c, const char (&subtype)[5]) {
  return c.Type == Tag("FILM") && c.Subtype == Tag(subtype);
}

// Taken by value because nth_element reorders it. It must not be empty; with an even count the
// upper middle value is returned, so 80 and 100 give 100.
int64_t Median(std::vector<int64_t> v) {
  std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
  return v[v.size() / 2];
}

// Real frames carry their presentation time. Where every time is 0 or they do not increase, the
// frames' own durations (10 ms each) stand in, then the film header's frames per second, then
// 15 a second.
void TimeFrames(FilmTrack& t, const std::vector<int64_t>& durations, int64_t scale) {
  // A lone frame has nothing to be compared with, so its time counts as real only when above 0.
  // Two equal times are enough to reject the stream's times for all frames.
  bool increasing = t.Frames.size() > 1 || t.Frames[0].Time > 0;
  for (size_t k = 1; k < t.Frames.size(); ++k)
    increasing &= t.Frames[k].Time > t.Frames[k - 1].Time;
  if (!increasing) {
    // A single duration of 0 or less rules the durations out for the whole film, so that no frame
    // gets an empty or backward step.
    const bool timed =
        std::all_of(durations.begin(), durations.end(), [](int64_t d) { return d > 0; });
    t.Timing = timed                        ? FrameTiming::FrameDurations
               : scale >= 1 && scale <= 240 ? FrameTiming::FilmHeaderScale
                                            : FrameTiming::Fixed15;
    int64_t at = 0;
    for (size_t k = 0; k < t.Frames.size(); ++k) {
      t.Frames[k].Time = at;
      // Each step is in 1/1200 s: a duration of 10 gives 120, a scale of 24 gives 50, and 80 is 15
      // frames a second. The scale's limit of 240 keeps the step at 5 or more.
      at += timed                                      ? durations[k] * kUnitsPerDuration
            : t.Timing == FrameTiming::FilmHeaderScale ? kTimeUnitsPerSecond / scale
                                                       : 80;
    }
  }
  std::vector<int64_t> spacing;
  for (size_t k = 1; k < t.Frames.size(); ++k) {
    spacing.push_back(t.Frames[k].Time - t.Frames[k - 1].Time);
  }
  const bool byDuration = t.Timing == FrameTiming::FrameDurations;
  // The last frame has no successor to measure against, so it takes its own stated duration when
  // those are in use, otherwise the median, or 80 for a lone frame.
  t.MedianSpacing = byDuration        ? durations.back() * kUnitsPerDuration
                    : spacing.empty() ? 80
                                      : Median(spacing);
  for (size_t k = 0; k < t.Frames.size(); ++k) {
    t.Frames[k].Duration = k + 1 < t.Frames.size() ? spacing[k] : t.MedianSpacing;
  }
}

// Streams written for the specified reader may have chunks of odd size one behind the other,
// which only that reader's walk (each size leading to the next chunk) follows; the robust walk
// is for real streams. The walk that finds more frames is the one that fits the file.
void PreferSpecifiedWalk(const sound::StreamFile& file, FilmTrack& track,
                         std::vector<int64_t>& durations) {
  const auto bytes = std::span(file.Bytes);
  if (still::ReadBE32(bytes, 0) != static_cast<int32_t>(Tag("SHDR"))) return;
  stream::StreamFile walked;
  std::vector<stream::FilmChunk> index;
  if (!walked.Open(file.Reopen ? file.Reopen() : platform::FileHandle::OpenRead(file.Path)) ||
      !stream::IndexFilmChunks(walked, static_cast<uint32_t>(still::ReadBE32(bytes, 4)), index)) {
    return;
  }
  std::vector<FilmFrame> frames;
  std::vector<int64_t> times;
  for (const stream::FilmChunk& c : index) {
    if (c.Subtype != Tag("FRME")) continue;
    // The size is cut to the bytes held behind the offset: a chunk of 200 at offset 900 of 1000
    // bytes becomes 100.
    frames.push_back({c.Offset,
                      std::min<uint32_t>(c.Size, static_cast<uint32_t>(bytes.size() - c.Offset)),
                      int64_t{c.Time} * kUnitsPerTick, 0});
    times.push_back(static_cast<int32_t>(c.Duration));
  }
  // A tie keeps the frames already found.
  if (frames.size() <= track.Frames.size()) return;
  track.Frames = std::move(frames);
  durations = std::move(times);
}

}  // namespace

bool FindFilmTrack(const sound::StreamFile& file, FilmTrack& track, std::string& error) {
  track = FilmTrack{};
  bool found = false;
  int64_t scale = 0;
  std::vector<int64_t> durations;
  for (const sound::StreamChunk& c : file.Chunks) {
    // A GOTO ahead of the film header is passed over; only one after it ends the track.
    if (c.Type == Tag("CTRL") && c.Subtype == Tag("GOTO") && found) break;
    if (!found && IsFilm(c, "FHDR")) {
      const auto h = std::span(file.Bytes).subspan(c.Offset, c.Size);
      // Another codec's header leaves `found` unset, so a later Cinepak header, on whatever
      // channel, can still be chosen.
      if (still::ReadBE32(h, 0x18) != static_cast<int32_t>(Tag("cvid"))) continue;
      found = true;
      track.Channel = c.Channel;
      track.Height = still::ReadBE32(h, 0x1C);
      track.Width = still::ReadBE32(h, 0x20);
      scale = still::ReadBE32(h, 0x24);
    } else if (found && IsFilm(c, "FRME") && c.Channel == track.Channel) {
      track.Frames.push_back({c.Offset, c.Size, int64_t{c.Time} * kUnitsPerTick, 0});
      durations.push_back(still::ReadBE32(std::span(file.Bytes).subspan(c.Offset, c.Size), 0x14));
    }
  }
  if (!found) {
    error = "no pictures (no Cinepak film header)";
    return false;
  }
  if (track.Width <= 0 || track.Height <= 0 || track.Width > 4096 || track.Height > 4096) {
    error =
        "film of " + std::to_string(track.Width) + " x " + std::to_string(track.Height) + " pixels";
    return false;
  }
  PreferSpecifiedWalk(file, track, durations);
  // Checked only after the second walk, which may find frames where the first found none.
  if (track.Frames.empty()) {
    error = "no pictures (the film has no frames)";
    return false;
  }
  TimeFrames(track, durations, scale);
  return true;
}

}  // namespace qm::exporter
