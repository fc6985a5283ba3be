// Input devices of the platform layer: keyboard, mouse and joysticks as
// devices with buffered events and a readable state, the system's own view of
// keys and cursor, and the polled joystick position query.
//
// Keys are named by the 256 key codes of the engine's key space (the scan-code
// numbering, extended keys at 0x80 + their base code). Where the system is
// asked by "virtual key" (the system keyboard state and the asynchronous key
// test), the numbering is the one PLATvkToKeyCode translates; mouse buttons
// are the virtual keys 1 (left), 2 (right), 4 (middle), 5 and 6 (extra).
//
// Mouse positions are in picture coordinates (the 800×600 picture, also when
// the window is scaled or in full screen); they may lie outside the picture
// when the pointer is outside it.
#pragma once
#include <cstdint>

constexpr int PLAT_MAX_JOYSTICKS = 16;

// Devices: the keyboard, the mouse, and joystick j as PLAT_DEV_JOY0 + j.
enum PlatDevice { PLAT_DEV_KEYBOARD = 0, PLAT_DEV_MOUSE = 1, PLAT_DEV_JOY0 = 2 };
constexpr int PLAT_DEV_COUNT = PLAT_DEV_JOY0 + PLAT_MAX_JOYSTICKS;

// Items of buffered events.
// Keyboard: item = key code, data bit 7 = down.
// Mouse: the axes (data = relative movement) and buttons (data bit 7 = down).
enum PlatMouseItem { PLAT_MOUSE_X = 0, PLAT_MOUSE_Y = 1, PLAT_MOUSE_Z = 2, PLAT_MOUSE_RX = 3, PLAT_MOUSE_BUTTON0 = 16 };
// Joystick: the axes (data = new position, 0..65535) and the buttons
// (item PLAT_JOY_BUTTON0 + k, data bit 7 = down).
enum PlatJoyItem { PLAT_JOY_X = 0, PLAT_JOY_Y = 1, PLAT_JOY_Z = 2, PLAT_JOY_RZ = 5, PLAT_JOY_BUTTON0 = 16 };

struct PlatInputEvent {
  uint16_t item;
  int32_t data;
};

// A device holds at most this many unread events; older ones are dropped.
constexpr int PLAT_EVENT_BUFFER = 256;

// The device service. 0 when the platform has none: then every device is
// absent and only the system state and the polled joystick query remain.
int PLATinputOpen();
void PLATinputClose();

// Creates a device (1) or reports it absent (0); a created device starts not
// acquired. A joystick device is the j-th attached game controller.
int PLATdeviceCreate(int device);
void PLATdeviceRelease(int device);
// Acquisition: a device delivers events and state only while acquired, and
// only while the window has the input focus. 1 on success.
int PLATdeviceAcquire(int device);
void PLATdeviceUnacquire(int device);
// Takes up to max buffered events, oldest first; the count, or -1 when the
// device cannot be read (not acquired, or lost).
int PLATdeviceEvents(int device, PlatInputEvent* out, int max);
// The keyboard's state: 256 bytes, bit 7 of a key code's byte = down. 1 or 0.
int PLATkeyboardState(uint8_t state[256]);

// State of a joystick device: axes in 0..65535 (the middle is 32768), the
// fourth axis of the engine (rz) being the controller's fourth axis, and 32
// button bytes (bit 7 = down). 1 or 0.
struct PlatJoyState {
  int32_t x, y, z, rx, ry, rz;
  int32_t slider[2];
  uint32_t pov[4];
  uint8_t buttons[32];
};
int PLATjoystickPoll(int j);
int PLATjoystickState(int j, PlatJoyState* out);
// Number of attached game controllers (at most PLAT_MAX_JOYSTICKS are
// counted) and their instance ids in attachment order.
int PLATjoystickEnum(uint32_t ids[PLAT_MAX_JOYSTICKS]);

// The polled joystick query, answered from the latest reading of controller
// j whether or not a device was created for it. Safe to call from any thread.
struct PlatJoyPosition {
  uint32_t x, y, z, r;  // 0..65535
  uint32_t buttons;     // bit b = button b down
};
struct PlatJoyCaps {
  uint32_t xMin, xMax, yMin, yMax, zMin, zMax, rMin, rMax;
  uint32_t buttons;  // number of buttons
  uint32_t axes;     // number of axes
};
int PLATjoyLegacyCount();
int PLATjoyLegacyQuery(int j, PlatJoyPosition* out);  // 1 while controller j is attached
int PLATjoyLegacyCaps(int j, PlatJoyCaps* out);

// The system's view without devices. Virtual-key state: 256 bytes, bit 7 =
// down. The asynchronous test of one virtual key: 0x8000 when down now, 0x0001
// when it went down since the previous asynchronous test of the same key.
int PLATsystemKeyState(uint8_t state[256]);
int PLATasyncKeyState(int vk);
// Key code of a virtual key, 0 for none (the generic Shift, Ctrl and Alt keys
// give the left-hand key's code).
int PLATvkToKeyCode(int vk);
// The lowest virtual key whose key code is code, or 0.
int PLATkeyCodeToVk(int code);

// The pointer: picture coordinates, and the same point on the desktop.
void PLATmousePosition(int* x, int* y, int* screenX, int* screenY);
// Moves the pointer to the picture point (x, y).
void PLATmouseSetPosition(int x, int y);
// 1 when the engine's window has the input focus.
int PLATinputFocus();
// 1 while the window is in full screen.
int PLATinputFullScreen();
