// Headless audio device: the mixer runs on the virtual clock, on the thread
// that moves it, one span at a time. A span is mixed only while every sound
// worker waits; a span ends at the next audio-clock sleeper's frame, and the
// notifications of a span and the sleepers due are woken and waited for
// before the next one, so a run mixes the same on every run.
#include <algorithm>
#include <cstring>
#include <mutex>

#include "platform/audio_mix.h"
#include "platform/files.h"
#include "platform/headless/headless.h"
#include "platform/headless/hl_audio.h"

namespace {
std::mutex gCatch;  // one catch-up at a time
bool gFail = false;
bool gCapture = false;
uint64_t gCaptureStart = 0;
std::vector<int16_t> gCaptured;
constexpr uint64_t kMaxSpan = 4096;

void Keep(const int16_t* samples, uint64_t frames) {
  if (gCapture) gCaptured.insert(gCaptured.end(), samples, samples + 2 * frames);
}
void KeepSilence(uint64_t frames) {
  if (gCapture) gCaptured.resize(gCaptured.size() + 2 * frames, 0);
}
}  // namespace

int AUDbackendOpen() { return gFail ? 0 : 1; }
void AUDbackendClose() {}

void HLaudioSetFail(bool fail) { gFail = fail; }

void HLaudioSetCapture(bool on) {
  std::lock_guard<std::mutex> lk(gCatch);
  gCapture = on;
  gCaptured.clear();
  gCaptureStart = PLATaudioFramesMixed();
}

const std::vector<int16_t>& HLaudioCaptured() { return gCaptured; }
uint64_t HLaudioCaptureStart() { return gCaptureStart; }

void HLaudioCatchUp() {
  if (AUDonWorker()) return;  // a sound worker never drives the clock
  std::lock_guard<std::mutex> lk(gCatch);
  const uint64_t target = HLclock() * AUDIO_RATE / 1000;
  std::vector<int16_t> out;
  std::vector<AudioFired> fired;
  for (uint64_t mixed = PLATaudioFramesMixed(); mixed < target; mixed = PLATaudioFramesMixed()) {
    AUDwaitIdle();
    if (AUDwakeDue()) continue;
    if (!AUDanyPlaying()) {
      // Nothing to hear: the clock jumps, the sleepers due run once.
      KeepSilence(target - mixed);
      AUDskip(target - mixed);
      continue;
    }
    const uint64_t end = std::min({target, AUDnextDeadline(), mixed + kMaxSpan});
    const uint32_t n = static_cast<uint32_t>(end - mixed);
    out.resize(2 * static_cast<size_t>(n));
    fired.clear();
    AUDmixSpan(out.data(), n, &fired);
    Keep(out.data(), n);
    // Each notification's waiter runs before anything else moves.
    for (const AudioFired& f : fired) {
      AUDfireOne(f);
      AUDwaitIdle();
    }
  }
  AUDwakeDue();
  AUDwaitIdle();
}

int HLaudioWriteWav(const std::string& path) {
  const uint32_t dataBytes = static_cast<uint32_t>(std::min<size_t>(gCaptured.size() * 2, 0xFFFFFFF0u - 36));
  std::vector<uint8_t> file(44 + static_cast<size_t>(dataBytes));
  auto put32 = [&](size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) file[at + i] = static_cast<uint8_t>(v >> (8 * i));
  };
  auto put16 = [&](size_t at, uint16_t v) {
    file[at] = static_cast<uint8_t>(v);
    file[at + 1] = static_cast<uint8_t>(v >> 8);
  };
  std::memcpy(&file[0], "RIFF", 4);
  put32(4, 36 + dataBytes);
  std::memcpy(&file[8], "WAVEfmt ", 8);
  put32(16, 16);
  put16(20, 1);
  put16(22, 2);
  put32(24, AUDIO_RATE);
  put32(28, AUDIO_RATE * 4);
  put16(32, 4);
  put16(34, 16);
  std::memcpy(&file[36], "data", 4);
  put32(40, dataBytes);
  for (size_t i = 0; i < dataBytes / 2; ++i) put16(44 + 2 * i, static_cast<uint16_t>(gCaptured[i]));
  return PLATwriteFileReplace(path, file.data(), file.size());
}
