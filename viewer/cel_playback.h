#pragma once
// Stepping and playing the cels of a multi-cel file (ANIM, or several PDAT chunks) with the same
// buttons and timer as a stream's frames: ">" shows the next cel (after the last, the first
// again), "->" plays them at the file's own rate and stops on the last, "X" stops. Only with
// Extended reading; the first cel is the one the cascade shows on selection.

#include <cstdint>
#include <string>
#include <vector>

#include "still/cel_frames.h"
#include "viewer/screen_bitmap.h"

namespace qm::viewer {

struct ViewerState;

struct CelPlaybackState {
  std::vector<uint8_t> fileBytes;  // the file whose cels are stepped, read once
  still::CelFrameList list;
  size_t index = 0;  // the cel shown
  bool playing = false;
  int32_t ticksLeft = 0;  // timer ticks until the next cel
  // Cels of a streamed animation (SANM): the stream-clock ticks each shows, one per cel, and
  // the part of a timer tick the cels shown so far have left over. Empty: the file's rate.
  std::vector<uint32_t> clockTicks;
  double tickCarry = 0;
};

// The timer's tick: 10 ms, as for streams.
inline constexpr int32_t kCelTickMs = 10;

// Ticks a cel stays on screen: the file's rate in 1/60 s, 4/60 s when it gives none.
int32_t CelFrameTicks(const still::CelFrameList& list);
// Ticks the shown cel stays: its stream-clock ticks when the cels have them (the rounding
// carried to the next cel, so 8 ticks of 1/240 s alternate 3 and 4 timer ticks), else as above.
int32_t ShownCelTicks(CelPlaybackState& c);

// Keeps the file's cels for stepping when it holds more than one; true then.
bool OpenCelFrames(ViewerState& v, const std::string& path);
bool OpenCelFrames(ViewerState& v, std::vector<uint8_t> fileBytes);
// The same with the cels already found, each timed by the stream clock (`clockTicks`, one per
// cel), as a streamed animation gives them.
bool OpenCelFrames(ViewerState& v, std::vector<uint8_t> fileBytes, still::CelFrameList list,
                   std::vector<uint32_t> clockTicks);

// The extended cel reader: the first cel of a file the plain cel reader refuses (an ANIM or
// OFST chunk first, a "3DO " wrapper) decoded into v.picture, and its cels kept for stepping.
// The cel reader's or decoder's result code; kCelNoPdat when the file holds no cel.
int32_t ShowFirstCel(ViewerState& v, std::vector<uint8_t> fileBytes);
void CloseCelFrames(ViewerState& v);
bool CelFramesOpen(const ViewerState& v);

// Decodes the next cel into v.picture (the cel state carries, as from file to file): the cel
// reader's or decoder's result code, 0 when shown.
int32_t StepCelFrame(ViewerState& v);

void PlayCelFrames(ViewerState& v);
void StopCelFrames(ViewerState& v);

// One timer tick while playing: true when a new cel was decoded into v.picture.
bool CelPlaybackTick(ViewerState& v);

// The window's ">" and timer tick: the same, with the cel copied into the picture area's bitmap
// as a selected cel is; true when the bitmap changed.
bool StepCelFrameInto(ViewerState& v, ScreenBitmap& shownBitmap);
bool CelPlaybackTickInto(ViewerState& v, ScreenBitmap& shownBitmap);

}  // namespace qm::viewer
