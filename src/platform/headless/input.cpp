// Headless input devices: in-memory keyboard, mouse and joysticks fed by the
// controls of hl_input.h, deterministic for tests and the headless runner.
#include <algorithm>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "platform/codepage.h"
#include "platform/headless/hl_input.h"
#include "platform/headless/hl_window.h"
#include "platform/input.h"
#include "platform/headless/hl_records.h"
#include "platform/input_keys.h"

namespace {
constexpr int kPictureW = 800;
constexpr int kPictureH = 600;

// One input device as the engine sees it. It has to be created, then acquired, before events
// collect in it; a lost one has to be created again first.
struct Device {
  bool available = true;
  bool created = false;
  bool acquired = false;
  bool lost = false;
  // For the three fail counters, 0 means no failure, a positive n is counted down by one per
  // failed call, and a negative value fails until it is set again.
  int failReads = 0;
  int failAcquire = 0;
  int failState = 0;
  int acquireCount = 0;
  uint32_t joyId = 0;  // joystick devices: the controller they were created for
  std::deque<PlatInputEvent> events;
};

// A plugged-in controller. Its index in gIn.joys shifts when an earlier one is detached, so a
// device remembers the id, which stays the same.
struct Controller {
  uint32_t id;
  int axes;
  int buttons;
  uint32_t rangeMin, rangeMax;
  uint32_t axis[4];
  uint8_t button[32];
  int failQueries;
};

struct Stamped {
  uint32_t frame;
  std::string verb;
  // The values in the order they stand on the script line, with down as 1 and up as 0: "key down
  // 30" gives a = 1 and b = 30.
  long a, b, c;
  std::string text;  // Shift-JIS, for text entry
};

// All input state sits in this one value, so HLinputResetAll can restore the defaults with a
// single assignment.
struct HlInput {
  bool service = true;
  bool focus = true;
  bool fullScreen = false;
  Device dev[PLAT_DEV_COUNT];
  uint8_t keys[256] = {};
  // Set when a key goes from up to down and left set by the release, so a press shorter than the
  // gap between two polls still leaves a trace.
  uint8_t keyLatch[256] = {};
  uint32_t buttons = 0;
  uint32_t buttonLatch = 0;
  int mouseX = 400, mouseY = 300;
  int originX = 0, originY = 0;
  std::vector<Controller> joys;
  // Starts at 1, so a joyId of 0 matches no controller.
  uint32_t nextJoyId = 1;
  std::vector<Stamped> queue;
};

// Guards gIn and is not recursive. The public functions take it once; the helpers here, with names
// ending in Locked or not, expect it to be held already and must not call a public function that
// takes it.
std::mutex gLock;
HlInput gIn;

bool Readable(const Device& d) { return d.created && d.acquired && !d.lost && gIn.focus; }

// A state read: readable, unless a test makes it fail.
bool StateReadable(Device& d) {
  // An unreadable device returns before the counter is touched, so a planned failure is not used
  // up while the focus is away.
  if (!Readable(d)) return false;
  if (d.failState != 0) {
    if (d.failState > 0) --d.failState;
    return false;
  }
  return true;
}

// Events for an unreadable device are dropped, not saved for later. Key, button, axis and pointer
// state is still updated by the callers, so a later state read shows the change even though no
// event tells of it.
void Push(int device, uint16_t item, int32_t data) {
  Device& d = gIn.dev[device];
  if (Readable(d)) PLATeventPush(d.events, item, data);
}

// Finds the device slot created for a controller, or -1. A controller without one still changes
// state but sends no events.
int JoyDeviceOf(uint32_t id) {
  for (int j = 0; j < PLAT_MAX_JOYSTICKS; ++j) {
    const Device& d = gIn.dev[PLAT_DEV_JOY0 + j];
    if (d.created && d.joyId == id) return PLAT_DEV_JOY0 + j;
  }
  return -1;
}

Controller* JoyByIndex(int index) {
  if (index < 0 || index >= static_cast<int>(gIn.joys.size())) return nullptr;
  return &gIn.joys[index];
}

Controller* JoyById(uint32_t id) {
  for (Controller& c : gIn.joys) {
    if (c.id == id) return &c;
  }
  return nullptr;
}

// Holding a key is not repeated: a second down without an up between them changes neither the
// latch nor the event queue.
void KeyLocked(int code, bool down) {
  if (code < 0 || code > 255) return;
  bool was = gIn.keys[code] & 0x80;
  gIn.keys[code] = down ? 0x80 : 0;
  if (down && !was) gIn.keyLatch[code] = 1;
  if (down != was) Push(PLAT_DEV_KEYBOARD, static_cast<uint16_t>(code), down ? 0x80 : 0);
}

void MoveLocked(int x, int y, bool clamp) {
  if (clamp) {
    // The clamp comes before the difference is taken, so events match the real movement: from x =
    // 400 a move to 900 ends at 799 and reports 399, not 500.
    x = std::clamp(x, 0, kPictureW - 1);
    y = std::clamp(y, 0, kPictureH - 1);
  }
  // Mouse axes report relative movement, one event per axis that changed. The old position must
  // still be in gIn here, so it is overwritten last.
  if (x != gIn.mouseX) Push(PLAT_DEV_MOUSE, PLAT_MOUSE_X, x - gIn.mouseX);
  if (y != gIn.mouseY) Push(PLAT_DEV_MOUSE, PLAT_MOUSE_Y, y - gIn.mouseY);
  gIn.mouseX = x;
  gIn.mouseY = y;
}

void ButtonLocked(int button, bool down) {
  if (button < 0 || button > 4) return;
  // One bit per button: button 2 is 1 << 2 = 4.
  uint32_t bit = 1u << button;
  bool was = gIn.buttons & bit;
  if (down) {
    gIn.buttons |= bit;
    if (!was) gIn.buttonLatch |= bit;
  } else {
    gIn.buttons &= ~bit;
  }
  if (down != was) Push(PLAT_DEV_MOUSE, static_cast<uint16_t>(PLAT_MOUSE_BUTTON0 + button), down ? 0x80 : 0);
}

uint32_t AttachLocked(int axes, int buttons, uint32_t lo, uint32_t hi) {
  Controller c{};
  c.id = gIn.nextJoyId++;
  c.axes = std::clamp(axes, 0, 4);
  c.buttons = std::clamp(buttons, 0, 32);
  c.rangeMin = lo;
  c.rangeMax = hi;
  // Axes start centred; 0..65535 gives 32767. Halving the difference avoids the overflow that lo +
  // hi could have.
  for (uint32_t& a : c.axis) a = lo + (hi - lo) / 2;
  gIn.joys.push_back(c);
  return c.id;
}

void DetachLocked(uint32_t id) {
  int device = JoyDeviceOf(id);
  // The loss is kept on the device, so acquiring it fails until it is created again or released,
  // even if another controller is attached in the meantime.
  if (device >= 0) gIn.dev[device].lost = true;
  gIn.joys.erase(std::remove_if(gIn.joys.begin(), gIn.joys.end(), [id](const Controller& c) { return c.id == id; }),
                 gIn.joys.end());
}

void AxisLocked(int index, int axis, uint32_t value) {
  Controller* c = JoyByIndex(index);
  if (!c || axis < 0 || axis > 3) return;
  c->axis[axis] = value;
  int device = JoyDeviceOf(c->id);
  static const uint16_t kItems[4] = {PLAT_JOY_X, PLAT_JOY_Y, PLAT_JOY_Z, PLAT_JOY_RZ};
  // Unlike the mouse, a joystick axis reports its absolute value, and an event is pushed even when
  // the value is unchanged.
  if (device >= 0) Push(device, kItems[axis], static_cast<int32_t>(value));
}

void JoyButtonLocked(int index, int button, bool down) {
  Controller* c = JoyByIndex(index);
  if (!c || button < 0 || button >= 32) return;
  c->button[button] = down ? 0x80 : 0;
  int device = JoyDeviceOf(c->id);
  if (device >= 0) Push(device, static_cast<uint16_t>(PLAT_JOY_BUTTON0 + button), down ? 0x80 : 0);
}

// Getting the focus back acquires nothing; the engine has to call PLATdeviceAcquire again. Keys
// held down stay held across the change.
void FocusLocked(bool focused) {
  gIn.focus = focused;
  if (!focused) {
    // Losing the focus loses every acquisition, as the devices are foreground.
    for (Device& d : gIn.dev) {
      d.acquired = false;
      d.events.clear();
    }
  }
}
}  // namespace

