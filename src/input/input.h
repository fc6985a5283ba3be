// Input: the devices (keyboard, mouse, up to sixteen joysticks, the polled
// joystick fallback), the key space they fill every logic step, the action
// words mapped from it with their repeats, the skip and auto hot keys, and the
// keyboard-driven cursor.
#pragma once
#include <cstdint>

// ---- Devices ------------------------------------------------------------------

constexpr int INP_MAX_JOYSTICKS = 16;

struct InputDeviceSet {
  void* window;       // the window the devices belong to
  int32_t service;    // 1: the platform's device service is up
  int32_t keyboard, keyboardAcquired;
  int32_t mouse, mouseAcquired;
  int32_t joystick[INP_MAX_JOYSTICKS], joystickAcquired[INP_MAX_JOYSTICKS];
  uint32_t joystickInstance[INP_MAX_JOYSTICKS];
  int32_t joystickCount;
  int32_t legacyTimer;  // non-zero while the polled joystick fallback runs
};
extern InputDeviceSet InputDevices;

extern int32_t InputEnableKeyboard;
extern int32_t InputEnableMouse;
extern int32_t InputEnableJoystick;

// Per joystick: X low, X high, Y low, Y high, Z low, Z high, R low, R high.
enum JoyThresholdIndex { JT_XLO, JT_XHI, JT_YLO, JT_YHI, JT_ZLO, JT_ZHI, JT_RLO, JT_RHI };
extern uint16_t JoyThresholds[INP_MAX_JOYSTICKS][8];

struct CursorClipRec {
  int32_t left, top, width, height;
  int32_t enabled;
};
extern CursorClipRec CursorClip;

// Sum of wheel deltas since the input read last took it (the window adds).
extern int32_t WheelAccum;

int INPinit(void* window);
int INPreset(void* window);
int INPrelease();
int INPacquire(int active);
int INPcreateKeyboard(void* window);
int INPcreateMouse(void* window);
int INPcreateJoysticks(void* window);
int INPreleaseKeyboard();
int INPreleaseMouse();
int INPreleaseJoysticks();
void INPenumJoysticks();

// The polled joystick fallback: set-up, one poll of joysticks 0 and 1 into
// their readings, and one timer tick (poll and re-arm).
void INPwinmmJoyInit();
void INPwinmmJoyPoll();
void INPjoyTimerProc();
// The fallback's reading of joystick j (0 or 1): 32 entries of its key space
// block, 0x80 for a detected direction or button.
void INPlegacyReading(int j, uint8_t out[32]);

void INPsetCursorClip(const CursorClipRec* rect, int enable);
struct CursorInfoRec {
  int32_t buttons;         // mouse button bits of the current read
  int32_t x, y;            // pointer in client (picture) coordinates
  int32_t screenX, screenY;
};
void INPcursorInfo(CursorInfoRec* out);
void INPsetCursorPos(int x, int y);

// ---- Key space ----------------------------------------------------------------

constexpr int KEYSPACE_SIZE = 0x160;
enum KeySpaceIndex {
  KEY_MOUSE_RX_NEG = 0x104,
  KEY_MOUSE_RX_POS = 0x105,
  KEY_WHEEL_UP = 0x106,
  KEY_WHEEL_DOWN = 0x107,
  KEY_MOUSE_LEFT = 0x110,
  KEY_MOUSE_RIGHT = 0x111,
  KEY_MOUSE_MIDDLE = 0x112,
  KEY_MOUSE_X1 = 0x113,
  KEY_MOUSE_X2 = 0x114,
  KEY_JOY0 = 0x120,  // joystick j at KEY_JOY0 + 0x20 * j
  KEY_JOY_BUTTON0 = 0x10,
};

struct KeyStateArrays {
  uint8_t current[KEYSPACE_SIZE];
  uint8_t previous[KEYSPACE_SIZE];
  uint8_t pressed[KEYSPACE_SIZE];
  uint8_t released[KEYSPACE_SIZE];
};
extern KeyStateArrays KeyState;

// ---- Actions ------------------------------------------------------------------

constexpr int INP_ACTIONS = 32;
constexpr int INP_BINDING_KEYS = 8;
extern const uint16_t ActionBinding[2][INP_ACTIONS][INP_BINDING_KEYS];

struct ActionStateRec {
  // Group 1: this step.
  uint32_t current, pressed, released, repeat, slowRepeat;
  uint32_t mousePressed, mouseReleased, mouseHeld, mouseRepeat;
  // Group 2: this step before the precedence rules.
  uint32_t rawCurrent, rawPressed, rawReleased, rawRepeat, rawSlowRepeat;
  // Group 3: the group-1 words of the previous step; group 4 likewise.
  uint32_t prevCurrent, prevPressed, prevReleased, prevRepeat, prevSlowRepeat;
  uint32_t prevRawCurrent, prevRawPressed, prevRawReleased, prevRawRepeat, prevRawSlowRepeat;
  int32_t mouseX, mouseY;
  int32_t keyCursor;  // the keyboard moves the pointer
};
extern ActionStateRec ActionState;

struct RepeatCounterSet {
  int32_t fastDelay, fastInterval;
  uint32_t fastLast;
  int32_t slowDelay, slowInterval;
  uint32_t slowLast;
  int32_t mouseDelay, mouseInterval;
};
extern RepeatCounterSet RepeatCounters;

// One logic step of input.
void INPpoll();
// previous = current; current, pressed, released and the button word cleared.
void INPnextFrame();
// Fills the key state from the devices.
void INPread();
uint32_t INPactionMaskHeld(int set);
uint32_t INPactionMaskPressed(int set);
uint32_t INPactionMaskReleased(int set);
// Actions of the mask whose keys are down now or went down since the last
// asynchronous test (test bits 0x8000 and 0x0001); 0 while the pointer is
// outside the picture.
uint32_t INPasyncActionMask(int set, uint32_t actionMask, uint32_t testBits);
void INPresetRepeat();
// Clears the groups of action words whose argument is non-zero; returns 0.
int KeyClearLatches(int thisStep, int raw, int previous, int previousRaw);

// What the scripts' mouse and pad functions read.
int32_t INPmouseX();
int32_t INPmouseY();
int32_t INPmouseButtonLeft();   // 0 or 0x80
int32_t INPmouseButtonRight();  // 0 or 0x80
uint32_t INPpadAll();
