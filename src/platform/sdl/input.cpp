// SDL input devices: the window pump hands every raw event to this side,
// which keeps the key, pointer and joystick state, the devices' event
// buffers, and the latches of the asynchronous key test.
#include <SDL.h>

#include <algorithm>
#include <deque>
#include <mutex>
#include <vector>

#include "platform/input.h"
#include "platform/input_keys.h"
#include "platform/sdl/input_sdl.h"
#include "platform/sdl/sdl_pump.h"
#include "platform/window.h"

namespace {
// Scancode → key code of the key space (extended keys at 0x80 + base code).
struct ScanRow {
  SDL_Scancode sc;
  uint8_t code;
};
// Two pairs of scancodes share a code: BACKSLASH and NONUSHASH give 0x2B, PRINTSCREEN and SYSREQ
// give 0xB7, so letting go of one clears the other as well. An extended key such as right Ctrl is
// 0x80 + 0x1D = 0x9D. No row may use code 0, which CodeOf returns for an unmapped key.
constexpr ScanRow kScanRows[] = {
    {SDL_SCANCODE_ESCAPE, 0x01}, {SDL_SCANCODE_1, 0x02}, {SDL_SCANCODE_2, 0x03}, {SDL_SCANCODE_3, 0x04},
    {SDL_SCANCODE_4, 0x05}, {SDL_SCANCODE_5, 0x06}, {SDL_SCANCODE_6, 0x07}, {SDL_SCANCODE_7, 0x08},
    {SDL_SCANCODE_8, 0x09}, {SDL_SCANCODE_9, 0x0A}, {SDL_SCANCODE_0, 0x0B}, {SDL_SCANCODE_MINUS, 0x0C},
    {SDL_SCANCODE_EQUALS, 0x0D}, {SDL_SCANCODE_BACKSPACE, 0x0E}, {SDL_SCANCODE_TAB, 0x0F},
    {SDL_SCANCODE_Q, 0x10}, {SDL_SCANCODE_W, 0x11}, {SDL_SCANCODE_E, 0x12}, {SDL_SCANCODE_R, 0x13},
    {SDL_SCANCODE_T, 0x14}, {SDL_SCANCODE_Y, 0x15}, {SDL_SCANCODE_U, 0x16}, {SDL_SCANCODE_I, 0x17},
    {SDL_SCANCODE_O, 0x18}, {SDL_SCANCODE_P, 0x19}, {SDL_SCANCODE_LEFTBRACKET, 0x1A},
    {SDL_SCANCODE_RIGHTBRACKET, 0x1B}, {SDL_SCANCODE_RETURN, 0x1C}, {SDL_SCANCODE_LCTRL, 0x1D},
    {SDL_SCANCODE_A, 0x1E}, {SDL_SCANCODE_S, 0x1F}, {SDL_SCANCODE_D, 0x20}, {SDL_SCANCODE_F, 0x21},
    {SDL_SCANCODE_G, 0x22}, {SDL_SCANCODE_H, 0x23}, {SDL_SCANCODE_J, 0x24}, {SDL_SCANCODE_K, 0x25},
    {SDL_SCANCODE_L, 0x26}, {SDL_SCANCODE_SEMICOLON, 0x27}, {SDL_SCANCODE_APOSTROPHE, 0x28},
    {SDL_SCANCODE_GRAVE, 0x29}, {SDL_SCANCODE_LSHIFT, 0x2A}, {SDL_SCANCODE_BACKSLASH, 0x2B},
    {SDL_SCANCODE_NONUSHASH, 0x2B}, {SDL_SCANCODE_Z, 0x2C}, {SDL_SCANCODE_X, 0x2D}, {SDL_SCANCODE_C, 0x2E},
    {SDL_SCANCODE_V, 0x2F}, {SDL_SCANCODE_B, 0x30}, {SDL_SCANCODE_N, 0x31}, {SDL_SCANCODE_M, 0x32},
    {SDL_SCANCODE_COMMA, 0x33}, {SDL_SCANCODE_PERIOD, 0x34}, {SDL_SCANCODE_SLASH, 0x35},
    {SDL_SCANCODE_RSHIFT, 0x36}, {SDL_SCANCODE_KP_MULTIPLY, 0x37}, {SDL_SCANCODE_LALT, 0x38},
    {SDL_SCANCODE_SPACE, 0x39}, {SDL_SCANCODE_CAPSLOCK, 0x3A}, {SDL_SCANCODE_F1, 0x3B},
    {SDL_SCANCODE_F2, 0x3C}, {SDL_SCANCODE_F3, 0x3D}, {SDL_SCANCODE_F4, 0x3E}, {SDL_SCANCODE_F5, 0x3F},
    {SDL_SCANCODE_F6, 0x40}, {SDL_SCANCODE_F7, 0x41}, {SDL_SCANCODE_F8, 0x42}, {SDL_SCANCODE_F9, 0x43},
    {SDL_SCANCODE_F10, 0x44}, {SDL_SCANCODE_NUMLOCKCLEAR, 0x45}, {SDL_SCANCODE_SCROLLLOCK, 0x46},
    {SDL_SCANCODE_KP_7, 0x47}, {SDL_SCANCODE_KP_8, 0x48}, {SDL_SCANCODE_KP_9, 0x49},
    {SDL_SCANCODE_KP_MINUS, 0x4A}, {SDL_SCANCODE_KP_4, 0x4B}, {SDL_SCANCODE_KP_5, 0x4C},
    {SDL_SCANCODE_KP_6, 0x4D}, {SDL_SCANCODE_KP_PLUS, 0x4E}, {SDL_SCANCODE_KP_1, 0x4F},
    {SDL_SCANCODE_KP_2, 0x50}, {SDL_SCANCODE_KP_3, 0x51}, {SDL_SCANCODE_KP_0, 0x52},
    {SDL_SCANCODE_KP_PERIOD, 0x53}, {SDL_SCANCODE_NONUSBACKSLASH, 0x56}, {SDL_SCANCODE_F11, 0x57},
    {SDL_SCANCODE_F12, 0x58}, {SDL_SCANCODE_F13, 0x64}, {SDL_SCANCODE_F14, 0x65}, {SDL_SCANCODE_F15, 0x66},
    {SDL_SCANCODE_INTERNATIONAL2, 0x70},  // katakana / hiragana
    {SDL_SCANCODE_INTERNATIONAL1, 0x73},  // ro
    {SDL_SCANCODE_INTERNATIONAL4, 0x79},  // conversion
    {SDL_SCANCODE_INTERNATIONAL5, 0x7B},  // no conversion
    {SDL_SCANCODE_INTERNATIONAL3, 0x7D},  // yen
    {SDL_SCANCODE_KP_EQUALS, 0x8D}, {SDL_SCANCODE_AUDIOPREV, 0x90}, {SDL_SCANCODE_LANG5, 0x94},
    {SDL_SCANCODE_STOP, 0x95}, {SDL_SCANCODE_AUDIONEXT, 0x99}, {SDL_SCANCODE_KP_ENTER, 0x9C},
    {SDL_SCANCODE_RCTRL, 0x9D}, {SDL_SCANCODE_AUDIOMUTE, 0xA0}, {SDL_SCANCODE_CALCULATOR, 0xA1},
    {SDL_SCANCODE_AUDIOPLAY, 0xA2}, {SDL_SCANCODE_AUDIOSTOP, 0xA4}, {SDL_SCANCODE_VOLUMEDOWN, 0xAE},
    {SDL_SCANCODE_VOLUMEUP, 0xB0}, {SDL_SCANCODE_AC_HOME, 0xB2}, {SDL_SCANCODE_KP_COMMA, 0xB3},
    {SDL_SCANCODE_KP_DIVIDE, 0xB5}, {SDL_SCANCODE_PRINTSCREEN, 0xB7}, {SDL_SCANCODE_SYSREQ, 0xB7},
    {SDL_SCANCODE_RALT, 0xB8}, {SDL_SCANCODE_PAUSE, 0xC5}, {SDL_SCANCODE_HOME, 0xC7}, {SDL_SCANCODE_UP, 0xC8},
    {SDL_SCANCODE_PAGEUP, 0xC9}, {SDL_SCANCODE_LEFT, 0xCB}, {SDL_SCANCODE_RIGHT, 0xCD},
    {SDL_SCANCODE_END, 0xCF}, {SDL_SCANCODE_DOWN, 0xD0}, {SDL_SCANCODE_PAGEDOWN, 0xD1},
    {SDL_SCANCODE_INSERT, 0xD2}, {SDL_SCANCODE_DELETE, 0xD3}, {SDL_SCANCODE_LGUI, 0xDB},
    {SDL_SCANCODE_RGUI, 0xDC}, {SDL_SCANCODE_APPLICATION, 0xDD}, {SDL_SCANCODE_POWER, 0xDE},
    {SDL_SCANCODE_SLEEP, 0xDF}, {SDL_SCANCODE_AC_SEARCH, 0xE5}, {SDL_SCANCODE_AC_BOOKMARKS, 0xE6},
    {SDL_SCANCODE_AC_REFRESH, 0xE7}, {SDL_SCANCODE_AC_STOP, 0xE8}, {SDL_SCANCODE_AC_FORWARD, 0xE9},
    {SDL_SCANCODE_AC_BACK, 0xEA}, {SDL_SCANCODE_COMPUTER, 0xEB}, {SDL_SCANCODE_MAIL, 0xEC},
    {SDL_SCANCODE_MEDIASELECT, 0xED},
};

// A device is created, then acquired, and only then do events collect in its queue. Once lost is
// set, only a fresh Device{} clears it, so the device has to be created again.
struct Device {
  bool created = false;
  bool acquired = false;
  bool lost = false;
  // The instance id binds the device to one controller, whatever position that controller later
  // has in the joys list; -1 means none.
  SDL_JoystickID joy = -1;
  std::deque<PlatInputEvent> events;
};

// An attached controller, kept from its arrival to its removal whether or not a device was created
// for it.
struct Controller {
  SDL_JoystickID id;
  SDL_Joystick* handle;
  int axes, buttons;
  // Held as 0..65535: SDL's -32768 becomes 0, 0 becomes 32768 and 32767 becomes 65535.
  uint32_t axis[4];
  // 0x80 while down, 0 while up, the same form as the key table.
  uint8_t button[32];
};

struct SdlInput {
  bool service = false;
  Device dev[PLAT_DEV_COUNT];
  uint8_t keys[256] = {};
  // Set when a key goes from up to down and kept when it is let go, so a short tap still shows
  // after keys has returned to 0.
  uint8_t keyLatch[256] = {};
  // One bit per button, numbered by ButtonIndex: the right button is bit 1, so it has the value 2.
  uint32_t buttons = 0, buttonLatch = 0;
  int x = 400, y = 300;  // picture coordinates of the last motion
  bool inside = true;
  bool focus = false;    // the window's focus as its events told it
  // The position in this list is the joystick number of enumeration, device creation and the
  // legacy calls; a removal moves the later ones down by one.
  std::vector<Controller> joys;
};

// The legacy joystick query runs on another thread: everything is guarded.
std::recursive_mutex gLock;
SdlInput gIn;

// The table is filled on the first call, with no lock of its own; the caller, Sink, already holds
// gLock. Scancodes without a row stay 0 from static initialisation.
uint8_t CodeOf(SDL_Scancode sc) {
  static uint8_t table[SDL_NUM_SCANCODES];
  static bool built = false;
  if (!built) {
    for (const ScanRow& r : kScanRows) table[r.sc] = r.code;
    built = true;
  }
  return (sc >= 0 && sc < SDL_NUM_SCANCODES) ? table[sc] : 0;
}

// Either source is enough: SDL may already give the window the keyboard focus while the matching
// window event still waits in the queue.
bool Focused() {
  SDL_Window* w = SDLmainWindow();
  return w && (gIn.focus || SDL_GetKeyboardFocus() == w);
}

bool Readable(const Device& d) { return d.created && d.acquired && !d.lost; }

// Events for a device that is not readable are dropped, not kept for later, so a newly acquired
// device does not replay old input.
void Push(int device, uint16_t item, int32_t data) {
  Device& d = gIn.dev[device];
  if (Readable(d)) PLATeventPush(d.events, item, data);
}

// The pointer goes into the joys vector: adding or removing a controller can invalidate it, so it
// must not be kept beyond the locked call.
Controller* JoyById(SDL_JoystickID id) {
  for (Controller& c : gIn.joys) {
    if (c.id == id) return &c;
  }
  return nullptr;
}

// A lost device still matches here, which lets RemoveJoystick mark it; Push does the check for
// readability.
int DeviceOfJoy(SDL_JoystickID id) {
  for (int j = 0; j < PLAT_MAX_JOYSTICKS; ++j) {
    const Device& d = gIn.dev[PLAT_DEV_JOY0 + j];
    if (d.created && d.joy == id) return PLAT_DEV_JOY0 + j;
  }
  return -1;
}

// SDL axes are signed; the engine's thresholds expect 0..65535.
uint32_t Unsigned(Sint16 v) { return static_cast<uint32_t>(static_cast<int32_t>(v) + 32768); }

// A controller can come here twice, from the scan in EnsureJoysticks and again from its queued
// "added" event; the test by instance id keeps it to one entry in the list.
void AddJoystick(int deviceIndex) {
  SDL_Joystick* j = SDL_JoystickOpen(deviceIndex);
  if (!j) return;
  SDL_JoystickID id = SDL_JoystickInstanceID(j);
  if (JoyById(id)) return;
  Controller c{};
  c.id = id;
  c.handle = j;
  c.axes = std::clamp(SDL_JoystickNumAxes(j), 0, 4);
  c.buttons = std::clamp(SDL_JoystickNumButtons(j), 0, 32);
  // Axes the controller does not have rest at 32768, the centre, because 0 would read as pushed
  // fully to one side.
  for (int a = 0; a < 4; ++a) c.axis[a] = a < c.axes ? Unsigned(SDL_JoystickGetAxis(j, a)) : 32768;
  // Reading the present state catches a button that is already held, for which no new press event
  // would come.
  for (int b = 0; b < c.buttons; ++b) c.button[b] = SDL_JoystickGetButton(j, b) ? 0x80 : 0;
  gIn.joys.push_back(c);
}

void RemoveJoystick(SDL_JoystickID id) {
  int device = DeviceOfJoy(id);
  // The flag goes on before the entry leaves the list, so the device refuses reads and acquisition
  // from now on. Another controller that moves into the freed position does not take the device
  // over, as it has a different id.
  if (device >= 0) gIn.dev[device].lost = true;
  for (size_t i = 0; i < gIn.joys.size(); ++i) {
    if (gIn.joys[i].id != id) continue;
    SDL_JoystickClose(gIn.joys[i].handle);
    gIn.joys.erase(gIn.joys.begin() + static_cast<long>(i));
    break;
  }
}

// The order here fixes both the bits of gIn.buttons and the offset from PLAT_MOUSE_BUTTON0; other
// buttons give -1 and are ignored.
int ButtonIndex(Uint8 b) {
  switch (b) {
    case SDL_BUTTON_LEFT: return 0;
    case SDL_BUTTON_RIGHT: return 1;
    case SDL_BUTTON_MIDDLE: return 2;
    case SDL_BUTTON_X1: return 3;
    case SDL_BUTTON_X2: return 4;
    default: return -1;
  }
}

// Every device has to be acquired anew after this, and PLATdeviceAcquire refuses until the focus
// is back. Controller readings stay, since their events describe the stick's own state.
void LoseFocus() {
  gIn.focus = false;
  for (Device& d : gIn.dev) {
    d.acquired = false;
    d.events.clear();
  }
  // Keys let go while another window has the focus would stay down.
  for (uint8_t& k : gIn.keys) k = 0;
  gIn.buttons = 0;
}

// Runs for each event the pump reads. The state tables are updated whether or not a device is
// acquired; only the queued copy made by Push depends on that. The lock is recursive, so code
// reached from here may take it again.
void Sink(const SDL_Event& e) {
  std::lock_guard<std::recursive_mutex> hold(gLock);
  switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      // Repeats of a held key change no state and would otherwise queue extra presses.
      if (e.key.repeat) break;
      uint8_t code = CodeOf(e.key.keysym.scancode);
      if (code == 0) break;
      bool down = e.type == SDL_KEYDOWN;
      // Must come before the table is updated, as it needs the old state to tell a new press from
      // a key already down.
      if (down && !(gIn.keys[code] & 0x80)) gIn.keyLatch[code] = 1;
      gIn.keys[code] = down ? 0x80 : 0;
      Push(PLAT_DEV_KEYBOARD, code, down ? 0x80 : 0);
      break;
    }
    case SDL_MOUSEMOTION:
      PLATwindowToPicture(e.motion.x, e.motion.y, &gIn.x, &gIn.y);
      gIn.inside = true;
      // The queue gets the relative movement in window units as SDL reports it, while gIn.x and
      // gIn.y hold the converted position; a zero step is not queued.
      if (e.motion.xrel) Push(PLAT_DEV_MOUSE, PLAT_MOUSE_X, e.motion.xrel);
      if (e.motion.yrel) Push(PLAT_DEV_MOUSE, PLAT_MOUSE_Y, e.motion.yrel);
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      int b = ButtonIndex(e.button.button);
      if (b < 0) break;
      bool down = e.type == SDL_MOUSEBUTTONDOWN;
      if (down) {
        // As with the keys, the latch looks at the old bit, so it is tested before the bit is set.
        if (!(gIn.buttons & (1u << b))) gIn.buttonLatch |= 1u << b;
        gIn.buttons |= 1u << b;
      } else {
        gIn.buttons &= ~(1u << b);
      }
      Push(PLAT_DEV_MOUSE, static_cast<uint16_t>(PLAT_MOUSE_BUTTON0 + b), down ? 0x80 : 0);
      break;
    }
    case SDL_MOUSEWHEEL: {
      // One notch counts 120, and a flipped wheel has its sign turned back: y = -2 gives -240
      // normally and 240 when flipped.
      int delta = e.wheel.y * 120 * (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1 : 1);
      if (delta) Push(PLAT_DEV_MOUSE, PLAT_MOUSE_Z, delta);
      break;
    }
    // SDL uses the same field in two ways: a device index for "added", an instance id for
    // "removed".
    case SDL_JOYDEVICEADDED: AddJoystick(e.jdevice.which); break;
    case SDL_JOYDEVICEREMOVED: RemoveJoystick(e.jdevice.which); break;
    case SDL_JOYAXISMOTION: {
      Controller* c = JoyById(e.jaxis.which);
      // Controller keeps four axes, so events of further ones are dropped before they can index
      // past the array.
      if (!c || e.jaxis.axis >= 4) break;
      c->axis[e.jaxis.axis] = Unsigned(e.jaxis.value);
      static const uint16_t kItems[4] = {PLAT_JOY_X, PLAT_JOY_Y, PLAT_JOY_Z, PLAT_JOY_RZ};
      int device = DeviceOfJoy(c->id);
      if (device >= 0) Push(device, kItems[e.jaxis.axis], static_cast<int32_t>(c->axis[e.jaxis.axis]));
      break;
    }
    case SDL_JOYBUTTONDOWN:
    case SDL_JOYBUTTONUP: {
      Controller* c = JoyById(e.jbutton.which);
      if (!c || e.jbutton.button >= 32) break;
      bool down = e.type == SDL_JOYBUTTONDOWN;
      c->button[e.jbutton.button] = down ? 0x80 : 0;
      int device = DeviceOfJoy(c->id);
      if (device >= 0) Push(device, static_cast<uint16_t>(PLAT_JOY_BUTTON0 + e.jbutton.button), down ? 0x80 : 0);
      break;
    }
    case SDL_WINDOWEVENT:
      // Gaining the focus acquires nothing by itself; it only lets PLATdeviceAcquire succeed
      // again.
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) gIn.focus = true;
      else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) LoseFocus();
      else if (e.window.event == SDL_WINDOWEVENT_LEAVE) gIn.inside = false;
      else if (e.window.event == SDL_WINDOWEVENT_ENTER) gIn.inside = true;
      break;
    case SDL_TEXTINPUT:
    case SDL_TEXTEDITING:
