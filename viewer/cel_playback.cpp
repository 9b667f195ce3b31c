#include "viewer/cel_playback.h"

#include <algorithm>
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
  return static_cast<int32_t>(
      std::max<int64_t>(1, std::min<int64_t>((ms + kCelTickMs - 1) / kCelTickMs, INT32_MAX)));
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
  c.list = still::FindCelFrames(fileBytes);
  if (c.list.frames.size() < 2) {
    CloseCelFrames(v);
    return false;
  }
  c.fileBytes = std::move(fileBytes);
  return true;
}

int32_t ShowFirstCel(ViewerState& v, std::vector<uint8_t> fileBytes) {
  const still::CelFrameList list = still::FindCelFrames(fileBytes);
  if (list.frames.empty()) return still::kCelNoPdat;
  int32_t r = still::LoadCelFrame(v.picture, v.cel, fileBytes, list.frames.front());
  if (r == still::kCelRead) r = still::DecodeCelPixelsExtended(v.picture, v.cel);
  if (r == 0) OpenCelFrames(v, std::move(fileBytes));
  return r;
}

void CloseCelFrames(ViewerState& v) { v.cels = CelPlaybackState{}; }

bool CelFramesOpen(const ViewerState& v) { return v.cels.list.frames.size() > 1; }

int32_t StepCelFrame(ViewerState& v) {
  CelPlaybackState& c = v.cels;
  if (!CelFramesOpen(v)) return still::kCelNotCcb;
  c.index = (c.index + 1) % c.list.frames.size();
  still::FreePicture(v.picture, v.cel);
  const int32_t r = still::LoadCelFrame(v.picture, v.cel, c.fileBytes, c.list.frames[c.index]);
  if (r != still::kCelRead) return r;
  return still::DecodeCelPixelsExtended(v.picture, v.cel);
}

void PlayCelFrames(ViewerState& v) {
  if (!CelFramesOpen(v)) return;
  v.cels.playing = true;
  v.cels.ticksLeft = CelFrameTicks(v.cels.list);
}

void StopCelFrames(ViewerState& v) { v.cels.playing = false; }

bool CelPlaybackTick(ViewerState& v) {
  CelPlaybackState& c = v.cels;
  if (!c.playing || !CelFramesOpen(v)) return false;
  if (--c.ticksLeft > 0) return false;
  // Played from the last cel, the film starts again at the first; it stops on reaching the last.
  StepCelFrame(v);
  c.ticksLeft = CelFrameTicks(c.list);
  if (c.index + 1 == c.list.frames.size()) c.playing = false;
  return true;
}

bool StepCelFrameInto(ViewerState& v, ScreenBitmap& image1) {
  if (StepCelFrame(v) != 0) return false;
  CopyShownPicture(v.picture, image1);
  return true;
}

bool CelPlaybackTickInto(ViewerState& v, ScreenBitmap& image1) {
  if (!CelPlaybackTick(v)) return false;
  CopyShownPicture(v.picture, image1);
  return true;
}

}  // namespace qm::viewer
