// The blit rows on 800x600 surfaces, each beside its yardsticks measured in
// the same run: memcpy of the same bytes, and pixman doing the nearest
// operation (SRC, OVER, OVER with a constant mask, ADD, nearest-filter
// scaled OVER).
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <chrono>
#include <cstring>
#include <random>
#include <vector>

#include "gfx/blit/blit.h"
#include "text/text.h"
#include "gfx/blit/half.h"
#include "bench_surfaces.h"
#include "gfx/surface.h"
#include "script/cobj.h"

namespace {

constexpr int kW = 800, kH = 600;
// Surface numbers, used both in SurfTable and in the blit calls. SRC_SMALL is three quarters of
// the output on each side and SRC_DOUBLE twice it.
enum { DST = 1, SRC = 2, SRC_SMALL = 3, SRC_DOUBLE = 4 };
const int32_t kZero[4] = {0, 0, 0, 0};

// Fills each surface from its own seed. The pixels are not refilled later, so a benchmark draws
// onto whatever the one before it left in DST.
struct Setup {
  Setup() {
    DXGLcreateSurfNo(DST, kW, kH, SURF_HEAP);
    DXGLcreateSurfNo(SRC, kW, kH, SURF_HEAP);
    DXGLcreateSurfNo(SRC_SMALL, 600, 450, SURF_HEAP);
    DXGLcreateSurfNo(SRC_DOUBLE, 2 * kW, 2 * kH, SURF_HEAP);
    BenchFillRandom(DST, 1);
    BenchFillRandom(SRC, 2);
    BenchFillRandom(SRC_SMALL, 3);
    BenchFillRandom(SRC_DOUBLE, 4);
  }
};
// Builds the surfaces on the first call and once per process. Whatever reads SurfTable here has to
// call this first, since any one benchmark may be the first to run.
const Setup& TheSetup() {
  static Setup s;
  return s;
}

// Zeroes the whole object first, so a field not named below reaches the blitter as 0. Tone 255 and
// scale 1 are the same for each case; mode, alpha and draw mode are what vary.
CObj Object(int32_t mode, int32_t alpha, uint32_t drawMode) {
  CObj o;
  std::memset(&o, 0, sizeof o);
  o.drawMode = drawMode;
  o.tone = 255;
  o.alpha = alpha;
  o.alphaMode = mode;
  o.scaleX = o.scaleY = 1.0f;
  return o;
}

// Wraps the surface's pixels without copying them, so pixman reads and writes the same memory as
// the blit rows. The surface must outlive the image, and the caller drops the image with
// pixman_image_unref.
pixman_image_t* Image(int n) {
  SurfRec* s = SurfTable[n];
  return pixman_image_create_bits(PIXMAN_a8r8g8b8, s->width, s->height, reinterpret_cast<uint32_t*>(s->pixels),
                                  s->pitch);
}

// Counts output bytes, 800 * 600 * 4 = 1920000 per iteration, even where the source is smaller or
// larger, so the rates share one measure.
void Bytes(benchmark::State& state) {
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kW * kH * 4);
}

// A 1:1 row over the whole surface.
void Row(benchmark::State& state, int32_t mode, int32_t alpha, uint32_t drawMode) {
  TheSetup();
  CObj o = Object(mode, alpha, drawMode);
  // The global points at a local object, so it must be set back to null before this function
  // returns.
  BLTdrawObject = &o;
  SurfRect clip{0, 0, kW, kH};
  // Just mode 0 with draw mode 0x10003 goes to row 0. Mode 0 with 0x10001 goes to row 6, as do
  // modes 1 to 3.
  const int32_t row = (mode == 0 && drawMode == 0x10003) ? 0 : 6;
  for (auto _ : state) {
    // Made anew for each call because both go in by non-const pointer, so nothing a call writes to
    // them can carry over into the next.
    SurfRect s{0, 0, kW, kH}, d{0, 0, kW, kH};
    benchmark::DoNotOptimize(
        BLTcall(row, DST, &d, &clip, nullptr, SRC, &s, &clip, nullptr, 0, nullptr, kZero, 0xFFFFFF));
    benchmark::ClobberMemory();
  }
  BLTdrawObject = nullptr;
  Bytes(state);
}