// ---- Controls ---------------------------------------------------------------

void HLkeyDown(int code) {
  std::lock_guard<std::mutex> hold(gLock);
  KeyLocked(code, true);
}
void HLkeyUp(int code) {
  std::lock_guard<std::mutex> hold(gLock);
  KeyLocked(code, false);
}
void HLmouseMove(int x, int y) {
  std::lock_guard<std::mutex> hold(gLock);
  MoveLocked(x, y, true);
}
void HLmouseMoveOutside(int x, int y) {
  std::lock_guard<std::mutex> hold(gLock);
  MoveLocked(x, y, false);
}
void HLmouseButton(int button, bool down) {
  std::lock_guard<std::mutex> hold(gLock);
  ButtonLocked(button, down);
}
void HLmouseWheel(int delta) {
  std::lock_guard<std::mutex> hold(gLock);
  // The wheel has no stored position, so a turn that finds the mouse unreadable is gone.
  if (delta != 0) Push(PLAT_DEV_MOUSE, PLAT_MOUSE_Z, delta);
}
void HLmouseRx(int delta) {
  std::lock_guard<std::mutex> hold(gLock);
  if (delta != 0) Push(PLAT_DEV_MOUSE, PLAT_MOUSE_RX, delta);
}
void HLsetWindowOrigin(int x, int y) {
  std::lock_guard<std::mutex> hold(gLock);
  // Used just for the desktop coordinates in PLATmousePosition; moving the window creates no mouse
  // events.
  gIn.originX = x;
  gIn.originY = y;
}
void HLsetFocus(bool focused) {
  std::lock_guard<std::mutex> hold(gLock);
  FocusLocked(focused);
}
void HLsetFullScreen(bool fullScreen) {
  std::lock_guard<std::mutex> hold(gLock);
  gIn.fullScreen = fullScreen;
}
void HLsetInputService(bool available) {
  std::lock_guard<std::mutex> hold(gLock);
  // Checked when input is opened, devices are created and joysticks are listed. Devices that
  // already exist go on working.
  gIn.service = available;
}
void HLsetDeviceAvailable(int device, bool available) {
  std::lock_guard<std::mutex> hold(gLock);
  // Looked at on creation, so switching it off does not disturb a device already created.
  if (device >= 0 && device < PLAT_DEV_COUNT) gIn.dev[device].available = available;
}
void HLfailDeviceReads(int device, int n) {
  std::lock_guard<std::mutex> hold(gLock);
  if (device >= 0 && device < PLAT_DEV_COUNT) gIn.dev[device].failReads = n;
}
void HLfailDeviceAcquire(int device, int n) {
  std::lock_guard<std::mutex> hold(gLock);
  if (device >= 0 && device < PLAT_DEV_COUNT) gIn.dev[device].failAcquire = n;
}
void HLfailStateReads(int device, int n) {
  std::lock_guard<std::mutex> hold(gLock);
  if (device >= 0 && device < PLAT_DEV_COUNT) gIn.dev[device].failState = n;
}
int HLdeviceAcquireCount(int device) {
  std::lock_guard<std::mutex> hold(gLock);
  return (device >= 0 && device < PLAT_DEV_COUNT) ? gIn.dev[device].acquireCount : 0;
}
int HLdeviceAcquired(int device) {
  std::lock_guard<std::mutex> hold(gLock);
  return (device >= 0 && device < PLAT_DEV_COUNT) ? gIn.dev[device].acquired : 0;
}
int HLdeviceCreated(int device) {
  std::lock_guard<std::mutex> hold(gLock);
  return (device >= 0 && device < PLAT_DEV_COUNT) ? gIn.dev[device].created : 0;
}

