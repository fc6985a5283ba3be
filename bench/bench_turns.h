// Shared by the benchmarks that time the engine beside a yardstick in the
// same loop: the two sides take turns at going first, so neither always runs
// on the other's warm caches.
#pragma once
#include <benchmark/benchmark.h>

#include <chrono>

// Runs `ours` and `theirs` once per iteration, alternating which goes first,
// and returns the ratio of their total times (0 when the yardstick took none).
template <typename Ours, typename Theirs>
double BenchTakingTurns(benchmark::State& state, Ours ours, Theirs theirs) {
  using Clock = std::chrono::steady_clock;
  double oursSeconds = 0, theirsSeconds = 0;
  bool oursFirst = true;
  for (auto _ : state) {
    for (int side = 0; side < 2; ++side) {
      const auto t0 = Clock::now();
      const bool isOurs = (side == 0) == oursFirst;
      if (isOurs)
        ours();
      else
        theirs();
      (isOurs ? oursSeconds : theirsSeconds) += std::chrono::duration<double>(Clock::now() - t0).count();
    }
    oursFirst = !oursFirst;
  }
  return theirsSeconds > 0 ? oursSeconds / theirsSeconds : 0;
}
