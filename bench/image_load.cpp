// Picture loading from memory into an 800x600 surface: the PNG reader beside
// libpng's own simplified decode of the same file (the floor), the BMP
// reader, and a copy out of the image cache.
#include <benchmark/benchmark.h>
#include <png.h>

#include <cstdint>
#include <vector>

#include "gfx/bmp.h"
#include "gfx/imgcache.h"
#include "gfx/png.h"
#include "gfx/surface.h"
#include "support/pic_bmp.h"
#include "support/pic_png.h"

namespace {

// Two test files are generated from one pixel formula on first use, then decoded again and again
// into memory that is set up before timing starts. The surface benchmarks use separate surface
// numbers, 1 to 4, so they don't disturb one another. Each benchmark reports W * H * 4 bytes per
// pass, 1,920,000 here, even for the 24-bit BMP, so the speeds compare by pixels produced.
constexpr int W = 800, H = 600;

// A picture with smooth areas and some texture, as backgrounds have.
uint8_t Sample(int x, int y, int c) {
  // The casts to unsigned make the products wrap modulo 2^32; as signed ints they would overflow,
  // which is undefined. Only the top three bits of the hash are used, adding 0 to 7 of texture.
  uint32_t h = static_cast<uint32_t>(x) * 73856093u ^ static_cast<uint32_t>(y) * 19349663u ^ static_cast<uint32_t>(c) * 83492791u;
  // For x = 300, y = 100, c = 1 the smooth part is 100 + 50 + 40 = 190, plus 0 to 7. Larger sums
  // wrap to a byte, which puts sharp edges into the gradient.
  return static_cast<uint8_t>((x / 3 + y / 2 + c * 40) + (h >> 29));
}

const std::vector<uint8_t>& PngFile() {
  static std::vector<uint8_t> file = [] {
    PicPngDesc s;
    s.width = W;
    s.height = H;
    s.type = PIC_RGBA;
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x)
        for (int c = 0; c < 4; ++c) s.samples.push_back(c == 3 ? 255 : Sample(x, y, c));
    return PicPngEncode(s);
  }();
  return file;
}

const std::vector<uint8_t>& BmpFile() {
  static std::vector<uint8_t> file = [] {
    // The rows are pushed without padding. BMP rows must fill a multiple of four bytes, and 800 *
    // 3 = 2400 already does; another width may not.
    PicBmpDesc s{W, H, 24, {}, {}};
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x)
        for (int c = 0; c < 3; ++c) s.rows.push_back(Sample(x, y, c));
    return PicBmpEncode(s);
  }();
  return file;
}

void BM_PngIntoSurface(benchmark::State& state) {
  const std::vector<uint8_t>& file = PngFile();
  DXGLcreateSurfNo(1, W, H, 0);
  SurfRec* s = SurfTable[1];
  for (auto _ : state) {
    // The decoder writes straight into the surface, so it gets the surface's own pitch rather than
    // W * 4. Depth is passed as 4 here but as 32 to BMPdecode, so the two argument lists are not
    // interchangeable.
    int ok = PNGdecode(s->pixels, 4, s->pitch, W, H, file.data(), file.size());
    benchmark::DoNotOptimize(ok);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * W * H * 4);
}
BENCHMARK(BM_PngIntoSurface)->Unit(benchmark::kMillisecond);

void BM_LibpngBareDecode(benchmark::State& state) {
  const std::vector<uint8_t>& file = PngFile();
  std::vector<uint8_t> out(static_cast<size_t>(W) * H * 4);
  for (auto _ : state) {
    // libpng wants the struct zeroed and the version set before the read begins. finish_read
    // releases what begin_read allocated, so each pass starts with a new struct.
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    png_image_begin_read_from_memory(&image, file.data(), file.size());
    // The format must be set after begin_read, which fills in the file's own format; changing it
    // here requests conversion to BGRA. The row stride of 0 below means tightly packed rows,
    // matching the size of out.
    image.format = PNG_FORMAT_BGRA;
    png_image_finish_read(&image, nullptr, out.data(), 0, nullptr);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * W * H * 4);
}
BENCHMARK(BM_LibpngBareDecode)->Unit(benchmark::kMillisecond);

void BM_BmpIntoSurface(benchmark::State& state) {
  const std::vector<uint8_t>& file = BmpFile();
  DXGLcreateSurfNo(2, W, H, 0);
  SurfRec* s = SurfTable[2];
  for (auto _ : state) {
    int ok = BMPdecode(s->pixels, 32, s->pitch, W, H, file.data(), file.size());
    benchmark::DoNotOptimize(ok);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * W * H * 4);
}
BENCHMARK(BM_BmpIntoSurface)->Unit(benchmark::kMillisecond);

void BM_CacheHit(benchmark::State& state) {
  DXGLinitCache(0, 0, 64 << 20, 0, 64 << 20);
  DXGLcreateSurfNo(3, W, H, 0);
  DXGLcreateSurfNo(4, W, H, 0);
  // The entry is made once, ahead of the loop, so the passes time only the copy from the cache
  // into a second surface.
  int entry = DXGLaddCache(3, 256, "Graph\\bg.png");
  for (auto _ : state) {
    int ok = DXGLcopyFromCache(4, entry, 256);
    benchmark::DoNotOptimize(ok);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * W * H * 4);
}
BENCHMARK(BM_CacheHit)->Unit(benchmark::kMillisecond);

}  // namespace
