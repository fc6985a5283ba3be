// The input read: devices into the key space, once per logic step.
#include <algorithm>
#include <cstring>

#include "input/input.h"
#include "platform/clock.h"
#include "platform/input.h"

KeyStateArrays KeyState = {};
int32_t WheelAccum = 0;

namespace {
// A failing device read is tried again this many times in one step.
constexpr int kReadAttempts = 3;

// State of the pointer that outlives a step: when the mouse cannot be read, the last position
// stays in force, while INPnextFrame resets the buttons.
struct ReadSide {
  int32_t buttons;  // mouse button bits of this read
  int32_t x, y, screenX, screenY;
  int32_t prevX, prevY;
  uint32_t nextRescan;
  int32_t rescanSet;
};
ReadSide gRead = {};

// Shared by all devices: each ReadEvents call overwrites it, so a device's events must be used up
// before the next read.
PlatInputEvent gEvents[PLAT_EVENT_BUFFER];

// Edges of one entry against the previous step.
void Edges(int k) {
  // Entries are 0x80 or 0. Previous 0 and current 0x80 give a press, the reverse gives a release,
  // and equal values give neither. The OR keeps edges that were already found.
  KeyState.pressed[k] |= (KeyState.previous[k] ^ 0x80) & KeyState.current[k];
  KeyState.released[k] |= (KeyState.current[k] ^ 0x80) & KeyState.previous[k];
}

// Buffered events of a device, acquiring it again when the read fails. -1
// when the device cannot be read in this step.
int ReadEvents(int device, int32_t* acquired) {
  int n = PLATdeviceEvents(device, gEvents, PLAT_EVENT_BUFFER);
  if (n >= 0) return n;
  // Held state and edges of a device that cannot be acquired stay as INPnextFrame left them, all
  // zero.
  if (!PLATdeviceAcquire(device)) return -1;
  *acquired = 1;
  return PLATdeviceEvents(device, gEvents, PLAT_EVENT_BUFFER);
}

void ReadKeyboardDevice() {
  uint8_t state[256];
  for (int attempt = 0; attempt < kReadAttempts; ++attempt) {
    // Edges come from the buffered events and held keys from the state read below, so a key tapped
    // between two steps shows both a press and a release although it is up in the state.
    int n = ReadEvents(PLAT_DEV_KEYBOARD, &InputDevices.keyboardAcquired);
    if (n < 0) return;
    for (int i = 0; i < n; ++i) {
      int code = gEvents[i].item & 0xFF;
      if (gEvents[i].data & 0x80) KeyState.pressed[code] = 0x80;
      else KeyState.released[code] = 0x80;
    }
    // A failed state read starts a new attempt that also fetches newer events; edges marked by
    // earlier attempts remain.
    if (!PLATkeyboardState(state)) continue;
    for (int k = 0; k < 256; ++k) KeyState.current[k] = state[k] & 0x80;
    return;
  }
}

void ReadKeyboardSystem() {
  uint8_t vk[256];
  if (!PLATsystemKeyState(vk)) return;
  for (int v = 0; v < 256; ++v) {
    int k = PLATvkToKeyCode(v);
    if (k == 0) continue;
    // The OR keeps an entry down when another virtual key with the same code is already down.
    KeyState.current[k] |= vk[v] & 0x80;
    Edges(k);
  }
}

void MouseButtonsFromSystem() {
  gRead.buttons = 0;
  // Without input focus the buttons count as up, so a button held while the focus goes away gets
  // its release here.
  if (!PLATinputFocus()) return;
  uint8_t vk[256];
  if (!PLATsystemKeyState(vk)) return;
  static const int kVk[5] = {1, 2, 4, 5, 6};
  for (int i = 0; i < 5; ++i) {
    if (vk[kVk[i]] & 0x80) gRead.buttons |= 1 << i;
  }
}

void MouseButtonEntries() {
  for (int i = 0; i < 5; ++i) KeyState.current[KEY_MOUSE_LEFT + i] = ((gRead.buttons >> i) & 1) ? 0x80 : 0;
  // Runs on past the five buttons to the first joystick entry, so other entries in that range also
  // get a release in the step after they were set.
  for (int k = KEY_MOUSE_LEFT; k < KEY_JOY0; ++k) Edges(k);
}

// For movements that have no held state, such as the wheel: the entry is down for this step only,
// since INPnextFrame clears it at the next.
void SetWithEdges(int k) {
  KeyState.current[k] |= 0x80;
  Edges(k);
}

void ReadPointer() {
  PLATmousePosition(&gRead.x, &gRead.y, &gRead.screenX, &gRead.screenY);
}

void ReadMouse() {
  gRead.prevX = gRead.x;
  gRead.prevY = gRead.y;
  if (InputDevices.mouse) {
    int n = ReadEvents(PLAT_DEV_MOUSE, &InputDevices.mouseAcquired);
    if (n >= 0) {
      MouseButtonsFromSystem();
      MouseButtonEntries();
      for (int i = 0; i < n; ++i) {
        const PlatInputEvent& e = gEvents[i];
        if (e.item == PLAT_MOUSE_Z && e.data != 0) SetWithEdges(e.data < 0 ? KEY_WHEEL_DOWN : KEY_WHEEL_UP);
        else if (e.item == PLAT_MOUSE_RX && e.data != 0) SetWithEdges(e.data < 0 ? KEY_MOUSE_RX_NEG : KEY_MOUSE_RX_POS);
      }
      ReadPointer();
    }
  } else {
    ReadPointer();
    if (WheelAccum != 0) SetWithEdges(WheelAccum < 0 ? KEY_WHEEL_DOWN : KEY_WHEEL_UP);
    MouseButtonsFromSystem();
    MouseButtonEntries();
  }
  if (PLATinputFullScreen() && CursorClip.enabled) {
    // The last allowed column is left + width - 1: left 100 and width 50 allow 100 to 149. The max
    // keeps the upper bound from falling below the lower one at width 0, which std::clamp does not
    // permit.
    gRead.x = std::clamp(gRead.x, CursorClip.left, std::max(CursorClip.left, CursorClip.left + CursorClip.width - 1));
    gRead.y = std::clamp(gRead.y, CursorClip.top, std::max(CursorClip.top, CursorClip.top + CursorClip.height - 1));
  }
  // Cleared on both paths, so wheel movement is used for one step at most and never carried over.
  WheelAccum = 0;
}

int LegacyQueryOk(int j) {
  PlatJoyPosition pos;
  return PLATjoyLegacyQuery(j, &pos);
}

void RescanJoysticks() {
  uint32_t now = PLATtickCount();
  // The first call makes the scan due at once.
  if (!gRead.rescanSet) {
    gRead.nextRescan = now;
    gRead.rescanSet = 1;
  }
  if (now < gRead.nextRescan) return;
  for (int i = 0; i < INP_MAX_JOYSTICKS; ++i) {
    bool device = InputDevices.joystick[i] != 0;
    // A slot with an acquired device has changed when the legacy query stops answering; a slot
    // without a device has changed when it does answer. A joystick that only the legacy query can
    // reach therefore causes a restart at every scan.
    bool change = device ? (InputDevices.joystickAcquired[i] && !LegacyQueryOk(i)) : LegacyQueryOk(i) != 0;
    if (!change) continue;
    INPreleaseJoysticks();
    INPcreateJoysticks(InputDevices.window);
    // KeyState.previous is left alone, so a button held across the restart is not taken for a new
    // press by the reads that compare with it.
    for (int k = KEY_JOY0; k < KEYSPACE_SIZE; ++k)
      KeyState.current[k] = KeyState.pressed[k] = KeyState.released[k] = 0;
    // One restart renews all the joysticks, so the other slots need no check.
    break;
  }
  // Counted from the planned time, not from now; after a long pause the overdue scans run in
  // successive calls.
  gRead.nextRescan += 1000;
}

// Pressed and released of one axis event; a jump from one side past the
// other threshold releases the old side as it presses the new one.
void AxisEvent(int base, uint32_t data, uint16_t lo, uint16_t hi) {
  uint8_t* prev = KeyState.previous;
  int low = base, high = base + 1;
  // Values equal to a threshold belong to the centre. The comparison is with the previous step,
  // not with earlier events of this one, so repeated events on one side only set the same edge
  // again.
  if (data < lo) {
    if (!prev[low]) KeyState.pressed[low] = 0x80;
    if (prev[high]) KeyState.released[high] = 0x80;
  } else if (data > hi) {
    if (!prev[high]) KeyState.pressed[high] = 0x80;
    if (prev[low]) KeyState.released[low] = 0x80;
  } else {
    if (prev[low]) KeyState.released[low] = 0x80;
    if (prev[high]) KeyState.released[high] = 0x80;
  }
}

void ReadJoystickDevice(int j) {
  int device = PLAT_DEV_JOY0 + j;
  int base = KEY_JOY0 + 0x20 * j;
  PLATjoystickPoll(j);
  int n = ReadEvents(device, &InputDevices.joystickAcquired[j]);
  if (n < 0) return;
  PlatJoyState s{};
  bool ok = PLATjoystickState(j, &s);
  // Three tries in all, counting the one above. If they all fail, no entry is held, but the
  // buffered events below still give their edges.
  for (int attempt = 1; !ok && attempt < kReadAttempts; ++attempt) {
    PLATjoystickPoll(j);
    ok = PLATjoystickState(j, &s);
  }
  const uint16_t* t = JoyThresholds[j];
  uint8_t* cur = KeyState.current;
  if (ok) {
    // Each axis takes two entries, low side first, in the order x, y, rz, z; the legacy readings
    // use the same layout.
    if (s.x < t[JT_XLO]) cur[base + 0] = 0x80;
    if (s.x > t[JT_XHI]) cur[base + 1] = 0x80;
    if (s.y < t[JT_YLO]) cur[base + 2] = 0x80;
    if (s.y > t[JT_YHI]) cur[base + 3] = 0x80;
    if (s.rz < t[JT_RLO]) cur[base + 4] = 0x80;
    if (s.rz > t[JT_RHI]) cur[base + 5] = 0x80;
    if (s.z < t[JT_ZLO]) cur[base + 6] = 0x80;
    if (s.z > t[JT_ZHI]) cur[base + 7] = 0x80;
    for (int k = 0; k < 16; ++k) cur[base + KEY_JOY_BUTTON0 + k] = s.buttons[k] & 0x80;
  }
  for (int i = 0; i < n; ++i) {
    const PlatInputEvent& e = gEvents[i];
    uint32_t data = static_cast<uint32_t>(e.data);
    if (e.item >= PLAT_JOY_BUTTON0 && e.item < PLAT_JOY_BUTTON0 + 16) {
      int k = base + KEY_JOY_BUTTON0 + (e.item - PLAT_JOY_BUTTON0);
      if (data & 0x80) KeyState.pressed[k] = 0x80;
      else KeyState.released[k] = 0x80;
      continue;
    }
    switch (e.item) {
      case PLAT_JOY_X: AxisEvent(base + 0, data, t[JT_XLO], t[JT_XHI]); break;
      case PLAT_JOY_Y: AxisEvent(base + 2, data, t[JT_YLO], t[JT_YHI]); break;
      case PLAT_JOY_Z: AxisEvent(base + 6, data, t[JT_ZLO], t[JT_ZHI]); break;
      case PLAT_JOY_RZ: AxisEvent(base + 4, data, t[JT_RLO], t[JT_RHI]); break;
      default: break;
    }
  }
}

void ReadJoystickLegacy(int j) {
  int base = KEY_JOY0 + 0x20 * j;
  uint8_t reading[32];
  INPlegacyReading(j, reading);
  // The poll thread supplies only a snapshot without events, so edges come from comparing steps,
  // and a tap that falls between two snapshots leaves no trace.
  for (int i = 0; i < 32; ++i) {
    KeyState.current[base + i] = reading[i];
    Edges(base + i);
  }
}
}  // namespace

