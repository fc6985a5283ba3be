// One chip update of 1500 live sprite members (a fountain over every display
// object), beside a bare loop doing the same projections: two 4 x 4 float
// transforms and perspective divides per member.
#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "gfx/chips.h"
#include "gfx/view3d.h"
#include "script/cobj.h"
#include "script/random.h"

namespace {

constexpr int kMembers = 1500;

int32_t MakeFountain() {
  CHIPfree(0);  // the benchmark runs more than once
  RndState = 1;
  const int32_t l = CHIPmakePreset(0, 0, 1, kMembers, 0, 20 * 65536);
  ChipRec* r = CHIPget(l);
  r->spawnCount = kMembers;  // one update fills every object
  for (int k = 0; k < 6; ++k) r->worldBox[k] = k % 2 ? (1 << 30) : -(1 << 30);  // nobody dies
  r->pos[2] = -20 * 256;
  CHIPupdateAll();
  return l;
}

// The yardstick: v x A and u x B, each divided by its w.
float BareProjections(const std::vector<float>& in, const Mat4 a, const Mat4 b, std::vector<float>& out) {
  float sum = 0;
  for (int i = 0; i < kMembers; ++i) {
    const float* v = &in[static_cast<size_t>(i) * 4];
    float r[4], s[4];
    for (int c = 0; c < 4; ++c) r[c] = v[0] * a[0][c] + v[1] * a[1][c] + v[2] * a[2][c] + v[3] * a[3][c];
    const float u[4] = {1.0f, 0, r[2], 0};
    for (int c = 0; c < 4; ++c) s[c] = u[0] * b[0][c] + u[1] * b[1][c] + u[2] * b[2][c] + u[3] * b[3][c];
    out[static_cast<size_t>(i) * 4] = r[0] / r[3];
    out[static_cast<size_t>(i) * 4 + 1] = r[1] / r[3];
    out[static_cast<size_t>(i) * 4 + 2] = r[2] / r[3];
    out[static_cast<size_t>(i) * 4 + 3] = s[0] / s[3];
    sum += out[static_cast<size_t>(i) * 4];
  }
  return sum;
}

void BM_ChipUpdateOf1500Members(benchmark::State& state) {
  MakeFountain();
  std::vector<float> in(kMembers * 4), out(kMembers * 4);
  for (int i = 0; i < kMembers; ++i) {
    in[i * 4] = static_cast<float>(i % 37) - 18;
    in[i * 4 + 1] = static_cast<float>(i % 11) - 5;
    in[i * 4 + 2] = static_cast<float>(i % 23) + 4;
    in[i * 4 + 3] = 1;
  }
  double chipSeconds = 0, bareSeconds = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(CHIPupdateAll());
    const auto t1 = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(BareProjections(in, DXGLviewParams.view, DXGLviewParams.projection, out));
    benchmark::ClobberMemory();
    const auto t2 = std::chrono::steady_clock::now();
    chipSeconds += std::chrono::duration<double>(t1 - t0).count();
    bareSeconds += std::chrono::duration<double>(t2 - t1).count();
  }
  state.counters["members"] = ChipTable.activeChips - 1;
  state.counters["ratio_to_bare"] = bareSeconds > 0 ? chipSeconds / bareSeconds : 0;
}
BENCHMARK(BM_ChipUpdateOf1500Members)->Unit(benchmark::kMicrosecond);

}  // namespace