#if SDL_VERSION_ATLEAST(2, 0, 22)
    case SDL_TEXTEDITING_EXT:
#endif
      SDLimeOnEvent(e);
      break;
    default: break;
  }
}

// The sink is in place before the first pump.
struct SinkRegistration {
  // Runs during static initialisation. The pump's sink pointer starts as a constant null, set
  // before any constructor runs, so the order of the source files cannot wipe this registration.
  SinkRegistration() { SDLpumpSetInputSink(Sink); }
} gRegistration;

// Does its work once, as later calls find the subsystem running. If SDL cannot start it, the
// controller list just stays empty and the callers carry on.
void EnsureJoysticks() {
  if (SDL_WasInit(SDL_INIT_JOYSTICK)) return;
  if (SDL_InitSubSystem(SDL_INIT_JOYSTICK) != 0) return;
  SDL_JoystickEventState(SDL_ENABLE);
  // Controllers attached now also arrive as "added" events; open them at
  // once so that enumeration sees them before the first pump.
  for (int i = 0; i < SDL_NumJoysticks(); ++i) AddJoystick(i);
}

// The pointer in picture coordinates; outside the window it follows the
// desktop pointer.
void PointerLocked(int* x, int* y) {
  *x = gIn.x;
  *y = gIn.y;
  SDL_Window* w = SDLmainWindow();
  // Without a window, or with the pointer inside, the last stored position stands as the answer.
  if (gIn.inside || !w) return;
  int gx = 0, gy = 0, wx = 0, wy = 0;
  SDL_GetGlobalMouseState(&gx, &gy);
  SDL_GetWindowPosition(w, &wx, &wy);
  // The desktop position less the window's origin gives window coordinates: pointer 50 and window
  // 200 give -150, left of the window.
  PLATwindowToPicture(gx - wx, gy - wy, x, y);
}
}  // namespace

