// FBX unpacking throughput on text-like and picture-like data, with zlib's
// inflate of the same data beside it.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstring>
#include <random>
#include <vector>

#include "fs/fbx.h"

namespace {

// About 4 MiB of text: words from a small vocabulary with line breaks.
std::vector<uint8_t> TextLike() {
  // The table holds 14 strings, and the draw below takes rng() % 14, so adding or removing a word
  // means changing that number too.
  static const char* words[] = {"the ",    "script ", "loads ",  "a ",      "picture ", "into ",    "surface ",
                                "twelve ", "and ",    "waits ",  "for ",    "input\n",  "message ", "window\n"};
  // A fixed seed on mt19937, whose sequence the C++ standard prescribes, gives the same text in
  // every run, so timings and ratios can be compared between runs.
  std::mt19937 rng(11);
  std::vector<uint8_t> out;
  // The size is tested before a whole word is appended, so the text can pass 4 MiB by up to 7
  // bytes (the longest words have 8). Callers take the length from size().
  while (out.size() < (4u << 20)) {
    const char* w = words[rng() % 14];
    out.insert(out.end(), w, w + std::strlen(w));
  }
  return out;
}

// About 4 MiB of 32-bit pixels: smooth gradients, flat areas and noise.
std::vector<uint8_t> PictureLike() {
  std::mt19937 rng(5);
  const int w = 1024, h = 1024;
  std::vector<uint8_t> out(size_t(w) * h * 4);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      uint8_t* p = &out[(size_t(y) * w + x) * 4];
      // The picture is an 8 x 8 board of 128-pixel tiles, flat where column plus row divides by 3.
      // For x = 130, y = 260 the tile is (1, 2), the sum 3, so the pixel is flat.
      bool flat = (x / 128 + y / 128) % 3 == 0;
      // Noise is drawn for gradient pixels only and touches the low bits of this one channel. The
      // sum may wrap: x = 1023 gives 255, and noise 3 makes 258, stored as 2.
      p[0] = flat ? 0x20 : uint8_t(x / 4 + (rng() & 3));
      p[1] = flat ? 0x40 : uint8_t(y / 4);
      p[2] = flat ? 0x60 : uint8_t((x + y) / 8);
      p[3] = 0xFF;
    }
  }
  return out;
}

// Both data sets are built on the first call, whichever kind is asked for, and live until exit.
// Callers fetch the reference before their timed loop, so generation is never measured.
const std::vector<uint8_t>& Data(int kind) {
  static const std::vector<uint8_t> text = TextLike(), picture = PictureLike();
  return kind == 0 ? text : picture;
}

void BM_FbxUnpack(benchmark::State& state) {
  const auto& data = Data(static_cast<int>(state.range(0)));
  std::vector<uint8_t> packed;
  FBXpack(data.data(), data.size(), "BIN", &packed);
  std::vector<uint8_t> out(data.size());
  for (auto _ : state) {
    // SkipWithError only marks the run as failed; the break is what leaves the loop.
    if (!FBXunpack(out.data(), static_cast<uint32_t>(out.size()), packed.data(), packed.size())) {
      state.SkipWithError("unpack failed");
      break;
    }
    benchmark::DoNotOptimize(out.data());
  }
  // Throughput counts unpacked bytes, as in the zlib run, so the two speeds compare directly
  // however well each packs. The ratio is packed over unpacked size, so smaller is tighter.
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(data.size()));
  state.counters["ratio"] = double(packed.size()) / double(data.size());
  state.SetLabel(state.range(0) == 0 ? "text" : "picture");
}

void BM_ZlibInflate(benchmark::State& state) {
  const auto& data = Data(static_cast<int>(state.range(0)));
  // compressBound gives the worst-case size. compress2 reads packedSize as the capacity and
  // overwrites it with the real length, while the vector keeps its full size, so later code must
  // use packedSize and not packed.size().
  uLongf packedSize = compressBound(data.size());
  std::vector<uint8_t> packed(packedSize);
  compress2(packed.data(), &packedSize, data.data(), data.size(), 6);
  std::vector<uint8_t> out(data.size());
  for (auto _ : state) {
    // uncompress takes the capacity in outSize and writes the result length back, so it is set
    // anew in each pass.
    uLongf outSize = out.size();
    if (uncompress(out.data(), &outSize, packed.data(), packedSize) != Z_OK) {
      state.SkipWithError("inflate failed");
      break;
    }
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(data.size()));
  state.counters["ratio"] = double(packedSize) / double(data.size());
  state.SetLabel(state.range(0) == 0 ? "text" : "picture");
}

void BM_FbxPack(benchmark::State& state) {
  const auto& data = Data(static_cast<int>(state.range(0)));
  std::vector<uint8_t> packed;
  for (auto _ : state) {
    FBXpack(data.data(), data.size(), "BIN", &packed);
    benchmark::DoNotOptimize(packed.data());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(data.size()));
  state.SetLabel(state.range(0) == 0 ? "text" : "picture");
}

}  // namespace

BENCHMARK(BM_FbxUnpack)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZlibInflate)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FbxPack)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
