#pragma once
// How far the window's 10 ms playback timer has really moved. A timer tick can come late (a busy
// window, a loaded machine); counting each as 10 ms would play a film slower than its stream
// clock says.

#include <cstdint>

#include "stream/stream_state.h"

namespace qm::stream {

inline constexpr int32_t kMaxTicksPerTimerTick = 5;

// The timer ticks to count down for this tick: 1 in plain reading; for a stream timed by its clock
// (Extended reading), the whole 10 ms periods that passed since the previous tick, the rest
// carried over, and at most kMaxTicksPerTimerTick (a long stall or a pause does not skip ahead).
int32_t PlaybackTicksElapsed(StreamState& s);

}  // namespace qm::stream
