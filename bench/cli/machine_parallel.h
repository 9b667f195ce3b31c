#pragma once
// How much two threads of plain arithmetic gain over one on this machine right now: on a shared
// or loaded machine no -j 2 ratio can exceed it, so the benchmarks print it beside theirs.

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <thread>

inline double MachineParallelRatio() {
  auto spin = [] {
    volatile uint64_t x = 0;
    for (uint64_t i = 0; i < 100'000'000; ++i) x = x + i;
  };
  auto seconds = [](auto&& f) {
    const auto t0 = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  };
  double best = 0;
  for (int round = 0; round < 3; ++round) {
    const double one = seconds(spin);
    const double two = seconds([&] {
      std::thread other(spin);
      spin();
      other.join();
    });
    best = std::max(best, 2 * one / two);
  }
  return best;
}