int PLATinputOpen() {
  std::lock_guard<std::recursive_mutex> hold(gLock);
  EnsureJoysticks();
  gIn.service = true;
  return 1;
}

// Drops the devices but keeps the controller list and the key state, which Sink goes on updating;
// a later open finds them current.
void PLATinputClose() {
  std::lock_guard<std::recursive_mutex> hold(gLock);
  for (Device& d : gIn.dev) d = Device{};
  gIn.service = false;
}

// Creating a device again resets it, including its acquisition and queue. A joystick number with
// no controller behind it fails and leaves the device uncreated.
int PLATdeviceCreate(int device) {
  std::lock_guard<std::recursive_mutex> hold(gLock);
  if (!gIn.service || device < 0 || device >= PLAT_DEV_COUNT) return 0;
  Device& d = gIn.dev[device];
  d = Device{};
  if (device >= PLAT_DEV_JOY0) {
    size_t j = static_cast<size_t>(device - PLAT_DEV_JOY0);
    if (j >= gIn.joys.size()) return 0;
    d.joy = gIn.joys[j].id;
  }
  d.created = true;
  return 1;
}

void PLATdeviceRelease(int device) {
  std::lock_guard<std::recursive_mutex> hold(gLock);
  if (device >= 0 && device < PLAT_DEV_COUNT) gIn.dev[device] = Device{};
}

