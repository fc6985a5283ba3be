// The input devices: created for the main window, released and re-created
// around display-mode switches, acquired with the window's activation.
#include "input/input.h"
#include "input/legacyjoy.h"
#include "platform/input.h"

InputDeviceSet InputDevices = {};
int32_t InputEnableKeyboard = 1;
int32_t InputEnableMouse = 1;
int32_t InputEnableJoystick = 1;
CursorClipRec CursorClip = {0, 0, 0, 0, 0};

// Each row holds four low and high pairs, at a quarter and three quarters of 65536.
uint16_t JoyThresholds[INP_MAX_JOYSTICKS][8] = {
#define JT_ROW {16384, 49152, 16384, 49152, 16384, 49152, 16384, 49152}
    JT_ROW, JT_ROW, JT_ROW, JT_ROW, JT_ROW, JT_ROW, JT_ROW, JT_ROW,
    JT_ROW, JT_ROW, JT_ROW, JT_ROW, JT_ROW, JT_ROW, JT_ROW, JT_ROW,
#undef JT_ROW
};

namespace {
// An acquired device is given up before it is released. Both flags end at 0, so a second call does
// nothing.
void ReleaseDevice(int device, int32_t* present, int32_t* acquired) {
  if (!*present) return;
  if (*acquired) PLATdeviceUnacquire(device);
  *acquired = 0;
  PLATdeviceRelease(device);
  *present = 0;
}

void AcquireDevice(int device, int32_t present, int32_t* acquired, int active) {
  if (!present) return;
  // Only a change of state reaches the platform; repeating the same activation is harmless.
  if (active && !*acquired) {
    PLATdeviceAcquire(device);  // the result is not checked: the read retries
    *acquired = 1;
  } else if (!active && *acquired) {
    PLATdeviceUnacquire(device);
    *acquired = 0;
  }
}

void CreateAll(void* window) {
  INPcreateKeyboard(window);
  INPcreateMouse(window);
  INPcreateJoysticks(window);
  // Keys held before the devices were re-created must not stay down, so the state is cleared
  // before INPnextFrame runs on it.
  for (uint8_t& b : KeyState.current) b = 0;
  INPnextFrame();
}

// Releases in the reverse of the order in which CreateAll creates.
void ReleaseAll() {
  INPreleaseJoysticks();
  INPreleaseMouse();
  INPreleaseKeyboard();
}
}  // namespace

int INPinit(void* window) {
  InputDevices.window = window;
  // The devices go before the service they were created under is closed.
  ReleaseAll();
  if (InputDevices.service) {
    PLATinputClose();
    InputDevices.service = 0;
  }
  // With all three kinds disabled no service is opened. CreateAll still runs, since the create
  // functions test the service themselves and also do work that does not need it.
  if (InputEnableKeyboard || InputEnableMouse || InputEnableJoystick) InputDevices.service = PLATinputOpen();
  CreateAll(window);
  return 1;
}

// Unlike INPinit, this keeps the open service and replaces just the devices. They come back
// unacquired, so INPacquire(1) has to follow before they are held again.
int INPreset(void* window) {
  InputDevices.window = window;
  ReleaseAll();
  CreateAll(window);
  return 1;
}

int INPrelease() {
  ReleaseAll();
  if (InputDevices.service) PLATinputClose();
  // Cleared so that a second release does not close the service again.
  InputDevices.service = 0;
  return 1;
}

// Passes every device through AcquireDevice, which skips absent ones, so this may be called with
// no device created.
int INPacquire(int active) {
  AcquireDevice(PLAT_DEV_KEYBOARD, InputDevices.keyboard, &InputDevices.keyboardAcquired, active);
  AcquireDevice(PLAT_DEV_MOUSE, InputDevices.mouse, &InputDevices.mouseAcquired, active);
  for (int j = 0; j < INP_MAX_JOYSTICKS; ++j)
    AcquireDevice(PLAT_DEV_JOY0 + j, InputDevices.joystick[j], &InputDevices.joystickAcquired[j], active);
  return 1;
}

int INPcreateKeyboard(void*) {
  if (InputDevices.service && InputEnableKeyboard) {
    InputDevices.keyboard = PLATdeviceCreate(PLAT_DEV_KEYBOARD);
    InputDevices.keyboardAcquired = 0;
  }
  // Key repeat is reset even when no keyboard is created.
  INPresetRepeat();
  return 1;
}

int INPcreateMouse(void*) {
  if (InputDevices.service && InputEnableMouse) {
    InputDevices.mouse = PLATdeviceCreate(PLAT_DEV_MOUSE);
    InputDevices.mouseAcquired = 0;
  }
  return 1;
}

void INPenumJoysticks() {
  // The list is rebuilt from zero, so with joysticks disabled the count ends at 0.
  InputDevices.joystickCount = 0;
  if (!InputEnableJoystick) return;
  uint32_t ids[PLAT_MAX_JOYSTICKS];
  int n = PLATjoystickEnum(ids);
  for (int i = 0; i < n && InputDevices.joystickCount < INP_MAX_JOYSTICKS; ++i)
    InputDevices.joystickInstance[InputDevices.joystickCount++] = ids[i];
}

int INPcreateJoysticks(void*) {
  if (InputDevices.service && InputEnableJoystick) {
    INPenumJoysticks();
    for (int j = 0; j < INP_MAX_JOYSTICKS; ++j) {
      InputDevices.joystickAcquired[j] = 0;
      // Slots past the number of joysticks found are marked absent, which makes later acquire and
      // release calls skip them.
      InputDevices.joystick[j] = j < InputDevices.joystickCount ? PLATdeviceCreate(PLAT_DEV_JOY0 + j) : 0;
    }
    return 1;
  }
  // Without the service, or with joysticks disabled, the legacy joystick code is started instead.
  LegacyJoyStart();
  return 1;
}

int INPreleaseKeyboard() {
  ReleaseDevice(PLAT_DEV_KEYBOARD, &InputDevices.keyboard, &InputDevices.keyboardAcquired);
  return 1;
}

int INPreleaseMouse() {
  ReleaseDevice(PLAT_DEV_MOUSE, &InputDevices.mouse, &InputDevices.mouseAcquired);
  return 1;
}

int INPreleaseJoysticks() {
  for (int j = 0; j < INP_MAX_JOYSTICKS; ++j)
    ReleaseDevice(PLAT_DEV_JOY0 + j, &InputDevices.joystick[j], &InputDevices.joystickAcquired[j]);
  // This runs whichever path INPcreateJoysticks took, and also on the first INPinit, so
  // LegacyJoyStop has to accept a call with nothing started.
  LegacyJoyStop();
  return 1;
}

void INPsetCursorClip(const CursorClipRec* rect, int enable) {
  // A null rect keeps the stored rectangle, so clipping can be switched on or off without giving
  // it again.
  if (rect) {
    CursorClip.left = rect->left;
    CursorClip.top = rect->top;
    CursorClip.width = rect->width;
    CursorClip.height = rect->height;
  }
  CursorClip.enabled = enable;
}

void INPsetCursorPos(int x, int y) { PLATmouseSetPosition(x, y); }
