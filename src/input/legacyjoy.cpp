// The polled joystick fallback for when no joystick devices can be created:
// joysticks 0 and 1 are queried every 10 ms on a poll thread; the readings
// are kept under a lock and copied into the key space by the input read.
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>

#include "input/input.h"
#include "input/legacyjoy.h"
#include "platform/input.h"

namespace {
struct LegacyPoller {
  std::mutex lock;  // guards everything below and the fallback's thresholds
  std::condition_variable wake;
  std::thread thread;
  bool stop = false;
  uint32_t presence = 0;
  uint16_t buttonCount[2] = {0xFF, 0xFF};
  uint16_t axisCount[2] = {0, 0};
  uint8_t reading[2][32] = {};
  int32_t nextTimerId = 1;

  ~LegacyPoller() { Stop(); }
  void Stop() {
    {
      std::lock_guard<std::mutex> hold(lock);
      stop = true;
    }
    wake.notify_all();
    if (thread.joinable()) thread.join();
  }
};
LegacyPoller gPoll;

constexpr auto kPollPeriod = std::chrono::milliseconds(10);

void SetAxisThresholds(int j, int lowIndex, uint32_t lo, uint32_t hi) {
  uint32_t q = (hi - lo) >> 2;
  JoyThresholds[j][lowIndex] = static_cast<uint16_t>(lo + q);
  JoyThresholds[j][lowIndex + 1] = static_cast<uint16_t>(lo + 3 * q);
}

void StoreCaps(int j, const PlatJoyCaps& caps) {
  gPoll.buttonCount[j] = static_cast<uint16_t>(caps.buttons);
  gPoll.axisCount[j] = static_cast<uint16_t>(caps.axes);
}

void PollOneLocked(int j) {
  uint8_t* out = gPoll.reading[j];
  std::memset(out, 0, 32);
  PlatJoyPosition pos{};
  if (!PLATjoyLegacyQuery(j, &pos)) {
    gPoll.buttonCount[j] = 0;  // read the capabilities again at the next success
    return;
  }
  if (gPoll.buttonCount[j] == 0) {
    PlatJoyCaps caps{};
    if (!PLATjoyLegacyCaps(j, &caps)) return;
    StoreCaps(j, caps);
    if (caps.axes > 3) SetAxisThresholds(j, JT_RLO, caps.rMin, caps.rMax);
    if (caps.axes > 2) SetAxisThresholds(j, JT_ZLO, caps.zMin, caps.zMax);
    if (caps.axes > 1) SetAxisThresholds(j, JT_YLO, caps.yMin, caps.yMax);
    if (caps.axes > 0) SetAxisThresholds(j, JT_XLO, caps.xMin, caps.xMax);
    if (caps.buttons == 0) return;
  }
  const uint16_t* t = JoyThresholds[j];
  auto side = [&](uint32_t value, int lowIndex, int entry) {
    uint16_t v = static_cast<uint16_t>(value);
    if (v < t[lowIndex]) out[entry] = 0x80;
    if (v > t[lowIndex + 1]) out[entry + 1] = 0x80;
  };
  uint16_t axes = gPoll.axisCount[j];
  if (axes > 3) side(pos.r, JT_RLO, 4);
  if (axes > 2) side(pos.z, JT_ZLO, 6);
  if (axes > 1) side(pos.y, JT_YLO, 2);
  if (axes > 0) side(pos.x, JT_XLO, 0);
  for (int b = 0; b < 16; ++b) {
    if ((pos.buttons >> b) & 1) out[KEY_JOY_BUTTON0 + b] = 0x80;
  }
}

void PollThread() {
  std::unique_lock<std::mutex> hold(gPoll.lock);
  while (!gPoll.stop) {
    gPoll.wake.wait_for(hold, kPollPeriod, [] { return gPoll.stop; });
    if (gPoll.stop) break;
    hold.unlock();
    INPjoyTimerProc();
    hold.lock();
  }
}
}  // namespace

void INPwinmmJoyInit() {
  std::lock_guard<std::mutex> hold(gPoll.lock);
  gPoll.presence = 0;
  gPoll.buttonCount[0] = gPoll.buttonCount[1] = 0xFF;
  int n = std::min(PLATjoyLegacyCount(), 2);
  for (int j = 0; j < n; ++j) {
    PlatJoyPosition pos{};
    PlatJoyCaps caps{};
    if (!PLATjoyLegacyQuery(j, &pos) || !PLATjoyLegacyCaps(j, &caps)) {
      gPoll.buttonCount[j] = 0;  // not answering now: read its capabilities once it does
      continue;
    }
    gPoll.presence |= 1u << j;
    StoreCaps(j, caps);
    SetAxisThresholds(j, JT_XLO, caps.xMin, caps.xMax);
    SetAxisThresholds(j, JT_YLO, caps.yMin, caps.yMax);
  }
}

void INPwinmmJoyPoll() {
  std::lock_guard<std::mutex> hold(gPoll.lock);
  PollOneLocked(0);
  PollOneLocked(1);
}

void INPjoyTimerProc() { INPwinmmJoyPoll(); }

void INPlegacyReading(int j, uint8_t out[32]) {
  std::lock_guard<std::mutex> hold(gPoll.lock);
  if (j < 0 || j > 1) {
    std::memset(out, 0, 32);
    return;
  }
  std::memcpy(out, gPoll.reading[j], 32);
}

void LegacyJoyStart() {
  LegacyJoyStop();
  INPwinmmJoyInit();
  // A first reading at once: a restart by the once-a-second rescan must not
  // show a held button as let go and pressed again.
  INPwinmmJoyPoll();
  {
    std::lock_guard<std::mutex> hold(gPoll.lock);
    gPoll.stop = false;
    InputDevices.legacyTimer = gPoll.nextTimerId++;
  }
  gPoll.thread = std::thread(PollThread);
}

void LegacyJoyStop() {
  if (gPoll.thread.joinable()) gPoll.Stop();
  std::lock_guard<std::mutex> hold(gPoll.lock);
  InputDevices.legacyTimer = 0;
  std::memset(gPoll.reading, 0, sizeof gPoll.reading);
}