// A negative maskAlpha means no mask, and a nonzero scaledFrom stretches a 600x450 source over the
// output. The images are made before the loop, so their setup is not timed.
void Pixman(benchmark::State& state, pixman_op_t op, int maskAlpha, int srcNo, int scaledFrom) {
  TheSetup();
  pixman_image_t* src = Image(srcNo);
  pixman_image_t* dst = Image(DST);
  pixman_image_t* mask = nullptr;
  if (maskAlpha >= 0) {
    // Pixman colours have 16 bits a channel. Multiplying by 257 spreads 0..255 over the full
    // range: 128 becomes 0x8080 and 255 becomes 0xFFFF.
    pixman_color_t c{0, 0, 0, static_cast<uint16_t>(maskAlpha * 257)};
    mask = pixman_image_create_solid_fill(&c);
  }
  if (scaledFrom) {
    pixman_transform_t t;
    // A pixman transform maps destination to source, so stretching takes a factor below 1: at
    // 0.75, output column 400 reads around source column 300.
    pixman_transform_init_scale(&t, pixman_double_to_fixed(600.0 / kW), pixman_double_to_fixed(450.0 / kH));
    pixman_image_set_transform(src, &t);
    pixman_image_set_filter(src, PIXMAN_FILTER_NEAREST, nullptr, 0);
  }
  for (auto _ : state) {
    pixman_image_composite32(op, src, mask, dst, 0, 0, 0, 0, 0, 0, kW, kH);
    benchmark::ClobberMemory();
  }
  if (mask) pixman_image_unref(mask);
  pixman_image_unref(src);
  pixman_image_unref(dst);
  Bytes(state);
}

void Memcpy(benchmark::State& state) {
  TheSetup();
  for (auto _ : state) {
    // Copies the frame as one run without stepping by pitch, so it relies on rows lying 3200 bytes
    // apart.
    std::memcpy(SurfTable[DST]->pixels, SurfTable[SRC]->pixels, static_cast<size_t>(kW) * kH * 4);
    benchmark::ClobberMemory();
  }
  Bytes(state);
}

void BM_Copy_Row0(benchmark::State& s) { Row(s, 0, 255, 0x10003); }
void BM_Copy_Memcpy(benchmark::State& s) { Memcpy(s); }
void BM_Copy_PixmanSrc(benchmark::State& s) { Pixman(s, PIXMAN_OP_SRC, -1, SRC, 0); }

void BM_PixelAlpha_Row0(benchmark::State& s) { Row(s, 0, 255, 0x10001); }
void BM_PixelAlpha_Memcpy(benchmark::State& s) { Memcpy(s); }
void BM_PixelAlpha_PixmanOver(benchmark::State& s) { Pixman(s, PIXMAN_OP_OVER, -1, SRC, 0); }

// Alpha 128 here matches the mask alpha of 128 given to pixman below, so both sides fade by about
// one half.
void BM_Fade_Row6(benchmark::State& s) { Row(s, 1, 128, 0x10003); }
void BM_Fade_Memcpy(benchmark::State& s) { Memcpy(s); }
void BM_Fade_PixmanOverConstMask(benchmark::State& s) { Pixman(s, PIXMAN_OP_OVER, 128, SRC, 0); }

void BM_FadePixelAlpha_Row6(benchmark::State& s) { Row(s, 1, 128, 0x10001); }
void BM_FadePixelAlpha_PixmanOverConstMask(benchmark::State& s) { Pixman(s, PIXMAN_OP_OVER, 128, SRC, 0); }