// Fails without the focus and for a lost device. The queue is empty at this point unless the
// device was already acquired, because losing the focus and unacquiring both clear it.
int PLATdeviceAcquire(int device) {
  std::lock_guard<std::recursive_mutex> hold(gLock);
  if (device < 0 || device >= PLAT_DEV_COUNT) return 0;
  Device& d = gIn.dev[device];
  if (!d.created || d.lost || !Focused()) return 0;
  d.acquired = true;
  return 1;
}

void PLATdeviceUnacquire(int device) {
  std::lock_guard<std::recursive_mutex> hold(gLock);
  if (device < 0 || device >= PLAT_DEV_COUNT) return;
  gIn.dev[device].acquired = false;
  gIn.dev[device].events.clear();
}

// Returns -1 when the device cannot be read, which the caller can tell apart from an empty queue.
int PLATdeviceEvents(int device, PlatInputEvent* out, int max) {
  std::lock_guard<std::recursive_mutex> hold(gLock);
  if (device < 0 || device >= PLAT_DEV_COUNT) return -1;
  Device& d = gIn.dev[device];
  if (!Readable(d)) return -1;
  return PLATeventsDrain(d.events, out, max);
}

// Needs an acquired keyboard and leaves state untouched on failure, unlike PLATsystemKeyState,
// which asks for no device.
int PLATkeyboardState(uint8_t state[256]) {
  std::lock_guard<std::recursive_mutex> hold(gLock);
  if (!Readable(gIn.dev[PLAT_DEV_KEYBOARD])) return 0;
  std::copy(gIn.keys, gIn.keys + 256, state);
  return 1;
}

