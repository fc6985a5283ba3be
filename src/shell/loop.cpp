/*
 * Decides when a frame may start and how many logic steps it runs. Lateness collects in
 * OverrunRing, and once it adds up to a whole interval it is turned into extra steps.
 */
#include "shell/loop.h"

int32_t ScreenWidth = 800;
int32_t ScreenHeight = 600;
int32_t FrameIntervalMs = 16;
int32_t StepCap = 8;
int32_t OverrunRing[8];
int32_t OverrunIndex = 0;
uint32_t LastFrameTime = 0;
int32_t PresentWaitVBlank = 1;
int32_t ArchiveSlotCount = 0;
int32_t EngineLive = 1;
int32_t EngineActive = 0;
int32_t StepsLastFrame = 0;
int32_t UpdateTimeMs = 0;
int32_t RenderTimeMs = 0;

int LOOPpace(uint32_t now, bool fastMode, int32_t* sleepMs) {
  int32_t interval = fastMode ? FrameIntervalMs / 2 : FrameIntervalMs;
  int32_t cap = fastMode ? 4 * StepCap : StepCap;
  PresentWaitVBlank = fastMode ? 0 : 1;
  // Clock differences wrap modulo 2^32, so the loop runs on past 24.8 days.
  int32_t elapsed = static_cast<int32_t>(now - LastFrameTime);
  if (elapsed < interval) {
    // Wakes one millisecond early and polls from there: 10 ms into a 16 ms interval it sleeps 5.
    int32_t rest = interval - elapsed - 1;
    *sleepMs = rest > 0 ? rest : 0;
    return -1;
  }
  *sleepMs = 0;
  LastFrameTime = now;
  OverrunRing[OverrunIndex] = elapsed - interval;
  int64_t sum = 0;
  for (int32_t v : OverrunRing) sum += v;
  int64_t n = 1;
  if (sum >= interval) {
    for (int32_t& v : OverrunRing) v = 0;
    // A frame 40 ms after the last, with an empty ring, is 24 late: (24 + 8) / 16 + 1 = 3 steps,
    // and 24 - 32 = -8 stays in the ring as credit.
    n = (sum + FrameIntervalMs / 2) / interval + 1;
    OverrunRing[OverrunIndex] = static_cast<int32_t>(sum - (n - 1) * interval);
  } else if (sum <= -interval) {
    n = 0;
  }
  OverrunIndex = (OverrunIndex + 1) % 8;
  // The ring has already been charged for these steps, so the ones cut here or below are dropped,
  // not made up later.
  if (n > cap) n = cap;
  // When an average step costs more than rendering, catching up would only add delay: 30 ms for 3
  // steps against 6 ms of rendering gives 1.
  if (StepsLastFrame > 0 && UpdateTimeMs / StepsLastFrame > RenderTimeMs) n = 1;
  return static_cast<int>(n);
}

void LOOPreset(uint32_t now) {
  LastFrameTime = now;
  for (int32_t& v : OverrunRing) v = 0;
  OverrunIndex = 0;
}
