// The mask rows and the rule-mapped scatter row on 800x600 surfaces, beside
// the 1:1 blitter's blend of the same size and a memcpy of the frame (timed
// after each call, printed as a ratio) as their yardsticks.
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
// SLOT and DST are both 1 but don't clash: SLOT indexes WorkBufTable, the others SurfTable.
enum { DST = 1, SRC = 2, MASK = 3, SLOT = 1 };
const int32_t kZero[4] = {0, 0, 0, 0};

struct Setup {
  Setup() {
    for (int n : {DST, SRC, MASK}) {
      DXGLcreateSurfNo(n, kW, kH, SURF_HEAP);
      BenchFillRandom(n, static_cast<uint32_t>(n));
    }
    // A spray table of 2^9 entries: weights and small displacements.
    WBUFalloc(SLOT, 8 << 9);
    // Each entry takes 8 bytes: a random weight in byte 3, then the displacements at bytes 4 and
    // 6. The 512 entries fill the 4096 bytes allocated above.
    std::mt19937 rng(9);
    for (int i = 0; i < 1 << 9; ++i) {
      uint8_t* p = WorkBufTable[SLOT].data + i * 8;
      p[3] = static_cast<uint8_t>(rng());
      // A remainder of 0..8 less 4 gives -4..4.
      const int16_t dx = static_cast<int16_t>(rng() % 9) - 4, dy = static_cast<int16_t>(rng() % 9) - 4;
      std::memcpy(p + 4, &dx, 2);
      std::memcpy(p + 6, &dy, 2);
    }
  }
};

// The values pointer goes to the row unchanged and may be null, as in the generic case. MASK is
// passed in each case, whichever row runs.
void Run(benchmark::State& state, int32_t row, int32_t mode, uint32_t drawMode, const int32_t* values,
         int32_t tone = 255) {
  static Setup setup;
  CObj o;
  std::memset(&o, 0, sizeof o);
  o.drawMode = drawMode;
  o.tone = tone;
  o.alpha = 160;
  o.alphaMode = mode;
  BLTdrawObject = &o;
  SurfRect clip{0, 0, kW, kH};
  // A memcpy of the frame follows each call in the same run.
  double rowSeconds = 0, copySeconds = 0;
  for (auto _ : state) {
    SurfRect s{0, 0, kW, kH}, d{0, 0, 0, 0};
    const auto t0 = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(BLTcall(row, DST, &d, &clip, nullptr, SRC, &s, &clip, nullptr, MASK, values, kZero,
                                     0xFFFFFF));
    benchmark::ClobberMemory();
    const auto t1 = std::chrono::steady_clock::now();
    // Besides being the yardstick, this puts the source picture into DST, so from the second
    // iteration on each row call starts from the same destination pixels.
    std::memcpy(SurfTable[DST]->pixels, SurfTable[SRC]->pixels, static_cast<size_t>(kW) * kH * 4);
    benchmark::ClobberMemory();
    const auto t2 = std::chrono::steady_clock::now();
    rowSeconds += std::chrono::duration<double>(t1 - t0).count();
    copySeconds += std::chrono::duration<double>(t2 - t1).count();
  }
  state.counters["ratio_to_memcpy"] = copySeconds > 0 ? rowSeconds / copySeconds : 0;
  BLTdrawObject = nullptr;
  // Counts the row's output once, while the time behind the rate includes the memcpy too.
  state.SetBytesProcessed(state.iterations() * int64_t{kW} * kH * 4);
}

// The entries not listed are zero. kBand differs from kMask just in entries 4 to 6.
const int32_t kMask[18] = {0, 0, 1, 0, 0, 0, 0};
const int32_t kBand[18] = {0, 0, 1, 0, 64, 192, 256};
// The first value names the work buffer slot that Setup filled.
const int32_t kRule[18] = {SLOT, 3, 3, 3, 0, 0, 0};

void BM_Generic_Blend(benchmark::State& st) { Run(st, 4, 1, 0x10001, nullptr); }
void BM_TriBlend_Plain(benchmark::State& st) { Run(st, 34, 0, 0x10003, kMask); }
void BM_TriBlend_BlendSrcAlpha(benchmark::State& st) { Run(st, 34, 1, 0x10001, kMask); }
void BM_TriBlend2_Band(benchmark::State& st) { Run(st, 66, 0, 0x10003, kBand); }
void BM_RuleBlend_Blend(benchmark::State& st) { Run(st, 50, 1, 0x10001, kRule); }
// Differs from the case above by tone alone, 200 in place of 255, so the gap between the two is
// the cost of toning.
void BM_RuleBlend_BlendToned(benchmark::State& st) { Run(st, 50, 1, 0x10001, kRule, 200); }

}  // namespace

BENCHMARK(BM_Generic_Blend);
BENCHMARK(BM_TriBlend_Plain);
BENCHMARK(BM_TriBlend_BlendSrcAlpha);
BENCHMARK(BM_TriBlend2_Band);
BENCHMARK(BM_RuleBlend_Blend);
BENCHMARK(BM_RuleBlend_BlendToned);