int PLATjoystickPoll(int j) {
  std::lock_guard<std::recursive_mutex> hold(gLock);
  // Joystick readings arrive with the window's events; nothing to ask for.
  return (j >= 0 && j < PLAT_MAX_JOYSTICKS && Readable(gIn.dev[PLAT_DEV_JOY0 + j])) ? 1 : 0;
}

int PLATjoystickState(int j, PlatJoyState* out) {
  std::lock_guard<std::recursive_mutex> hold(gLock);
  if (j < 0 || j >= PLAT_MAX_JOYSTICKS) return 0;
  const Device& d = gIn.dev[PLAT_DEV_JOY0 + j];
  // Looked up by id, not by j, so the device stays with its controller when the list closes up
  // after a removal.
  const Controller* c = JoyById(d.joy);
  if (!Readable(d) || !c) return 0;
  PLATjoyStateFrom(c->axis, c->button, out);
  return 1;
}

// Writes the ids in list order, so entry n belongs to the device PLAT_DEV_JOY0 + n if it is
// created before any controller is removed.
int PLATjoystickEnum(uint32_t ids[PLAT_MAX_JOYSTICKS]) {
  std::lock_guard<std::recursive_mutex> hold(gLock);
  int n = 0;
  for (const Controller& c : gIn.joys) {
    if (n == PLAT_MAX_JOYSTICKS) break;
    ids[n++] = static_cast<uint32_t>(c.id);
  }
  return n;
}

