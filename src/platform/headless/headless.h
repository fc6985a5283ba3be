// Controls of the headless backend, for tests and the headless runner.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// Virtual clock, in milliseconds since the (virtual) process start.
void HLsetClock(uint64_t ms);
void HLadvanceClock(uint64_t ms);
uint64_t HLclock();
// Whether the virtual machine offers a performance counter (default yes).
void HLsetPerfCounterAvailable(bool available);
// Whether PLATsleep advances the virtual clock (default yes).
void HLsetSleepAdvances(bool advances);
// Calendar time reported by PLATlocalTime/PLATsystemTime; the clock's
// milliseconds are added to it.
void HLsetCalendarBase(int year, int month, int day, int hour, int minute, int second);

// Message boxes: answers are taken from the queue in order; when it is empty
// the default answer is given (0 = the box's negative button).
void HLqueueMessageBoxAnswer(int answer);
void HLsetDefaultMessageBoxAnswer(int answer);
// An answer that is not one of the box's buttons gives the negative one.
struct HLMessageBoxRecord {
  std::string caption;  // Shift-JIS
  std::string text;     // Shift-JIS
  int kind;
  int answer;
  int icon;
  int defaultButton;
};
const std::vector<HLMessageBoxRecord>& HLmessageBoxes();

// Debugger output lines written so far (Shift-JIS).
const std::vector<std::string>& HLdebugOutput();

// Desktop size reported by PLATdesktopSize (default 1920×1080).
void HLsetDesktopSize(int width, int height);

// A sink that receives one UTF-8 line per event the backend records: debug
// output, message boxes, window titles, cursor changes, pointer warps and
// clips (what `vlmr-run --log` writes). Null: none.
void HLsetLogSink(void (*sink)(const std::string& line));

// The pointer calls, in order, one text each: "make N NAME#FRAME WxH HOT X,Y",
// "show none", "show arrow", "show N", "free N", "warp X Y", "clip L T R B",
// "clip off". The log adds "NAME#FRAME" to a show of a made cursor.
const std::vector<std::string>& HLcursorCalls();
// The cursor shown now: 0 none, -1 the arrow, else a made cursor's handle.
int HLcursorShown();
// The pixels of a made cursor (empty once it is freed or when unknown).
std::vector<uint32_t> HLcursorPixels(int handle);
