// Whole-file Ogg decoding into a channel (DecodeAllTo) of a 60-second
// stereo 44.1 kHz file, beside a bare ov_read loop over the same image in
// the same run as the yardstick (reported as the ratio).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "fs/fs.h"
#include "sound/channel.h"
#include "sound/ogg.h"
#include "sound/sound.h"
#include "support/fs_fixtures.h"
#include "support/ogg_fixtures.h"

namespace {

double Bare(const std::vector<uint8_t>& file) {
  const auto t0 = std::chrono::steady_clock::now();
  int64_t total = 0;
  benchmark::DoNotOptimize(OggBareDecode(file, &total));
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

void BM_DecodeAllTo60s(benchmark::State& state) {
  FsProgramFolder game;
  const auto file = OggEncode(OggTones(60 * 44100, 2, 44100), 2, 44100, 0.3f);
  game.Write("Sound/long.ogg", file);
  DSLcreate(0x800);
  OGGsysInit();
  double ours = 0, bare = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    OGGchOpen(0, "Sound\\long.ogg");
    OGGchDecodeAll(0);
    OGGchClose(0);
    ours += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    state.PauseTiming();
    bare += Bare(file);
    state.ResumeTiming();
  }
  state.counters["ratio_to_ov_read"] = bare > 0 ? ours / bare : 0;
  OGGsysTerm();
  DSLrelease();
}

}  // namespace

BENCHMARK(BM_DecodeAllTo60s)->Unit(benchmark::kMillisecond)->Iterations(5);
