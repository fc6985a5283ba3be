// The state block's capture and restore. Counters:
//   Capture: time of a full capture (80 saved objects, 80 registered
//     surfaces of 4 layers, a full history, no thumbnail) over a memcpy of
//     the 226,804 bytes of a block, timed in the same run;
//   CaptureThumbnail: the page thumbnail alone (120 x 90 from 800 x 600);
//   Restore: a restore of 20 cached pictures and 40 object tasks.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <vector>

#include "adv/filereg.h"
#include "adv/reglists.h"
#include "adv/statehooks.h"
#include "adv/stateblock.h"
#include "gfx/blit/snap.h"
#include "gfx/imgcache.h"
#include "gfx/imgload.h"
#include "gfx/regsurf.h"
#include "gfx/surface.h"
#include "script/slot.h"
#include "script/vm.h"
#include "support/fs_fixtures.h"
#include "support/pic_bmp.h"
#include "support/trx_builder.h"

namespace {

// A full history of the page flow, copied as the page flow's hook does.
uint32_t gHistKeys[STATE_HISTORY];
uint8_t gHistOpts[STATE_HISTORY];
void HistoryCopy(StateBlock* b) {
  std::memcpy(b->histKey, gHistKeys, sizeof gHistKeys);
  std::memcpy(b->histOpt, gHistOpts, sizeof gHistOpts);
  b->histCount = STATE_HISTORY;
}

std::vector<uint8_t> Script(int cells) {
  TrxBuilder b;
  b.Label("start");
  for (int i = 0; i < cells; ++i) b.Cmd(";", 0);
  return b.Bytes();
}

struct Game {
  FsProgramFolder dir;
  int32_t objSlot = 0;
  Game() {
    IMGsetFileKeyHook(IFileKeyOfPath);
    DXGLinitCache(0, 0, 64 << 20, 0, 64 << 20);
    PicBmpDesc desc{200, 150, 24, {}, std::vector<uint8_t>(200 * 150 * 3, 0x5A)};
    const std::vector<uint8_t> pic = PicBmpEncode(desc);
    char name[64];
    for (int i = 0; i < 20; ++i) {
      std::snprintf(name, sizeof name, "Graph/p%02d.bmp", i);
      dir.Write(name, pic);
      std::snprintf(name, sizeof name, "Graph\\p%02d.bmp", i);
      IFileAdd(100 + i, name);
    }
    const std::vector<uint8_t> sys = Script(40), obj = Script(64);
    const int32_t sysSlot = ScrLoadImage(-1, "sys.trs", sys.data(), sys.size());
    objSlot = ScrLoadImage(-1, "walker.trs", obj.data(), obj.size());
    CObj* s = CObjAlloc(COBJ_SYSTEM);
    s->taskSlot = sysSlot;
    s->taskPC = 8 * 4;
    CObjSetTaskName(s, "sys");
    for (uint32_t i = 0; i < STATE_HISTORY; ++i) gHistKeys[i] = i + 1;
    StateHooks.historyCapture = HistoryCopy;
    DXGLcreateSurfNo(900, 800, 600, SURF_HEAP);
  }

  // 80 registered surfaces of four layers each, 80 saved objects with tasks.
  void FullState() {
    const uint32_t words[REGSURF_LAYER_WORDS] = {64, 64, 0, 0xFFFFFF, 0, 0};
    for (int i = 0; i < REGSURF_ENTRIES; ++i) {
      const int idx = RegSurfSet(100 + i);
      for (int l = 0; l < REGSURF_LAYERS; ++l) RegSurfAddLayer(idx, 101, words);
    }
    for (int i = 0; i < STATE_OBJECTS; ++i) Walker(200 + i, 8 * (i % 64));
  }

  // 20 registered pictures (loaded once, so cached) and 40 objects with tasks.
  void RestoreState() {
    RegSurfReset(-1);
    StateListReset(&SavedObjList, -1);
    for (int i = 0; i < 20; ++i) {
      RegSurfSet(100 + i);
      char name[16];
      std::snprintf(name, sizeof name, "p%02d", i);
      DXGLloadSurf(100 + i, name, 0, 256);
    }
    for (int i = 0; i < 40; ++i) Walker(200 + i, 8 * i);
  }

  void Walker(int32_t n, uint32_t pc) {
    CObjAlloc(n);
    StateListSet(&SavedObjList, n);
    const int32_t keep = VM.curSlot;
    VM.curSlot = objSlot;
    CTaskStart(n, "walker", ScrSlotCodeAt(objSlot, pc));
    VM.curSlot = keep;
  }
};

Game& TheGame() {
  static Game g;
  return g;
}

template <typename F>
double Seconds(F f) {
  const auto t0 = std::chrono::steady_clock::now();
  f();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

void BM_Capture(benchmark::State& state) {
  Game& g = TheGame();
  g.FullState();
  CaptureSurface = -1;
  static StateBlock copy;
  double ours = 0, yard = 0;
  for (auto _ : state) {
    const double t = Seconds([] { StateCapture(0); });
    ours += t;
    yard += Seconds([] {
      std::memcpy(&copy, &GameState, sizeof copy);
      benchmark::DoNotOptimize(&copy);
    });
    state.SetIterationTime(t);
  }
  state.counters["ratio_to_memcpy"] = ours / yard;
}
BENCHMARK(BM_Capture)->UseManualTime();

void BM_CaptureThumbnail(benchmark::State& state) {
  TheGame();
  for (auto _ : state) {
    SNAPthumbnail(SaveThumb, 900, SNAP_THUMB_W, SNAP_THUMB_H, 2, 2);
    benchmark::DoNotOptimize(SaveThumb);
  }
}
BENCHMARK(BM_CaptureThumbnail);

void BM_Restore(benchmark::State& state) {
  Game& g = TheGame();
  g.RestoreState();
  CaptureSurface = -1;
  StateCapture(0);
  static StateBlock saved;
  saved = GameState;
  int ok = 1;
  for (auto _ : state) ok &= StateRestore(&saved);
  state.counters["restored"] = ok;
}
BENCHMARK(BM_Restore);

}  // namespace