uint32_t HLjoyAttach(int axes, int buttons, uint32_t rangeMin, uint32_t rangeMax) {
  std::lock_guard<std::mutex> hold(gLock);
  return AttachLocked(axes, buttons, rangeMin, rangeMax);
}
void HLjoyDetach(uint32_t id) {
  std::lock_guard<std::mutex> hold(gLock);
  // Takes the id that HLjoyAttach returned, not an index; an id no longer attached changes
  // nothing.
  DetachLocked(id);
}
int HLjoyCount() {
  std::lock_guard<std::mutex> hold(gLock);
  return static_cast<int>(gIn.joys.size());
}
void HLjoyAxis(int index, int axis, uint32_t value) {
  std::lock_guard<std::mutex> hold(gLock);
  AxisLocked(index, axis, value);
}
void HLjoyButton(int index, int button, bool down) {
  std::lock_guard<std::mutex> hold(gLock);
  JoyButtonLocked(index, button, down);
}
void HLjoyFailQueries(int index, int n) {
  std::lock_guard<std::mutex> hold(gLock);
  if (Controller* c = JoyByIndex(index)) c->failQueries = n;
}

// ---- Frame-stamped scripts ----------------------------------------------------

namespace {
bool ParseNumber(const std::string& word, long* out) {
  if (word.empty()) return false;
  char* end = nullptr;
  // Base 0 lets strtol recognise the 0x prefix, so "0x1E" gives 30. The whole word must be used
  // up: "12x" is refused and *out stays as it was.
  long v = std::strtol(word.c_str(), &end, 0);
  if (*end != '\0') return false;
  *out = v;
  return true;
}

bool ParseUpDown(const std::string& word, long* out) {
  if (word == "down") *out = 1;
  else if (word == "up") *out = 0;
  else return false;
  return true;
}

// Argument shapes of the verbs: n number, d down/up.
struct Verb {
  const char* name;
  const char* shape;
};
// The length of a shape is the number of values, at most three to fit Stamped; "t" takes the rest
// of the line as text. A new verb also needs a branch in RunLocked, or its events are accepted and
// then do nothing.
constexpr Verb kVerbs[] = {
    {"key", "dn"},      {"mouse", "nn"},     {"mouse-outside", "nn"}, {"button", "nd"}, {"wheel", "n"},
    {"joy-attach", ""}, {"joy-detach", "n"}, {"joy-axis", "nnn"},     {"joy-button", "nnd"}, {"focus", "n"},
    {"text", "t"},      {"compose", "t"},    {"close", ""},
};

// Runs with gLock held, also during the calls into the input method and the window, so those must
// not come back through this file's public functions.
void RunLocked(const Stamped& e) {
  const std::string& v = e.verb;
  if (v == "key") KeyLocked(static_cast<int>(e.b), e.a != 0);
  else if (v == "mouse") MoveLocked(static_cast<int>(e.a), static_cast<int>(e.b), true);
  else if (v == "mouse-outside") MoveLocked(static_cast<int>(e.a), static_cast<int>(e.b), false);
  else if (v == "button") ButtonLocked(static_cast<int>(e.a), e.b != 0);
  else if (v == "wheel") { if (e.a != 0) Push(PLAT_DEV_MOUSE, PLAT_MOUSE_Z, static_cast<int32_t>(e.a)); }
  else if (v == "joy-attach") AttachLocked(4, 32, 0, 65535);
  else if (v == "joy-detach") { if (Controller* c = JoyByIndex(static_cast<int>(e.a))) DetachLocked(c->id); }
  else if (v == "joy-axis") AxisLocked(static_cast<int>(e.a), static_cast<int>(e.b), static_cast<uint32_t>(e.c));
  else if (v == "joy-button") JoyButtonLocked(static_cast<int>(e.a), static_cast<int>(e.b), e.c != 0);
  else if (v == "focus") FocusLocked(e.a != 0);
  else if (v == "text") HLimeCommit(e.text);
  else if (v == "close") HLwindowInject(WinEvent{WEV_CLOSE, 0, 0, 0, {}, {}});
  else if (v == "compose") HLimeCompose(e.text, std::string(e.text.size(), '0'), "", static_cast<int>(e.text.size()));
}
}  // namespace

