// The point-grid warp, raster-offset and horizontal smoothing rows drawing an
// 800x600 picture onto an 800x600 surface, beside a plain 1:1 copy of the
// same picture as the yardstick.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <random>

#include "gfx/blit/blit.h"
#include "gfx/blit/workbuf.h"
#include "bench_surfaces.h"
#include "gfx/surface.h"
#include "script/cobj.h"

namespace {

constexpr int kW = 800, kH = 600;
enum { DST = 1, SRC = 2, GRID_SLOT = 1, TABLE_SLOT = 2 };
const int32_t kZero[4] = {0, 0, 0, 0};

struct Setup {
  CObj obj;
  Setup() {
    DXGLcreateSurfNo(DST, kW, kH, SURF_HEAP);
    DXGLcreateSurfNo(SRC, kW, kH, SURF_HEAP);
    BenchFillRandom(DST, 1);
    BenchFillRandom(SRC, 2);
    // A 51 x 39 grid of gentle displacements and a table moving every row.
    const uint16_t gw = 51, gh = 39;
    WBUFalloc(GRID_SLOT, 4 + 4 * gw * gh);
    std::memcpy(WorkBufTable[GRID_SLOT].data, &gw, 2);
    std::memcpy(WorkBufTable[GRID_SLOT].data + 2, &gh, 2);
    std::mt19937 rng(3);
    for (int i = 0; i < gw * gh; ++i) {
      const int16_t p[2] = {static_cast<int16_t>(rng() % 9 - 4), static_cast<int16_t>(rng() % 9 - 4)};
      std::memcpy(WorkBufTable[GRID_SLOT].data + 4 + 4 * i, p, 4);
    }
    WBUFalloc(TABLE_SLOT, 6 * kH);
    for (int i = 0; i < kH; ++i) {
      const int16_t r[3] = {static_cast<int16_t>(i % 7 - 3), static_cast<int16_t>(i % 3), 1};
      std::memcpy(WorkBufTable[TABLE_SLOT].data + 6 * i, r, 6);
    }
    obj = BenchBlendObject(kW, kH);
  }
};
Setup& TheSetup() {
  static Setup s;
  return s;
}

// Each call is followed by a memcpy of the frame in the same run, reported
// as the ratio of the two.
void Run(benchmark::State& state, BlitFn fn, const int32_t* values) {
  Setup& s = TheSetup();
  BLTdrawObject = &s.obj;
  const SurfRect clip{0, 0, kW, kH};
  double rowSeconds = 0, copySeconds = 0;
  for (auto _ : state) {
    SurfRect d{0, 0, kW, kH}, r{0, 0, kW, kH};
    const auto t0 = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(
        fn(DST, &d, &clip, nullptr, SRC, &r, &clip, nullptr, 0, 0, 0, values, kZero, 0, 0xFFFFFF));
    benchmark::ClobberMemory();
    const auto t1 = std::chrono::steady_clock::now();
    std::memcpy(SurfTable[DST]->pixels, SurfTable[SRC]->pixels, static_cast<size_t>(kW) * kH * 4);
    benchmark::ClobberMemory();
    const auto t2 = std::chrono::steady_clock::now();
    rowSeconds += std::chrono::duration<double>(t1 - t0).count();
    copySeconds += std::chrono::duration<double>(t2 - t1).count();
  }
  BLTdrawObject = nullptr;
  state.SetItemsProcessed(state.iterations() * kW * kH);
  state.counters["ratio_to_memcpy"] = copySeconds > 0 ? rowSeconds / copySeconds : 0;
}

void BM_Generic(benchmark::State& state) { Run(state, BLTgeneric, nullptr); }
void BM_Warp(benchmark::State& state) {
  const int32_t v[18] = {GRID_SLOT, 0, 0, 50, 37, 0, 0};
  Run(state, BLTwarp, v);
}
void BM_Range(benchmark::State& state) {
  const int32_t v[18] = {TABLE_SLOT, 0, 0, 5, 1, 1};
  Run(state, BLTrange, v);
}
void BM_FilterOneWay(benchmark::State& state) {
  const int32_t v[18] = {0, 1500, 0};
  Run(state, BLTfilter, v);
}
void BM_FilterBothWays(benchmark::State& state) {
  const int32_t v[18] = {0, 1900, 2000};
  Run(state, BLTfilter, v);
}

BENCHMARK(BM_Generic);
BENCHMARK(BM_Warp);
BENCHMARK(BM_Range);
BENCHMARK(BM_FilterOneWay);
BENCHMARK(BM_FilterBothWays);

}  // namespace