// The pixman ADD beside these has no mask, which makes the alpha 255 case the closer match; alpha
// 200 shows what scaling the source costs.
void BM_Add_Row6(benchmark::State& s) { Row(s, 2, 200, 0x10003); }
void BM_AddFull_Row6(benchmark::State& s) { Row(s, 2, 255, 0x10003); }
void BM_Add_Memcpy(benchmark::State& s) { Memcpy(s); }
void BM_Add_PixmanAdd(benchmark::State& s) { Pixman(s, PIXMAN_OP_ADD, -1, SRC, 0); }

// Mode 3 is measured against the same unmasked ADD as mode 2.
void BM_Sub_Row6(benchmark::State& s) { Row(s, 3, 200, 0x10003); }
void BM_Sub_PixmanAdd(benchmark::State& s) { Pixman(s, PIXMAN_OP_ADD, -1, SRC, 0); }

// 600x450 stretched onto 800x600, per-pixel alpha and plain.
void Scaled(benchmark::State& state, uint32_t drawMode) {
  TheSetup();
  CObj o = Object(0, 255, drawMode);
  BLTdrawObject = &o;
  SurfRect clip{0, 0, kW, kH};
  for (auto _ : state) {
    SurfRect s{0, 0, 600, 450}, d{0, 0, kW, kH};
    // Draw mode 0x10003 selects row 8 and 0x10001 row 14. The source goes in without a clip
    // rectangle, unlike in Row.
    benchmark::DoNotOptimize(BLTcall(drawMode == 0x10003 ? 8 : 14, DST, &d, &clip, nullptr, SRC_SMALL, &s, nullptr,
                                     nullptr, 0, nullptr, kZero, 0xFFFFFF));
    benchmark::ClobberMemory();
  }
  BLTdrawObject = nullptr;
  Bytes(state);
}
void BM_Scaled_Row14PixelAlpha(benchmark::State& s) { Scaled(s, 0x10001); }
void BM_Scaled_PixmanNearestOver(benchmark::State& s) { Pixman(s, PIXMAN_OP_OVER, -1, SRC_SMALL, 1); }
void BM_ScaledCopy_Row8(benchmark::State& s) { Scaled(s, 0x10003); }
// Row 8 and pixman's nearest-filter SRC, timed in turn in one run.
void BM_ScaledCopy_Row8BesidePixman(benchmark::State& state) {
  TheSetup();
  CObj o = Object(0, 255, 0x10003);
  SurfRect clip{0, 0, kW, kH};
  pixman_image_t* src = Image(SRC_SMALL);
  pixman_image_t* dst = Image(DST);
  pixman_transform_t t;
  pixman_transform_init_scale(&t, pixman_double_to_fixed(600.0 / kW), pixman_double_to_fixed(450.0 / kH));
  pixman_image_set_transform(src, &t);
  pixman_image_set_filter(src, PIXMAN_FILTER_NEAREST, nullptr, 0);
  double rowSeconds = 0, pixmanSeconds = 0;
  for (auto _ : state) {
    SurfRect sr{0, 0, 600, 450}, d{0, 0, kW, kH};
    // Set before t0 is taken, so the store stays out of the row's time.
    BLTdrawObject = &o;
    const auto t0 = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(BLTcall(8, DST, &d, &clip, nullptr, SRC_SMALL, &sr, nullptr, nullptr, 0, nullptr, kZero,
                                     0xFFFFFF));
    benchmark::ClobberMemory();
    const auto t1 = std::chrono::steady_clock::now();
    pixman_image_composite32(PIXMAN_OP_SRC, src, nullptr, dst, 0, 0, 0, 0, 0, 0, kW, kH);
    benchmark::ClobberMemory();
    const auto t2 = std::chrono::steady_clock::now();
    // t1 ends the row's span and starts pixman's. The benchmark's own time covers both, so the
    // counter is what tells them apart.
    rowSeconds += std::chrono::duration<double>(t1 - t0).count();
    pixmanSeconds += std::chrono::duration<double>(t2 - t1).count();
  }
  BLTdrawObject = nullptr;
  pixman_image_unref(src);
  pixman_image_unref(dst);
  state.counters["ratio_to_pixman"] = pixmanSeconds > 0 ? rowSeconds / pixmanSeconds : 0;
}
void BM_ScaledCopy_PixmanNearestSrc(benchmark::State& s) { Pixman(s, PIXMAN_OP_SRC, -1, SRC_SMALL, 1); }