int HLinputParse(std::string_view text, std::string* error) {
  // Lines are gathered here without the lock and reach the queue after the last one has parsed, so
  // an error halfway leaves the queue untouched.
  std::vector<Stamped> parsed;
  std::istringstream in{std::string(text)};
  std::string line;
  int lineNo = 0;
  while (std::getline(in, line)) {
    ++lineNo;
    size_t hash = line.find('#');
    // Cut before the verb is known, so the text of "text" and "compose" cannot contain a '#'.
    if (hash != std::string::npos) line.resize(hash);
    std::istringstream words(line);
    std::vector<std::string> w;
    for (std::string s; words >> s;) w.push_back(s);
    if (w.empty()) continue;
    // Returns 0 so that a check can report and leave in one statement. Blank and comment lines are
    // counted in lineNo, so the number matches the script as written.
    auto fail = [&](const char* why) {
      if (error) *error = "input line " + std::to_string(lineNo) + ": " + why;
      return 0;
    };
    long frame = 0;
    if (!ParseNumber(w[0], &frame) || frame < 0) return fail("frame number expected");
    if (w.size() < 2) return fail("event expected");
    const Verb* verb = nullptr;
    for (const Verb& candidate : kVerbs) {
      if (w[1] == candidate.name) verb = &candidate;
    }
    if (!verb) return fail("unknown event");
    std::string shape = verb->shape;
    if (shape == "t") {
      // The rest of the line, as UTF-8.
      size_t at = line.find(w[1]) + w[1].size();
      // The search for the verb cannot stop inside the frame word, which has parsed as a number.
      // Spaces within the text are kept and those around it dropped: "5 text  a b " gives "a b".
      size_t from = line.find_first_not_of(" \t", at);
      if (from == std::string::npos) return fail("text expected");
      // The carriage return is trimmed as well, because getline leaves it on lines that end in CR
      // LF.
      size_t to = line.find_last_not_of(" \t\r");
      parsed.push_back({static_cast<uint32_t>(frame), w[1], 0, 0, 0, PLATutf8ToSjis(line.substr(from, to - from + 1))});
      continue;
    }
    // Frame and verb make two words, plus one per shape letter: "10 joy-axis 0 1 500" has 2 + 3 =
    // 5.
    if (w.size() != 2 + shape.size()) return fail("wrong number of values");
    long values[3] = {0, 0, 0};
    for (size_t i = 0; i < shape.size(); ++i) {
      bool ok = shape[i] == 'd' ? ParseUpDown(w[2 + i], &values[i]) : ParseNumber(w[2 + i], &values[i]);
      if (!ok) return fail(shape[i] == 'd' ? "down or up expected" : "number expected");
    }
    parsed.push_back({static_cast<uint32_t>(frame), w[1], values[0], values[1], values[2], {}});
  }
  std::lock_guard<std::mutex> hold(gLock);
  gIn.queue.insert(gIn.queue.end(), parsed.begin(), parsed.end());
  // The stable sort keeps lines of one frame in order, also across calls: lines parsed later run
  // after those already queued for the same frame. HLinputRunFrame relies on the frame order.
  std::stable_sort(gIn.queue.begin(), gIn.queue.end(),
                   [](const Stamped& x, const Stamped& y) { return x.frame < y.frame; });
  return 1;
}

