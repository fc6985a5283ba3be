// A page of message text: 400 full-width units drawn by TxtOutA at double
// size with an outline (eight ring copies and the text: 3,600 glyph draws),
// glyphs cached, beside the same 3,600 draws straight through the font
// service in the same run; and a 1,023-byte run with the widest shadow
// (80 copies and the text), beside its draws through the font service.
#include <benchmark/benchmark.h>

#include "bench_fonts.h"
#include "bench_turns.h"

#include <chrono>
#include <string>

#include "common/sjis.h"
#include "gfx/surface.h"
#include "platform/font.h"
#include "script/cobj.h"
#include "text/font.h"
#include "text/msgwin.h"
#include "text/text.h"
#include "text/txtout.h"

namespace {

constexpr int kW = 1600, kH = 1200, kPerLine = 25, kLines = 16;

bool SetUpWindow(int shadowLast) {
  if (!BenchUseGothic24()) return false;
  DXGLcreateSurfNo(60, kW, kH, 0);
  CObj* cell = CObjAlloc(60);
  cell->source = 60;
  cell->effectKind = 18;  // smoothed: drawn at twice the size
  SmoothOffNow = 0;
  MsgWinRec* w = &MsgWin[0];
  *w = MsgWinRec{};
  w->id = 60;
  w->style = 0;
  w->pitch = 24;
  w->lineHeight = 28;
  w->winFlags = 1;
  w->curText = TextAttr{1, -1, 2, -1, -1, 0, shadowLast};
  ColourTables[0][1] = 0xFFFFFF;
  ColourTables[0][2] = 0x102040;
  CurrentMsgWin = w;
  CurrentMsgWinCell = 60;
  return true;
}

void TearDownWindow() {
  CObjFree(60);
  DXGLreleaseSurfNo(60);
  FontShutdown();
}

// One line of kPerLine kanji and kana.
std::string Line(int n) {
  std::string s;
  for (int i = 0; i < kPerLine; ++i) {
    const int code = 0x889F + (n * kPerLine + i) % 90;
    s += static_cast<char>(code >> 8);
    s += static_cast<char>(code & 0xFF);
  }
  return s;
}

void DrawPage() {
  MsgWinRec* w = CurrentMsgWin;
  for (int n = 0; n < kLines; ++n) {
    w->cursorX = 8;
    w->cursorY = 8 + n * 2 * w->lineHeight;
    TxtOutA(Line(n).c_str());
  }
}

// A run's glyphs at the places TxtOutA puts them at double size (full-width
// 48 apart, half-width 24), straight through the font service: a copy for
// each shadow entry 0 to shadowLast in the shadow colour, then the text.
void DrawDirectRun(const std::string& run, int y, int shadowLast) {
  SurfRec* s = SurfTable[60];
  const PFontTarget t = PLATfontTarget(reinterpret_cast<uint32_t*>(s->pixels), s->pitch / 4, s->width, s->height);
  const int font = FontTable[0][0].doubleFont;
  for (int pass = 0; pass <= shadowLast + 1; ++pass) {
    const bool shadow = pass <= shadowLast;
    const int dx = shadow ? ShadowOffsetTable[pass][0] * 2 : 0, dy = shadow ? ShadowOffsetTable[pass][1] * 2 : 0;
    int x = 8 + dx;
    for (size_t i = 0; i < run.size();) {
      const size_t n = SjisIsLead(run[i]) && i + 1 < run.size() ? 2 : 1;
      PLATfontDrawSjis(font, t, x, y + dy, run.data() + i, n, shadow ? 0x102040 : 0xFFFFFF, 0, 0);
      x += n == 2 ? 48 : 24;
      i += n;
    }
  }
}

// The page's glyphs through the font service.
void DrawDirect() {
  for (int n = 0; n < kLines; ++n) DrawDirectRun(Line(n), 8 + n * 56, 7);
}

void BM_PageWithOutline(benchmark::State& state) {
  if (!SetUpWindow(7)) return state.SkipWithError("no IPAGothic");
  DrawPage();  // fills the glyph cache
  state.counters["ratio_to_font_service"] = BenchTakingTurns(state, DrawPage, DrawDirect);
  state.SetItemsProcessed(state.iterations() * kPerLine * kLines * 9);
  TearDownWindow();
}

void BM_LongRunWidestShadow(benchmark::State& state) {
  if (!SetUpWindow(79)) return state.SkipWithError("no IPAGothic");
  std::string run;
  while (run.size() < 1022) run += "\x82\xA0";
  run += "a";  // 1,023 bytes
  MsgWinRec* w = CurrentMsgWin;
  const auto ours = [&] {
    w->cursorX = 8;
    w->cursorY = 8;
    TxtOutA(run.c_str());
  };
  ours();  // fills the glyph cache
  state.counters["ratio_to_font_service"] = BenchTakingTurns(state, ours, [&] { DrawDirectRun(run, 8, 79); });
  state.SetItemsProcessed(state.iterations() * 512 * 81);
  TearDownWindow();
}

}  // namespace

BENCHMARK(BM_PageWithOutline)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LongRunWidestShadow)->Unit(benchmark::kMillisecond);