// Gives the number of slots, not of attached controllers; an empty slot shows when its query
// returns 0. It starts the joysticks itself, so the legacy calls work without PLATinputOpen.
int PLATjoyLegacyCount() {
  std::lock_guard<std::recursive_mutex> hold(gLock);
  EnsureJoysticks();
  return PLAT_MAX_JOYSTICKS;
}

// Takes j as the list position and needs neither a created device nor the focus. With two
// controllers, removing the first makes the second number 0.
int PLATjoyLegacyQuery(int j, PlatJoyPosition* out) {
  std::lock_guard<std::recursive_mutex> hold(gLock);
  if (j < 0 || j >= static_cast<int>(gIn.joys.size())) return 0;
  const Controller& c = gIn.joys[static_cast<size_t>(j)];
  PLATjoyPositionFrom(c.axis, c.button, c.buttons, out);
  return 1;
}

int PLATjoyLegacyCaps(int j, PlatJoyCaps* out) {
  std::lock_guard<std::recursive_mutex> hold(gLock);
  if (j < 0 || j >= static_cast<int>(gIn.joys.size())) return 0;
  const Controller& c = gIn.joys[static_cast<size_t>(j)];
  out->xMin = out->yMin = out->zMin = out->rMin = 0;
  // The same range that Unsigned produces, given for all four axes even if the controller has
  // fewer; the axes count tells how many are real.
  out->xMax = out->yMax = out->zMax = out->rMax = 65535;
  out->buttons = static_cast<uint32_t>(c.buttons);
  out->axes = static_cast<uint32_t>(c.axes);
  return 1;
}