void HLinputRunFrame(uint32_t frame) {
  std::lock_guard<std::mutex> hold(gLock);
  // The queue is sorted, so the due events are its first n. With stamps 3, 5 and 9, frame 5 runs
  // two, and skipped frames are caught up. The entries are erased together afterwards, since
  // RunLocked holds a reference into the queue.
  size_t n = 0;
  while (n < gIn.queue.size() && gIn.queue[n].frame <= frame) RunLocked(gIn.queue[n++]);
  gIn.queue.erase(gIn.queue.begin(), gIn.queue.begin() + static_cast<long>(n));
}

int HLinputPending() {
  std::lock_guard<std::mutex> hold(gLock);
  return static_cast<int>(gIn.queue.size());
}

void HLinputResetAll() {
  std::lock_guard<std::mutex> hold(gLock);
  // Controllers, created devices and failure counters go too, and ids start at 1 again, so ids and
  // devices from before must not be used further.
  gIn = HlInput{};
}

// ---- The platform interface ------------------------------------------------------

int PLATinputOpen() {
  std::lock_guard<std::mutex> hold(gLock);
  return gIn.service ? 1 : 0;
}

void PLATinputClose() {
  std::lock_guard<std::mutex> hold(gLock);
  for (Device& d : gIn.dev) {
    // Availability, failure counters and acquisition counts survive closing, so a test can set
    // them up before the engine opens input again.
    d.created = d.acquired = d.lost = false;
    d.events.clear();
  }
}

