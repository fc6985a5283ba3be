// One whole frame on the headless backend: a full-screen background and 32
// sprites of 128 x 128 with per-pixel alpha, some faded, some scaled, all
// redrawn every frame and presented. Reports milliseconds per frame and the
// share of it spent in the blit rows.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstring>

#include "gfx/blit/blit.h"
#include "gfx/display.h"
#include "gfx/drawobj.h"
#include "gfx/render.h"
#include "platform/window.h"
#include "script/cobj.h"
#include "shell/frame.h"
#include "shell/loop.h"

namespace {

constexpr int kSprites = 32;

void MakeScene() {
  static bool made = false;
  if (made) return;
  made = true;
  PLATwindowCreate("bench", 0);
  DXGLinit(800, 600, 32, 0x300);
  DXGLcreateSurfNo(10, 800, 600, SURF_HEAP);
  DXGLcreateSurfNo(11, 128, 128, SURF_HEAP);
  SurfRec* bg = SurfTable[10];
  SurfRec* sp = SurfTable[11];
  for (int y = 0; y < 600; ++y)
    for (int x = 0; x < 800; ++x) {
      const uint32_t v = 0xFF000000u | static_cast<uint32_t>(x % 256) << 16 | static_cast<uint32_t>(y % 256) << 8;
      std::memcpy(bg->pixels + y * bg->pitch + x * 4, &v, 4);
    }
  for (int y = 0; y < 128; ++y)
    for (int x = 0; x < 128; ++x) {
      const double d = std::hypot(x - 63.5, y - 63.5) / 63.5;
      const uint32_t a = d >= 1 ? 0 : static_cast<uint32_t>((1 - d * d) * 255);
      const uint32_t v = a << 24 | 0x3080E0u;
      std::memcpy(sp->pixels + y * sp->pitch + x * 4, &v, 4);
    }
  CObj* back = CObjAlloc(0);
  back->source = 10;
  back->srcW = 800;
  back->srcH = 600;
  back->shown = 1;
  for (int i = 1; i <= kSprites; ++i) {
    CObj* o = CObjAlloc(i);
    o->source = 11;
    o->srcW = o->srcH = 128;
    o->anchorX = o->anchorY = 64;
    o->x = 64 + (i * 97) % 672;
    o->y = 64 + (i * 61) % 472;
    o->order = i;
    o->shown = 1;
    o->drawMode &= ~2u;  // blend by the pictures' own alpha
    if (i % 4 == 1) o->alphaMode = 1, o->alpha = 96 + i;  // faded
    if (i % 4 == 2) o->scaleX = o->scaleY = 1.5f;         // scaled
    if (i % 8 == 3) o->scaleX = -0.75f;                   // mirrored and scaled
  }
  EngineActive = 1;
}

void BM_FrameOf32AlphaSprites(benchmark::State& state) {
  MakeScene();
  double frameSeconds = 0, blitSeconds = 0;
  DrawArgs args[kSprites + 1];
  for (auto _ : state) {
    FullRedraw = 1;
    const auto t0 = std::chrono::steady_clock::now();
    GameFrame(0);
    const auto t1 = std::chrono::steady_clock::now();
    // The same blits alone, with the arguments the renderer forms.
    for (int i = 0; i <= kSprites; ++i) RENobjectArgs(CObjGet(i), SURF_BACK, nullptr, &args[i]);
    const auto t2 = std::chrono::steady_clock::now();
    for (int i = 0; i <= kSprites; ++i) {
      DrawArgs& d = args[i];
      BLTdrawObject = CObjGet(i);
      BLTcall(d.row, SURF_BACK, &d.dst, &d.dstClip, d.dstWeights, CObjGet(i)->source, &d.src,
              d.hasSrcClip ? &d.srcClip : nullptr, d.srcWeights, d.extValue0, d.extValues, d.toneOffsets,
              CObjGet(i)->colourKey);
    }
    BLTdrawObject = nullptr;
    const auto t3 = std::chrono::steady_clock::now();
    frameSeconds += std::chrono::duration<double>(t1 - t0).count();
    blitSeconds += std::chrono::duration<double>(t3 - t2).count();
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["ms_per_frame"] = frameSeconds / n * 1000.0;
  state.counters["blit_share"] = frameSeconds > 0 ? blitSeconds / frameSeconds : 0;
}
BENCHMARK(BM_FrameOf32AlphaSprites)->Unit(benchmark::kMillisecond);

// The same scene with a 128 x 128 overlay (and its save-under) moving over
// it: only the overlay is erased, captured and drawn again, and the box
// around its old and new place is presented.
void BM_FrameWithOnlyAnOverlayMoving(benchmark::State& state) {
  MakeScene();
  DXGLcreateSurfNo(12, 128, 128, SURF_HEAP);
  CObj* ovl = CObjAlloc(100);
  *ovl = *CObjGet(1);
  ovl->overlayType = OVL_OVERLAY;
  ovl->order = 1000;
  CObj* save = CObjAlloc(101);
  save->source = 12;
  save->srcW = save->srcH = 128;
  save->anchorX = save->anchorY = 64;
  save->overlayType = OVL_SAVEUNDER;
  save->overlayLink = 100;
  FullRedraw = 1;
  GameFrame(0);
  GameFrame(0);
  int step = 0;
  for (auto _ : state) {
    ovl->x = 100 + (step * 7) % 600;
    ovl->y = 100 + (step * 3) % 400;
    ovl->changed = 1;
    ++step;
    GameFrame(0);
  }
  CObjFree(100);
  CObjFree(101);
}
BENCHMARK(BM_FrameWithOnlyAnOverlayMoving)->Unit(benchmark::kMicrosecond);

}  // namespace
