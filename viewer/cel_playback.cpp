/*
 * Keeps the cels of one file in v.cels and shows them one after another through v.picture. Opening
 * stores the bytes and the cel list, with at least two cels as the condition for stepping.
 * PlayCelFrames loads a countdown, and each CelPlaybackTick lowers it, stepping and reloading it
 * when it runs out. The Into variants also copy the new picture to the window's bitmap.
 */
#include "viewer/cel_playback.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "still/cel_extended.h"
#include "still/cel_reader.h"
#include "still/whole_file.h"
#include "viewer/picture_copy.h"
#include "viewer/viewer_state.h"

namespace qm::viewer {

int32_t CelFrameTicks(const still::CelFrameList& list) {
  const uint32_t rate = list.frameRate != 0 ? list.frameRate : still::kDefaultCelFrameRate;
  // Whole ticks, at least one: a rate of 1/60 s still shows each cel.
  const int64_t ms = int64_t{rate} * 1000 / 60;
  // Rounds up to whole timer ticks: a rate of 4 gives 66 ms and so 7 ticks, a rate of 1 gives 16
  // ms and 2 ticks.
  return static_cast<int32_t>(
      std::max<int64_t>(1, std::min<int64_t>((ms + kCelTickMs - 1) / kCelTickMs, INT32_MAX)));
}

int32_t ShownCelTicks(CelPlaybackState& c) {
  if (c.clockTicks.size() != c.list.frames.size()) return CelFrameTicks(c.list);
  // One 10 ms timer tick is 2.4 ticks of the 240 Hz clock. Cels of 8 clock ticks come to 3.33,
  // 3.67 and 3.0 with the carry, shown as 3, 4 and 3. Each call updates the carry, so call this
  // once per cel shown.
  const double exact = c.clockTicks[c.index] / 2.4 + c.tickCarry;
  const double ticks = std::clamp(std::floor(exact + 0.5), 1.0, double{INT32_MAX});
  c.tickCarry = exact - ticks;
  return static_cast<int32_t>(ticks);
}

bool OpenCelFrames(ViewerState& v, const std::string& path) {
  std::vector<uint8_t> bytes;
  if (still::ReadStillFile(path, bytes) != still::WholeFileResult::Read) {
    CloseCelFrames(v);
    return false;
  }
  return OpenCelFrames(v, std::move(bytes));
}

bool OpenCelFrames(ViewerState& v, std::vector<uint8_t> fileBytes) {
  CloseCelFrames(v);
  CelPlaybackState& c = v.cels;
  // The search must come before the move below, which gives the bytes away.
  c.list = still::FindCelFrames(fileBytes);
  if (c.list.frames.size() < 2) {
    CloseCelFrames(v);
    return false;
  }
  c.fileBytes = std::move(fileBytes);
  return true;
}

bool OpenCelFrames(ViewerState& v, std::vector<uint8_t> fileBytes, still::CelFrameList list,
                   std::vector<uint32_t> clockTicks) {
  // Closing comes before the size test, so a refused list still drops the cels held earlier.
  CloseCelFrames(v);
  if (list.frames.size() < 2) return false;
  CelPlaybackState& c = v.cels;
  c.list = std::move(list);
  c.fileBytes = std::move(fileBytes);
  c.clockTicks = std::move(clockTicks);
  return true;
}

int32_t ShowFirstCel(ViewerState& v, std::vector<uint8_t> fileBytes) {
  const still::CelFrameList list = still::FindCelFrames(fileBytes);
  if (list.frames.empty()) return still::kCelNoPdat;
  int32_t r = still::LoadCelFrame(v.picture, v.cel, fileBytes, list.frames.front());
  if (r == still::kCelRead) r = still::DecodeCelPixelsExtended(v.picture, v.cel);
  // Reached only after a successful decode; on failure the cels already held stay. A file with one
  // cel still returns success here, though nothing is kept for stepping.
  if (r == 0) OpenCelFrames(v, std::move(fileBytes));
  return r;
}

void CloseCelFrames(ViewerState& v) { v.cels = CelPlaybackState{}; }

bool CelFramesOpen(const ViewerState& v) { return v.cels.list.frames.size() > 1; }

int32_t StepCelFrame(ViewerState& v) {
  CelPlaybackState& c = v.cels;
  if (!CelFramesOpen(v)) return still::kCelNotCcb;
  // The index moves before loading, so after a cel that fails, the next step goes on to the one
  // behind it.
  c.index = (c.index + 1) % c.list.frames.size();
  still::FreePicture(v.picture, v.cel);
  const int32_t r = still::LoadCelFrame(v.picture, v.cel, c.fileBytes, c.list.frames[c.index]);
  if (r != still::kCelRead) return r;
  return still::DecodeCelPixelsExtended(v.picture, v.cel);
}

void PlayCelFrames(ViewerState& v) {
  if (!CelFramesOpen(v)) return;
  v.cels.playing = true;
  v.cels.tickCarry = 0;
  // The cel on screen gets its full time again, with the carry cleared first because ShownCelTicks
  // reads it.
  v.cels.ticksLeft = ShownCelTicks(v.cels);
}

void StopCelFrames(ViewerState& v) { v.cels.playing = false; }

bool CelPlaybackTick(ViewerState& v) {
  CelPlaybackState& c = v.cels;
  if (!c.playing || !CelFramesOpen(v)) return false;
  if (--c.ticksLeft > 0) return false;
  // Played from the last cel, the film starts again at the first; it stops on reaching the last.
  StepCelFrame(v);
  // Must follow the step, since the time is looked up by the new index.
  c.ticksLeft = ShownCelTicks(c);
  if (c.index + 1 == c.list.frames.size()) c.playing = false;
  return true;
}

bool StepCelFrameInto(ViewerState& v, ScreenBitmap& shownBitmap) {
  // On failure the bitmap keeps its old picture, although the index may have moved on.
  if (StepCelFrame(v) != 0) return false;
  CopyShownPicture(v.picture, shownBitmap);
  return true;
}

bool CelPlaybackTickInto(ViewerState& v, ScreenBitmap& shownBitmap) {
  if (!CelPlaybackTick(v)) return false;
  CopyShownPicture(v.picture, shownBitmap);
  return true;
}

}  // namespace qm::viewer