// 1600x1200 halved onto 800x600 (the smoothed message text), beside four
// copies of the output's bytes in the same run (it reads four samples a pixel).
void BM_Half_Row49(benchmark::State& state) {
  TheSetup();
  // Sets the global to a known value, so the result does not hang on what ran earlier.
  SmoothOffNow = 0;
  SurfRect clip{0, 0, kW, kH};
  double rowSeconds = 0, copySeconds = 0;
  for (auto _ : state) {
    // d goes in empty, so the caller gives the row no output size; only the clip bounds it to
    // 800x600.
    SurfRect s{0, 0, 2 * kW, 2 * kH}, d{0, 0, 0, 0};
    const auto t0 = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(
        BLTcall(49, DST, &d, &clip, nullptr, SRC_DOUBLE, &s, nullptr, nullptr, 0, nullptr, kZero, 0xFF00FF00u));
    benchmark::ClobberMemory();
    const auto t1 = std::chrono::steady_clock::now();
    // Four copies of 1920000 bytes read 7680000, exactly the size of the 1600x1200 source.
    for (int i = 0; i < 4; ++i) {
      std::memcpy(SurfTable[DST]->pixels, SurfTable[SRC]->pixels, static_cast<size_t>(kW) * kH * 4);
      benchmark::ClobberMemory();
    }
    const auto t2 = std::chrono::steady_clock::now();
    rowSeconds += std::chrono::duration<double>(t1 - t0).count();
    copySeconds += std::chrono::duration<double>(t2 - t1).count();
  }
  state.counters["ratio_to_4_memcpy"] = copySeconds > 0 ? rowSeconds / copySeconds : 0;
  // The time behind this rate also includes the four copies; the row alone is seen in the ratio.
  Bytes(state);
}
void BM_Half_Memcpy(benchmark::State& s) { Memcpy(s); }

}  // namespace

// Registered in groups, each row followed by its yardsticks, so related figures print together.
BENCHMARK(BM_Copy_Row0);
BENCHMARK(BM_Copy_Memcpy);
BENCHMARK(BM_Copy_PixmanSrc);
BENCHMARK(BM_PixelAlpha_Row0);
BENCHMARK(BM_PixelAlpha_Memcpy);
BENCHMARK(BM_PixelAlpha_PixmanOver);
BENCHMARK(BM_Fade_Row6);
BENCHMARK(BM_Fade_Memcpy);
BENCHMARK(BM_Fade_PixmanOverConstMask);
BENCHMARK(BM_FadePixelAlpha_Row6);
BENCHMARK(BM_FadePixelAlpha_PixmanOverConstMask);
BENCHMARK(BM_Add_Row6);
BENCHMARK(BM_AddFull_Row6);
BENCHMARK(BM_Add_Memcpy);
BENCHMARK(BM_Add_PixmanAdd);
BENCHMARK(BM_Sub_Row6);
BENCHMARK(BM_Sub_PixmanAdd);
BENCHMARK(BM_Scaled_Row14PixelAlpha);
BENCHMARK(BM_Scaled_PixmanNearestOver);
BENCHMARK(BM_ScaledCopy_Row8);
BENCHMARK(BM_ScaledCopy_Row8BesidePixman);
BENCHMARK(BM_ScaledCopy_PixmanNearestSrc);
BENCHMARK(BM_Half_Row49);
BENCHMARK(BM_Half_Memcpy);