int PLATdeviceCreate(int device) {
  std::lock_guard<std::mutex> hold(gLock);
  if (!gIn.service || device < 0 || device >= PLAT_DEV_COUNT) return 0;
  Device& d = gIn.dev[device];
  if (!d.available) return 0;
  if (device >= PLAT_DEV_JOY0) {
    // Slot j is bound to the controller that is j-th now, and by id from then on. With ids 1 and 2
    // attached, slot 1 holds id 2 and still reads it after id 1 is detached, though its index is
    // then 0.
    Controller* c = JoyByIndex(device - PLAT_DEV_JOY0);
    if (!c) return 0;
    d.joyId = c->id;
  }
  d.created = true;
  // Creating a device again also clears a loss, but it has to be acquired anew before it delivers
  // anything.
  d.acquired = false;
  d.lost = false;
  d.events.clear();
  return 1;
}

void PLATdeviceRelease(int device) {
  std::lock_guard<std::mutex> hold(gLock);
  if (device < 0 || device >= PLAT_DEV_COUNT) return;
  Device& d = gIn.dev[device];
  d.created = d.acquired = d.lost = false;
  d.joyId = 0;
  d.events.clear();
}

int PLATdeviceAcquire(int device) {
  std::lock_guard<std::mutex> hold(gLock);
  if (device < 0 || device >= PLAT_DEV_COUNT) return 0;
  Device& d = gIn.dev[device];
  // Counted before the checks, so refused attempts on a valid device number are included.
  ++d.acquireCount;
  if (!d.created || d.lost || !gIn.focus) return 0;
  if (d.failAcquire != 0) {
    if (d.failAcquire > 0) --d.failAcquire;
    return 0;
  }
  d.acquired = true;
  return 1;
}

void PLATdeviceUnacquire(int device) {
  std::lock_guard<std::mutex> hold(gLock);
  if (device < 0 || device >= PLAT_DEV_COUNT) return;
  gIn.dev[device].acquired = false;
  // Unread events are thrown away, so none from before show up after the next acquisition.
  gIn.dev[device].events.clear();
}

int PLATdeviceEvents(int device, PlatInputEvent* out, int max) {
  std::lock_guard<std::mutex> hold(gLock);
  if (device < 0 || device >= PLAT_DEV_COUNT) return -1;
  Device& d = gIn.dev[device];
  // Checked before readability, so the count goes down even on a device that could not be read
  // anyway. The failure takes away the acquisition but leaves queued events, which can be read
  // once the device is acquired again.
  if (d.failReads != 0) {
    if (d.failReads > 0) --d.failReads;
    d.acquired = false;
    return -1;
  }
  if (!Readable(d)) return -1;
  return PLATeventsDrain(d.events, out, max);
}

int PLATkeyboardState(uint8_t state[256]) {
  std::lock_guard<std::mutex> hold(gLock);
  if (!StateReadable(gIn.dev[PLAT_DEV_KEYBOARD])) return 0;
  std::copy(gIn.keys, gIn.keys + 256, state);
  return 1;
}

int PLATjoystickPoll(int j) {
  std::lock_guard<std::mutex> hold(gLock);
  // Reports readability alone and uses up none of the failures planned for state reads.
  return (j >= 0 && j < PLAT_MAX_JOYSTICKS && Readable(gIn.dev[PLAT_DEV_JOY0 + j])) ? 1 : 0;
}

