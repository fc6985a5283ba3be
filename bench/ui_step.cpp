// One user-interface step over 8 menu contexts of 64 items, each item with
// a hit surface, 32 bindings and animation frames, beside the same step's
// hit tests (the CHitPixel calls with their surface swaps) timed alone. The
// mouse is over one item of each context, and the hit tests find it on both
// sides through the hit surface's cell. Two inputs: decide pressed, which
// every item's binding takes (the costliest step), and no input at all (the
// usual step).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>

#include "adv/adv.h"
#include "adv/menu.h"
#include "gfx/cmd_fx.h"
#include "gfx/surface.h"
#include "script/cobj.h"

namespace {
constexpr int kContexts = 8;
constexpr int kPicture = 60, kHit = 61;

// A 64x32 picture of one colour with a cell table of one whole-picture cell,
// as a menu's pictures have, so the step's and the hit tests' cell
// applications do their work.
void Fill(int n, uint32_t argb) {
  DXGLcreateSurfNo(n, 64, 32, SURF_HEAP);
  SurfRec* s = DXGLsurf(n);
  uint8_t* p = DXGLlockSurf(s, 1);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 64; ++x) std::memcpy(p + y * s->pitch + x * 4, &argb, 4);
  DXGLlockSurf(s, 0);
  CellRect cell{};
  cell.width = 64;
  cell.height = 32;
  DXGLsetCells(n, &cell, 1, 1);
}

void Build(uint32_t pressed) {
  std::memset(MenuContext, 0, sizeof MenuContext);
  Fill(kPicture, 0xFF204060);
  Fill(kHit, 0xFF000001);
  for (int m = 0; m < kContexts; ++m) {
    int32_t* h = MenuHeader(m);
    h[MH_FLAGS] = 0x1000003;
    for (int k = 0; k < MENU_ITEMS; ++k) {
      const int32_t obj = 1 + m * MENU_ITEMS + k;
      CObj* o = CObjAlloc(obj);
      o->source = kPicture;
      o->x = (k % 8) * 100;
      o->y = (k / 8) * 75;
      o->srcW = 64;
      o->srcH = 32;
      int32_t* it = MenuItem(m, k);
      it[MI_KIND] = 2;
      it[MI_FLAGS] = 0x1000103;
      it[MI_OBJECT] = obj;
      it[MI_HITSURF] = kHit;
      it[MI_FRAMESURF] = kPicture;
      for (int row = 0; row < 8; ++row)
        for (int f = 0; f < 8; ++f) it[MI_FRAMES + row * 32 + f * 4 + 2] = 4;  // cell 0, 4 steps each
      for (int b = 0; b < 32; ++b) it[MI_BINDINGS + 4 * b] = 0x1000000 | 0x0F;
    }
  }
  ActionState.mouseX = 330;
  ActionState.mouseY = 160;
  ActionState.pressed = pressed;
}

// The hit tests of the step alone; the number of items hit.
int HitTests() {
  int hits = 0;
  for (int m = 0; m < kContexts; ++m)
    for (int k = 0; k < MENU_ITEMS; ++k) {
      const int32_t* it = MenuItem(m, k);
      CObj* o = CObjGet(it[MI_OBJECT]);
      const CObj saved = *o;
      o->source = it[MI_HITSURF];
      DXGLapplyCell(it[MI_OBJECT], it[MI_HITCELL], it[MI_HITSURF]);
      o->colourKey = 0;
      hits += CHitPixel(it[MI_OBJECT]) != 0;
      *o = saved;
    }
  return hits;
}

// Items hit in the last step.
int StepHits() {
  int hits = 0;
  for (int m = 0; m < kContexts; ++m)
    for (int k = 0; k < MENU_ITEMS; ++k) hits += MenuItem(m, k)[MI_HIT] != 0;
  return hits;
}

void BM_UIframeStepOf8ContextsOf64Items(benchmark::State& state) {
  Build(static_cast<uint32_t>(state.range(0)));
  UIframeStep();
  // A bench whose hit tests miss would time tests that stop at once.
  if (StepHits() != kContexts || HitTests() != kContexts) {
    state.SkipWithError("the hit tests do not find the item under the mouse");
    return;
  }
  double stepSeconds = 0, hitSeconds = 0;
  int64_t steps = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    UIframeStep();
    benchmark::ClobberMemory();
    const auto t1 = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(HitTests());
    const auto t2 = std::chrono::steady_clock::now();
    stepSeconds += std::chrono::duration<double>(t1 - t0).count();
    hitSeconds += std::chrono::duration<double>(t2 - t1).count();
    ++steps;
  }
  state.counters["ms_per_step"] = steps ? stepSeconds * 1000 / static_cast<double>(steps) : 0;
  state.counters["ratio_to_hit_tests"] = hitSeconds > 0 ? stepSeconds / hitSeconds : 0;
}
BENCHMARK(BM_UIframeStepOf8ContextsOf64Items)
    ->ArgName("pressed")
    ->Arg(0x10)  // decide pressed: every item runs that binding
    ->Arg(0)
    ->Unit(benchmark::kMicrosecond);
}  // namespace
