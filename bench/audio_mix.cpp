// The software mixer: 32 looping buffers mixed for one second of output, in
// blocks of 512 frames as the device pulls them. Each case times the same
// second mixed by SDL_MixAudioFormat (same buffers, same volumes, no
// conversion) as its yardstick and reports the ratio; a plain saturating sum
// of 32 ready 16-bit streams is reported as the floor.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <random>
#include <vector>

#include "platform/audio.h"
#include "platform/audio_mix.h"

namespace {

// Frames per mixing call. Each pass starts at frame 0 and steps by this amount, so the block
// borders fall in the same places for the engine, SDL and the floor.
constexpr uint32_t kBlock = 512;
constexpr int kBuffers = 32;

struct Source {
  uint32_t handle;
  std::vector<int16_t> pcm;  // the same second as 44.1 kHz stereo 16-bit, for SDL
};

// Packs six fields into an 18-byte format record; the last two bytes stay zero. For 2 channels at
// 44100 Hz and 16 bits, align is 4 and the byte rate 176400.
std::vector<uint8_t> Record(uint16_t channels, uint32_t rate, uint16_t bits) {
  const uint16_t align = static_cast<uint16_t>(channels * bits / 8);
  std::vector<uint8_t> f(18, 0);
  const uint32_t v[] = {1, channels, rate, rate * align, align, bits};
  const int at[] = {0, 2, 4, 8, 12, 14}, size[] = {2, 2, 4, 4, 2, 2};
  // Writes each field low byte first, whatever the host's byte order: 44100 is 0xAC44 and is
  // stored as 44 AC 00 00.
  for (int i = 0; i < 6; ++i)
    for (int b = 0; b < size[i]; ++b) f[at[i] + b] = static_cast<uint8_t>(v[i] >> (8 * b));
  return f;
}

// 32 buffers of one second each; mixed: half 22,050 Hz mono 8-bit, half 48 kHz stereo.
std::vector<Source> Setup(bool mixed) {
  PLATaudioOpen();
  // The fixed seed gives each call of Setup the same samples, so runs can be compared.
  std::mt19937 rng(7);
  std::vector<Source> out;
  for (int i = 0; i < kBuffers; ++i) {
    // With mixed false both flags stay false and each buffer is 44100 Hz stereo 16-bit.
    const bool low = mixed && i % 2 == 0, high = mixed && i % 2 == 1;
    const uint32_t rate = low ? 22050 : high ? 48000 : 44100;
    const uint16_t channels = low ? 1 : 2, bits = low ? 8 : 16;
    auto rec = Record(channels, rate, bits);
    // One second of data: 22050 bytes for a low buffer, 192000 for a high one.
    std::vector<uint8_t> data(static_cast<size_t>(rate) * channels * bits / 8);
    for (auto& b : data) b = static_cast<uint8_t>(rng());
    Source s;
    s.handle = PLATaudioCreate(rec.data(), static_cast<uint32_t>(rec.size()), static_cast<uint32_t>(data.size()));
    PLATaudioWrite(s.handle, 0, data.data(), static_cast<uint32_t>(data.size()));
    // Must stay in step with kSdlVolume: 64 of 128 is one half, about -6 dB.
    PLATaudioSetVolume(s.handle, -600);
    PLATaudioPlay(s.handle, 1);
    s.pcm.resize(2 * AUDIO_RATE);
    for (auto& v : s.pcm) v = static_cast<int16_t>(rng());
    out.push_back(std::move(s));
  }
  return out;
}

// Releases the handles while the device is still open, then closes it.
void Teardown(std::vector<Source>& sources) {
  for (auto& s : sources) PLATaudioRelease(s.handle);
  PLATaudioClose();
}

double SecondsOf(void (*fn)(std::vector<Source>&, std::vector<int16_t>&), std::vector<Source>& s,
                 std::vector<int16_t>& out) {
  auto t0 = std::chrono::steady_clock::now();
  fn(s, out);
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// Leaves the source list unused: the buffers it mixes are those Setup created and started through
// the audio calls.
void MixerSecond(std::vector<Source>&, std::vector<int16_t>& out) {
  std::vector<AudioFired> fired;
  for (uint32_t f = 0; f < AUDIO_RATE; f += kBlock) {
    // The last block is short: 44100 frames are 86 blocks of 512 and one of 68.
    const uint32_t n = std::min(kBlock, AUDIO_RATE - f);
    AUDmixSpan(out.data() + 2 * f, n, &fired);
  }
  benchmark::DoNotOptimize(out.data());
}

// SDL's volume 0..128 for -6 dB.
constexpr int kSdlVolume = 64;
void SdlSecond(std::vector<Source>& sources, std::vector<int16_t>& out) {
  for (uint32_t f = 0; f < AUDIO_RATE; f += kBlock) {
    const uint32_t n = std::min(kBlock, AUDIO_RATE - f);
    int16_t* dst = out.data() + 2 * f;
    // SDL_MixAudioFormat adds to what the destination holds, so the block must start silent. A
    // stereo 16-bit frame takes 4 bytes.
    std::memset(dst, 0, n * 4);
    for (auto& s : sources)
      SDL_MixAudioFormat(reinterpret_cast<Uint8*>(dst), reinterpret_cast<const Uint8*>(s.pcm.data() + 2 * f), AUDIO_S16SYS,
                         n * 4, kSdlVolume);
  }
  benchmark::DoNotOptimize(out.data());
}

void FloorSecond(std::vector<Source>& sources, std::vector<int16_t>& out) {
  // Sums in 32 bits and clamps once at the end. The extreme sum, 32 times -32768, is -1048576, far
  // inside the range, so the order of the sources can't change the result.
  std::vector<int32_t> acc(2 * kBlock);
  for (uint32_t f = 0; f < AUDIO_RATE; f += kBlock) {
    const uint32_t n = std::min(kBlock, AUDIO_RATE - f);
    std::fill(acc.begin(), acc.end(), 0);
    for (auto& s : sources) {
      const int16_t* src = s.pcm.data() + 2 * f;
      for (uint32_t k = 0; k < 2 * n; ++k) acc[k] += src[k];
    }
    for (uint32_t k = 0; k < 2 * n; ++k) out[2 * f + k] = static_cast<int16_t>(std::clamp(acc[k], -32768, 32767));
  }
  benchmark::DoNotOptimize(out.data());
}

void Run(benchmark::State& state, bool mixed) {
  auto sources = Setup(mixed);
  std::vector<int16_t> out(2 * AUDIO_RATE);
  double ours = 0, sdl = 0, floor = 0;
  for (auto _ : state) {
    ours += SecondsOf(MixerSecond, sources, out);
    // Keeps the yardsticks out of the benchmark's own time; the ratios come from the separate
    // totals.
    state.PauseTiming();
    sdl += SecondsOf(SdlSecond, sources, out);
    floor += SecondsOf(FloorSecond, sources, out);
    state.ResumeTiming();
  }
  // Above 1 means the engine took longer than SDL.
  state.counters["ratio_to_sdl"] = sdl > 0 ? ours / sdl : 0;
  state.counters["ratio_to_floor"] = floor > 0 ? ours / floor : 0;
  state.counters["sdl_ms"] = sdl / static_cast<double>(state.iterations()) * 1000;
  Teardown(sources);
}

void BM_Mix32Stereo44k(benchmark::State& s) { Run(s, false); }
void BM_Mix32HalfLowHalf48k(benchmark::State& s) { Run(s, true); }

}  // namespace

BENCHMARK(BM_Mix32Stereo44k)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Mix32HalfLowHalf48k)->Unit(benchmark::kMillisecond);