int PLATjoystickState(int j, PlatJoyState* out) {
  std::lock_guard<std::mutex> hold(gLock);
  if (j < 0 || j >= PLAT_MAX_JOYSTICKS) return 0;
  Device& d = gIn.dev[PLAT_DEV_JOY0 + j];
  const Controller* c = JoyById(d.joyId);
  // The controller is checked first, so a detached one does not use up a planned failure.
  if (!c || !StateReadable(d)) return 0;
  PLATjoyStateFrom(c->axis, c->button, out);
  return 1;
}

int PLATjoystickEnum(uint32_t ids[PLAT_MAX_JOYSTICKS]) {
  std::lock_guard<std::mutex> hold(gLock);
  if (!gIn.service) return 0;
  int n = 0;
  for (const Controller& c : gIn.joys) {
    // The caller's array has room for PLAT_MAX_JOYSTICKS ids. They come in attachment order, so
    // ids[j] is the controller that joystick slot j would be bound to if created now.
    if (n == PLAT_MAX_JOYSTICKS) break;
    ids[n++] = c.id;
  }
  return n;
}

int PLATjoyLegacyCount() {
  std::lock_guard<std::mutex> hold(gLock);
  // The number of slots, not of attached controllers; an empty slot shows by PLATjoyLegacyQuery
  // returning 0.
  return PLAT_MAX_JOYSTICKS;
}

int PLATjoyLegacyQuery(int j, PlatJoyPosition* out) {
  std::lock_guard<std::mutex> hold(gLock);
  // The legacy calls go by attachment index straight to the controller, so they need no created
  // device, acquisition or focus.
  Controller* c = JoyByIndex(j);
  if (!c) return 0;
  // Unlike the device counters, a negative value here does not cause failures.
  if (c->failQueries > 0) {
    --c->failQueries;
    return 0;
  }
  PLATjoyPositionFrom(c->axis, c->button, c->buttons, out);
  return 1;
}

int PLATjoyLegacyCaps(int j, PlatJoyCaps* out) {
  std::lock_guard<std::mutex> hold(gLock);
  const Controller* c = JoyByIndex(j);
  if (!c) return 0;
  out->xMin = out->yMin = out->zMin = out->rMin = c->rangeMin;
  out->xMax = out->yMax = out->zMax = out->rMax = c->rangeMax;
  out->buttons = static_cast<uint32_t>(c->buttons);
  out->axes = static_cast<uint32_t>(c->axes);
  return 1;
}

int PLATsystemKeyState(uint8_t state[256]) {
  std::lock_guard<std::mutex> hold(gLock);
  // Built from the raw key and button state, so it works without the focus or an acquired device.
  PLATvkStateFrom(gIn.keys, gIn.buttons, state);
  return 1;
}

int PLATasyncKeyState(int vk) {
  std::lock_guard<std::mutex> hold(gLock);
  if (vk <= 0 || vk > 255) return 0;
  // The button latch is passed by address, so the call can change it; gLock has to cover the whole
  // call.
  return PLATvkAsyncFrom(vk, gIn.keys, gIn.buttons, gIn.keyLatch, &gIn.buttonLatch);
}

void PLATmousePosition(int* x, int* y, int* screenX, int* screenY) {
  std::lock_guard<std::mutex> hold(gLock);
  *x = gIn.mouseX;
  *y = gIn.mouseY;
  *screenX = gIn.mouseX + gIn.originX;
  *screenY = gIn.mouseY + gIn.originY;
}

void PLATmouseSetPosition(int x, int y) {
  {
    std::lock_guard<std::mutex> hold(gLock);
    // A warp sets the position directly: it is not clamped to the picture and pushes no movement
    // events, unlike HLmouseMove.
    gIn.mouseX = x;
    gIn.mouseY = y;
  }
  // Called after the lock is released, because recording may reach the log sink, which is then
  // free to use the input controls.
  HLrecordWarp(x, y);
}

int PLATinputFocus() {
  std::lock_guard<std::mutex> hold(gLock);
  return gIn.focus ? 1 : 0;
}

int PLATinputFullScreen() {
  std::lock_guard<std::mutex> hold(gLock);
  return gIn.fullScreen ? 1 : 0;
}
