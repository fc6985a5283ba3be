// Glyph drawing of the font service: 400 kana and kanji of IPAGothic at 24
// and 48 pixels into an 800x600 surface, first with an empty glyph cache,
// then cached, each beside FreeType's own hinted load and monochrome render
// of the same glyphs at the same size, measured in the same iterations.
#include <benchmark/benchmark.h>

#include "bench_turns.h"
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <chrono>
#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/codepage.h"
#include "platform/font.h"

namespace {

constexpr int kW = 800, kH = 600;
constexpr char kFile[] = "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf";

// Hiragana, katakana, then the first kanji of the code page: 400 in all.
const std::vector<uint32_t>& Glyphs() {
  static const std::vector<uint32_t> list = [] {
    std::vector<uint32_t> cps;
    for (int code = 0x829F; code <= 0xFC4B && cps.size() < 400; ++code) {
      if (code > 0x82F1 && code < 0x8340) code = 0x8340;
      if (code > 0x8396 && code < 0x889F) code = 0x889F;
      const char s[2] = {static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)};
      int n;
      const int cp = PLATsjisUnitToCodepoint(s, 2, &n);
      if (cp > 0) cps.push_back(static_cast<uint32_t>(cp));
    }
    return cps;
  }();
  return list;
}

// FreeType on its own, at the size the service gives the same request.
struct Yardstick {
  FT_Library lib = nullptr;
  FT_Face face = nullptr;
  explicit Yardstick(int height) {
    FT_Init_FreeType(&lib);
    FT_New_Face(lib, kFile, 0, &face);
    const auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    const double upem = face->units_per_EM;
    const auto y26 = static_cast<FT_F26Dot6>(std::lround(height * upem * 64 / (os2->usWinAscent + os2->usWinDescent)));
    const auto x26 = static_cast<FT_F26Dot6>(std::lround(height / 2 * upem * 64 / os2->xAvgCharWidth));
    FT_Set_Char_Size(face, x26, y26, 72, 72);
  }
  ~Yardstick() {
    FT_Done_Face(face);
    FT_Done_FreeType(lib);
  }
  void Run() {
    for (uint32_t cp : Glyphs()) {
      FT_Load_Glyph(face, FT_Get_Char_Index(face, cp), FT_LOAD_TARGET_MONO);
      FT_Render_Glyph(face->glyph, FT_RENDER_MODE_MONO);
      benchmark::DoNotOptimize(face->glyph->bitmap.buffer);
    }
  }
};

int OpenGothic(int height) {
  std::vector<PFontFace> faces;
  if (PLATfontList(&faces) < 1) return 0;
  return PLATfontOpen(0, {height, height / 2, 0, 0, 0});
}

void DrawAll(int font, int height, std::vector<uint32_t>* pixels) {
  const PFontTarget t = PLATfontTarget(pixels->data(), kW, kW, kH);
  int x = 0, y = 0;
  for (uint32_t cp : Glyphs()) {
    x += PLATfontDrawChar(font, t, x, y, cp, 0xFFFFFF, 0, 0);
    if (x + height > kW) x = 0, y = (y + height) % (kH - height);
  }
  benchmark::DoNotOptimize(pixels->data());
}

using Clock = std::chrono::steady_clock;
double Since(Clock::time_point t0) { return std::chrono::duration<double>(Clock::now() - t0).count(); }

void BM_GlyphsUncached(benchmark::State& state) {
  const int height = static_cast<int>(state.range(0));
  std::vector<uint32_t> pixels(kW * kH);
  Yardstick ft(height);
  if (!OpenGothic(height)) return state.SkipWithError("no IPAGothic");
  state.counters["ratio_to_freetype"] = BenchTakingTurns(
      state,
      [&] {
        const int font = PLATfontOpen(0, {height, height / 2, 0, 0, 0});  // a fresh font: an empty cache
        DrawAll(font, height, &pixels);
        PLATfontClose(font);
      },
      [&] { ft.Run(); });
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(Glyphs().size()));
  PLATfontShutdown();
}

void BM_GlyphsCached(benchmark::State& state) {
  const int height = static_cast<int>(state.range(0));
  std::vector<uint32_t> pixels(kW * kH);
  Yardstick ft(height);
  const int font = OpenGothic(height);
  if (!font) return state.SkipWithError("no IPAGothic");
  DrawAll(font, height, &pixels);  // fills the cache
  // Each side runs a block of passes, so neither measures the other's
  // eviction of its working set.
  constexpr int kPasses = 4;
  double ours = 0, theirs = 0;
  for (auto _ : state) {
    auto t0 = Clock::now();
    for (int i = 0; i < kPasses; ++i) DrawAll(font, height, &pixels);
    ours += Since(t0);
    t0 = Clock::now();
    for (int i = 0; i < kPasses; ++i) ft.Run();
    theirs += Since(t0);
  }
  state.counters["ratio_to_freetype"] = theirs > 0 ? ours / theirs : 0;
  state.SetItemsProcessed(state.iterations() * kPasses * static_cast<int64_t>(Glyphs().size()));
  PLATfontShutdown();
}

}  // namespace

BENCHMARK(BM_GlyphsUncached)->Arg(24)->Arg(48)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GlyphsCached)->Arg(24)->Arg(48)->Unit(benchmark::kMicrosecond);
