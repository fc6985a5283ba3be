// Real clock: a monotonic clock counted from the process start.
#include <chrono>
#include <thread>

#include "platform/calendar.h"
#include "platform/clock.h"

namespace {
using Clock = std::chrono::steady_clock;
// The process start, fixed on first use so static initialisers of other
// files may read the clock safely.
Clock::time_point Start() {
  static const Clock::time_point start = Clock::now();
  return start;
}
const Clock::time_point gStartTouch = Start();

uint64_t ElapsedMs() {
  return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - Start()).count());
}
}  // namespace

uint32_t PLATtickCount() { return static_cast<uint32_t>(ElapsedMs()); }
uint32_t PLATmmTime() { return static_cast<uint32_t>(ElapsedMs()); }

int PLATperfCounter(int64_t* count) {
  *count = std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - Start()).count();
  return 1;
}
int64_t PLATperfFrequency() { return 1000000000; }

void PLATsleep(uint32_t ms) {
  if (ms == 0) {
    std::this_thread::yield();
  } else {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
  }
}

static void Now(bool local, SysTime* out) {
  auto now = std::chrono::system_clock::now().time_since_epoch();
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now).count();
  PLATfillSysTime(ms / 1000, static_cast<uint16_t>(ms % 1000), local, out);
}
void PLATlocalTime(SysTime* out) { Now(true, out); }
void PLATsystemTime(SysTime* out) { Now(false, out); }
