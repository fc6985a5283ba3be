// The table generators beside what they serve: a ripple and a perspective
// tilt of a 51 x 39 point grid beside the mesh-warp row drawing that grid
// over 800 x 600, a sine over a 600-row raster table beside the raster row
// drawing it, each timed in the same run (ratio_to_row: generator / row);
// and the polar axis map of 800 x 600 beside a bare loop of the same square
// roots and arc tangents (ratio_to_bare).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <vector>

#include "bench_surfaces.h"
#include "gfx/blit/blit.h"
#include "gfx/blit/workbuf.h"
#include "gfx/surface.h"
#include "gfx/tables.h"
#include "script/cobj.h"

namespace {

constexpr int kW = 800, kH = 600;
enum { DST = 1, SRC = 2, GRID_SLOT = 1, TABLE_SLOT = 2, MAP_SLOT = 3 };
const int32_t kZero[4] = {0, 0, 0, 0};

using Clock = std::chrono::steady_clock;
double Since(Clock::time_point t0) { return std::chrono::duration<double>(Clock::now() - t0).count(); }

struct Setup {
  CObj obj;
  Setup() {
    DXGLcreateSurfNo(DST, kW, kH, SURF_HEAP);
    DXGLcreateSurfNo(SRC, kW, kH, SURF_HEAP);
    BenchFillRandom(DST, 1);
    BenchFillRandom(SRC, 2);
    PDiv16AllocBuf(GRID_SLOT, 51, 39);
    WBUFalloc(TABLE_SLOT, 6 * kH);
    const int32_t selectOne[5] = {1, 1, 0, 0, 0};
    RstExAutoFill(TABLE_SLOT, 0x100000, 0, kH, selectOne);
    obj = BenchBlendObject(kW, kH);
  }
};
Setup& TheSetup() {
  static Setup s;
  return s;
}

// Times gen() and the row fn drawing with values, one after the other.
template <typename Gen>
void BesideRow(benchmark::State& state, Gen gen, BlitFn fn, const int32_t* values) {
  Setup& s = TheSetup();
  BLTdrawObject = &s.obj;
  const SurfRect clip{0, 0, kW, kH};
  double genSeconds = 0, rowSeconds = 0;
  for (auto _ : state) {
    const Clock::time_point t0 = Clock::now();
    gen();
    genSeconds += Since(t0);
    const Clock::time_point t1 = Clock::now();
    SurfRect d{0, 0, kW, kH}, r{0, 0, kW, kH};
    benchmark::DoNotOptimize(
        fn(DST, &d, &clip, nullptr, SRC, &r, &clip, nullptr, 0, 0, 0, values, kZero, 0, 0xFFFFFF));
    rowSeconds += Since(t1);
  }
  BLTdrawObject = nullptr;
  state.counters["ratio_to_row"] = rowSeconds > 0 ? genSeconds / rowSeconds : 0;
  state.counters["generator_us"] = genSeconds / static_cast<double>(state.iterations()) * 1e6;
}

const int32_t kWarpValues[18] = {GRID_SLOT, 0, 0, 50, 37, 0, 0};
const int32_t kRangeValues[18] = {TABLE_SLOT, 0, 0, 5, 1, 1};

void BM_RippleBesideWarp(benchmark::State& state) {
  int32_t phase = 0;
  BesideRow(
      state,
      [&phase] {
        const int32_t op[12] = {400, 300, phase += 2048, 6, 32, 0, 0, -1};
        PDiv16AutoFill(GRID_SLOT, 16, op);
      },
      BLTwarp, kWarpValues);
}

void BM_TiltBesideWarp(benchmark::State& state) {
  int32_t beta = 0;
  BesideRow(
      state,
      [&beta] {
        const int32_t op[12] = {400, 300, 0, 900, 0, 0, 0, 65536, 65536, 0, beta = (beta + 64) % 4096, 0};
        PDiv16AutoFill(GRID_SLOT, 128, op);
      },
      BLTwarp, kWarpValues);
}

void BM_RasterSineBesideRange(benchmark::State& state) {
  int32_t phase = 0;
  BesideRow(
      state,
      [&phase] {
        const int32_t clear[5] = {};
        const int32_t p[5] = {4, phase += 1200, 1024, 0, 0};
        RstExAutoFill(TABLE_SLOT, 0xFF, 0, kH, clear);
        RstExAutoFill(TABLE_SLOT, 0x22, 0, kH, p);
      },
      BLTrange, kRangeValues);
}

void BM_AxisPolarBesideBareLoop(benchmark::State& state) {
  std::vector<int32_t> bare(static_cast<size_t>(kW) * kH * 2);
  double mapSeconds = 0, bareSeconds = 0;
  for (auto _ : state) {
    const Clock::time_point t0 = Clock::now();
    AxisMapRun(0, MAP_SLOT, kW, kH, 512, 256);
    mapSeconds += Since(t0);
    const Clock::time_point t1 = Clock::now();
    int32_t* out = bare.data();
    for (int y = 0; y < kH; ++y) {
      const double py = y - kH / 2;
      for (int x = 0; x < kW; ++x) {
        const double px = x - kW / 2;
        *out++ = static_cast<int32_t>(std::sqrt(px * px + py * py));
        *out++ = static_cast<int32_t>(std::atan2(py, px) * 32768.0 / M_PI);
      }
    }
    benchmark::DoNotOptimize(bare.data());
    benchmark::ClobberMemory();
    bareSeconds += Since(t1);
  }
  state.counters["ratio_to_bare"] = bareSeconds > 0 ? mapSeconds / bareSeconds : 0;
  state.SetItemsProcessed(state.iterations() * kW * kH);
}

BENCHMARK(BM_RippleBesideWarp);
BENCHMARK(BM_TiltBesideWarp);
BENCHMARK(BM_RasterSineBesideRange);
BENCHMARK(BM_AxisPolarBesideBareLoop);

}  // namespace