void INPnextFrame() {
  // The copy must come before the clearing, or each held key would look newly pressed.
  std::memcpy(KeyState.previous, KeyState.current, KEYSPACE_SIZE);
  std::memset(KeyState.current, 0, KEYSPACE_SIZE);
  std::memset(KeyState.pressed, 0, KEYSPACE_SIZE);
  std::memset(KeyState.released, 0, KEYSPACE_SIZE);
  gRead.buttons = 0;
}

void INPread() {
  if (InputDevices.keyboard) ReadKeyboardDevice();
  else ReadKeyboardSystem();
  ReadMouse();
  if (InputEnableJoystick) {
    // Done before the slots are read, because a restart can change which of them have a device.
    RescanJoysticks();
    for (int j = 0; j < 2; ++j) {
      if (InputDevices.joystick[j]) ReadJoystickDevice(j);
      else ReadJoystickLegacy(j);
    }
  }
  // Code 0 means no key, so whatever a device stored there is dropped.
  KeyState.current[0] = KeyState.pressed[0] = KeyState.released[0] = 0;
}

void INPcursorInfo(CursorInfoRec* out) {
  out->buttons = gRead.buttons;
  out->x = gRead.x;
  out->y = gRead.y;
  out->screenX = gRead.screenX;
  out->screenY = gRead.screenY;
}
