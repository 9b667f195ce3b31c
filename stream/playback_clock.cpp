/*
 * Turns uneven timer calls into whole 10 ms periods, with the last call's time and the leftover
 * kept in StreamState.
 */
#include "stream/playback_clock.h"

#include <algorithm>

namespace qm::stream {

int32_t PlaybackTicksElapsed(StreamState& s) {
  if (!s.ClockTimed) return 1;
  using Clock = std::chrono::steady_clock;
  constexpr Clock::duration kTick = std::chrono::milliseconds(10);
  const Clock::time_point now = Clock::now();
  const bool first = s.LastTimerTick == Clock::time_point{};
  const Clock::duration passed = first ? kTick : now - s.LastTimerTick + s.TimerCarry;
  s.LastTimerTick = now;
  const auto ticks = passed / kTick;
  if (ticks > kMaxTicksPerTimerTick) {
    s.TimerCarry = {};
    return kMaxTicksPerTimerTick;
  }
  // With no earlier carry, 27 ms gives 2 ticks and leaves 7 ms for the next call.
  s.TimerCarry = passed - ticks * kTick;
  return static_cast<int32_t>(ticks);
}

}  // namespace qm::stream
