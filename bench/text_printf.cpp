// Formatted text into a surface: a two-line status drawn by TxtPrintfA
// smoothed (at twice the size, reduced through the cell record) into an
// 800 x 600 surface, beside the same lines drawn by TxtOutA into a window
// surface of twice the size and reduced by BLThalf, in the same run.
#include <benchmark/benchmark.h>

#include "bench_fonts.h"
#include "bench_turns.h"

#include <chrono>

#include "gfx/blit/blit.h"
#include "gfx/surface.h"
#include "script/cobj.h"
#include "text/font.h"
#include "text/msgwin.h"
#include "text/printf.h"
#include "text/text.h"
#include "text/txtout.h"

namespace {

constexpr int kTarget = 61, kWindow = 62, kAreaW = 400, kAreaH = 60;
constexpr const char* kLine1 = "\x8D\x73 12 / 40";  // "行 12 / 40"
constexpr const char* kLine2 = "\x83\x7B\x83\x43\x83\x58 03_00012";

bool SetUp() {
  if (!BenchUseGothic24()) return false;
  ColourTables[0][1] = 0xFFFFFF;
  ColourTables[0][2] = 0x102040;
  DXGLcreateSurfNo(kTarget, 800, 600, 0);
  // The yardstick's window: a smoothed cell over a surface of twice the area.
  DXGLcreateSurfNo(kWindow, 2 * kAreaW, 2 * kAreaH, 0);
  CObj* cell = CObjAlloc(kWindow);
  cell->source = kWindow;
  cell->effectKind = 18;
  SmoothOffNow = 0;
  MsgWinRec* w = &MsgWin[0];
  *w = MsgWinRec{};
  w->id = kWindow;
  w->pitch = 24, w->lineHeight = 28, w->winFlags = 1;
  w->curText = TextAttr{1, -1, 2, -1, -1, 0, 7};
  return true;
}

void TearDown() {
  CObjFree(kWindow);
  DXGLreleaseSurfNo(kWindow);
  DXGLreleaseSurfNo(kTarget);
  FontShutdown();
}

void PrintStatus() {
  const TxtPrintBox box{kTarget, 0, 0, 20, 500, kAreaW, kAreaH, 1, 0, 24, 28, 1, 1, 0, 7, 2, -1};
  TxtPrintfA(box, "%s\n%s", kLine1, kLine2);
}

void OutAndHalve() {
  CurrentMsgWin = &MsgWin[0];
  CurrentMsgWinCell = kWindow;
  MsgWinRec* w = CurrentMsgWin;
  DXGLfillRect(kWindow, nullptr, 0xFF00FF00u);
  w->cursorX = 0, w->cursorY = 0;
  TxtOutA(kLine1);
  w->cursorX = 0, w->cursorY = 2 * w->lineHeight;
  TxtOutA(kLine2);
  SurfRect src{0, 0, 2 * kAreaW, 2 * kAreaH}, dst{20, 500, 20 + kAreaW, 500 + kAreaH};
  BLThalf(kTarget, &dst, nullptr, nullptr, kWindow, &src, nullptr, nullptr, 0, 0, 0, nullptr, nullptr, 0,
          0xFF00FF00u);
  CurrentMsgWin = nullptr;
  CurrentMsgWinCell = 0;
}

void BM_PrintfStatusSmoothed(benchmark::State& state) {
  if (!SetUp()) return state.SkipWithError("no IPAGothic");
  PrintStatus();  // fills the glyph cache
  OutAndHalve();
  state.counters["ratio_to_txtout_and_half"] = BenchTakingTurns(state, PrintStatus, OutAndHalve);
  TearDown();
}

}  // namespace

BENCHMARK(BM_PrintfStatusSmoothed)->Unit(benchmark::kMicrosecond);
