// The colour fill and wave rows over an 800x600 destination, beside a plain
// 1:1 copy of the same area through row 0 as the yardstick.
#include <benchmark/benchmark.h>

#include <cstring>
#include <random>

#include "gfx/blit/blit.h"
#include "gfx/surface.h"
#include "script/cobj.h"

namespace {

constexpr int kW = 800, kH = 600;
const int32_t kZero[4] = {0, 0, 0, 0};

struct Setup {
  Setup() {
    // One generator runs on through both surfaces, so source and destination hold different
    // pixels, the same in each run.
    std::mt19937 rng(5);
    for (int n = 1; n <= 2; ++n) {
      DXGLcreateSurfNo(n, kW, kH, SURF_HEAP);
      SurfRec* s = SurfTable[n];
      for (int y = 0; y < kH; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(s->pixels + static_cast<size_t>(y) * s->pitch);
        for (int x = 0; x < kW; ++x) row[x] = rng();
      }
    }
  }
};

void Run(benchmark::State& state, int32_t row, int32_t mode, const int32_t v[6]) {
  static Setup setup;
  // Alpha is 128 for each case; the row, the mode and the values are what differ.
  CObj o;
  std::memset(&o, 0, sizeof o);
  o.drawMode = 0x10003;
  o.tone = 255;
  o.alpha = 128;
  o.alphaMode = mode;
  BLTdrawObject = &o;
  // Widens the six values to the 18 passed to the row; the other twelve are zero.
  int32_t vals[18] = {v[0], v[1], v[2], v[3], v[4], v[5]};
  SurfRect clip{0, 0, kW, kH};
  for (auto _ : state) {
    SurfRect d{0, 0, 0, 0}, s{0, 0, kW, kH};
    benchmark::DoNotOptimize(BLTcall(row, 1, &d, &clip, nullptr, 2, &s, nullptr, nullptr, 0, vals, kZero, 0xFFFFFF));
  }
  BLTdrawObject = nullptr;
  // Items are output pixels, 480000 per iteration.
  state.SetItemsProcessed(state.iterations() * kW * kH);
}

// The cast is needed because 0xC0804020 is above the int32_t maximum. The other five values are
// zero.
const int32_t kFill[6] = {static_cast<int32_t>(0xC0804020u)};
const int32_t kWave[6] = {12, 0, 700, 6, 4000, 900};

// The yardstick: row 0 on the same surfaces, through the same loop.
void BM_Copy(benchmark::State& s) { Run(s, 0, 0, kFill); }
void BM_FillBlend(benchmark::State& s) { Run(s, 32, 1, kFill); }
void BM_FillAdd(benchmark::State& s) { Run(s, 32, 2, kFill); }
void BM_WaveBlend(benchmark::State& s) { Run(s, 33, 1, kWave); }

}  // namespace

BENCHMARK(BM_Copy);
BENCHMARK(BM_FillBlend);
BENCHMARK(BM_FillAdd);
BENCHMARK(BM_WaveBlend);