int PLATsystemKeyState(uint8_t state[256]) {
  std::lock_guard<std::recursive_mutex> hold(gLock);
  PLATvkStateFrom(gIn.keys, gIn.buttons, state);
  return 1;
}

// Key codes outside 1..255 return 0 before any table is read. The latches are passed along with
// the current state so that a press already let go can still be noticed.
int PLATasyncKeyState(int vk) {
  std::lock_guard<std::recursive_mutex> hold(gLock);
  if (vk <= 0 || vk > 255) return 0;
  return PLATvkAsyncFrom(vk, gIn.keys, gIn.buttons, gIn.keyLatch, &gIn.buttonLatch);
}

void PLATmousePosition(int* x, int* y, int* screenX, int* screenY) {
  std::lock_guard<std::recursive_mutex> hold(gLock);
  PointerLocked(x, y);
  if (PLATwindowIsFullScreen()) {
    // In full screen the picture is the screen.
    *screenX = *x;
    *screenY = *y;
    return;
  }
  // These stay 0 when there is no window, and the screen position then equals the picture
  // position. Otherwise picture (10, 20) in a window at (100, 50) gives (110, 70).
  int wx = 0, wy = 0;
  PLATwindowGetPos(&wx, &wy);
  *screenX = *x + wx;
  *screenY = *y + wy;
}

void PLATmouseSetPosition(int x, int y) {
  std::lock_guard<std::recursive_mutex> hold(gLock);
  SDL_Window* w = SDLmainWindow();
  int wx = 0, wy = 0;
  if (w && PLATwindowFromPicture(x, y, &wx, &wy)) SDL_WarpMouseInWindow(w, wx, wy);
  // Stored at once, so a read before SDL's motion event arrives already gives the new place while
  // the pointer counts as inside.
  gIn.x = x;
  gIn.y = y;
}

int PLATinputFocus() { return Focused() ? 1 : 0; }

int PLATinputFullScreen() { return PLATwindowIsFullScreen(); }
