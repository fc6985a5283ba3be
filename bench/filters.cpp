// The colour filter and the box blurs on 800x600 pictures, each timed beside
// its yardstick in the same run; the counters give the ratios:
//   ColourMode0: speedup over the per-pixel evaluation of the formulas;
//   BlurBox8: speedup over a brute-force box mean at radius 8;
//   BlurBox64: time at radius 64 over the time at radius 1;
//   SatBuild: time of the summed-area build over a memcpy of its bytes.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <vector>

#include "bench_surfaces.h"
#include "blit/filter_ref.h"
#include "gfx/blit/blur.h"
#include "gfx/blit/colour.h"
#include "gfx/surface.h"

namespace {

constexpr int kW = 800, kH = 600;
constexpr int kPic = 1, kOut = 2, kSat = 3, kCopy = 4;

struct Setup {
  Setup() {
    DXGLcreateSurfNo(kPic, kW, kH, SURF_HEAP);
    DXGLcreateSurfNo(kOut, kW, kH, SURF_HEAP);
    DXGLcreateSurfNo(kSat, 4 * kW + 4, kH + 1, SURF_HEAP);
    DXGLcreateSurfNo(kCopy, 4 * kW + 4, kH + 1, SURF_HEAP);
    BenchFillRandom(kPic, 7);
    FILTblur(1, kSat, kPic, nullptr);
    FILTbuildRecip();
  }
};

std::vector<uint32_t> Pixels(int n) {
  const SurfRec* s = SurfTable[n];
  std::vector<uint32_t> out(static_cast<size_t>(s->width) * s->height);
  for (int y = 0; y < s->height; ++y) std::memcpy(&out[static_cast<size_t>(y) * s->width], s->pixels + static_cast<size_t>(y) * s->pitch, static_cast<size_t>(s->width) * 4);
  return out;
}

template <typename F>
double Seconds(F f) {
  const auto t0 = std::chrono::steady_clock::now();
  f();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// Reports the engine's time per iteration and the yardstick's time over it.
template <typename Ours, typename Yard>
void Beside(benchmark::State& state, const char* counter, bool invert, Ours ours, Yard yard) {
  static Setup setup;
  double oursTotal = 0, yardTotal = 0;
  for (auto _ : state) {
    const double t = Seconds(ours);
    oursTotal += t;
    yardTotal += Seconds(yard);
    state.SetIterationTime(t);
  }
  state.counters[counter] = invert ? oursTotal / yardTotal : yardTotal / oursTotal;
  state.SetItemsProcessed(state.iterations() * kW * kH);
}

const int32_t kCurves[FILT_CURVE_VALUES] = {128, 0, 64, 255, 60, 20, 200, 230, 0, 40, 90, 255};

void BM_ColourMode0(benchmark::State& state) {
  const std::vector<uint32_t> src = [] { static Setup s; return Pixels(kPic); }();
  std::vector<uint32_t> dst(src.size());
  Beside(state, "speedup", false, [] { FILTcolor(kOut, kPic, 200, 0, kCurves); },
         [&] {
           for (size_t i = 0; i < src.size(); ++i) dst[i] = filtref::Colour(src[i], 200, 0, kCurves);
           benchmark::DoNotOptimize(dst.data());
         });
}

void BM_BlurBox8(benchmark::State& state) {
  const std::vector<uint32_t> src = [] { static Setup s; return Pixels(kPic); }();
  std::vector<uint32_t> dst(src.size());
  const int32_t r[2] = {8, 8};
  Beside(state, "speedup", false, [&] { FILTblur(2, kOut, kSat, r); },
         [&] {
           for (int y = 0; y < kH; ++y)
             for (int x = 0; x < kW; ++x) dst[static_cast<size_t>(y) * kW + x] = filtref::BoxMean(src, kW, kH, x, y, 8, 8);
           benchmark::DoNotOptimize(dst.data());
         });
}

void BM_BlurBox64(benchmark::State& state) {
  const int32_t r64[2] = {64, 64}, r1[2] = {1, 1};
  Beside(state, "over_radius1", true, [&] { FILTblur(2, kOut, kSat, r64); }, [&] { FILTblur(2, kOut, kSat, r1); });
}

void BM_SatBuild(benchmark::State& state) {
  const SurfRec* s = SurfTable[kSat];
  Beside(state, "over_memcpy", true, [] { FILTblur(1, kSat, kPic, nullptr); },
         [&] {
           std::memcpy(SurfTable[kCopy]->pixels, s->pixels, static_cast<size_t>(s->size));
           benchmark::DoNotOptimize(SurfTable[kCopy]->pixels);
         });
}

}  // namespace

BENCHMARK(BM_ColourMode0)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BlurBox8)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_BlurBox64)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SatBuild)->UseManualTime()->Unit(benchmark::kMillisecond);
