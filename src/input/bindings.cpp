// The bindings of the 32 actions to the key space, and the action masks.
#include "input/input.h"
#include "platform/input.h"

namespace {
// Each inner list belongs to one action, and its position is the action's number. Lists shorter
// than INP_BINDING_KEYS are filled up with 0, which marks the unused places.
#define ACTIONS_COMMON_0_4                                          \
  {0xCB, 0x4B, 0x120}, {0xCD, 0x4D, 0x121}, {0xC8, 0x48, 0x122},    \
  {0xD0, 0x50, 0x123}, {0x1C, 0x9C, 0x39, 0x130, 0x110, 0x2C}
// The empty lists hold the places of actions without keys; removing one would shift the later
// actions to wrong numbers.
#define ACTIONS_COMMON_7_31                                                               \
  {0x01, 0x139}, {0x1C, 0x9C, 0x39, 0x130, 0x110, 0x2C}, {0x01, 0x52, 0x131, 0x111, 0x2D}, \
  {0x132, 0x2E}, {0x133, 0x1E}, {0x113, 0xB5, 0xD2, 0x134, 0x1F},                         \
  {0x115, 0x4A, 0xD3, 0x135, 0x20}, {0x114, 0x37, 0xC7, 0x136, 0x11},                     \
  {0x112, 0x4E, 0xCF, 0x137, 0x12}, {0x110}, {0x111}, {}, {}, {}, {},                     \
  {0x11, 0x1D, 0x9D}, {0x10, 0x2A, 0x36}, {0xD3}, {0x0E}, {0x112, 0x0F, 0x137},           \
  {0x1C, 0x9C}, {0x01}, {}, {0x106, 0xC9, 0x132}, {0x107, 0xD1, 0x133}
}  // namespace

// The two sets differ in actions 5 and 6 alone: the second adds 0x01 to action 5 and drops 0x3B
// from action 6.
const uint16_t ActionBinding[2][INP_ACTIONS][INP_BINDING_KEYS] = {
    {ACTIONS_COMMON_0_4, {0x52, 0x131, 0x111, 0x2D}, {0x3B, 0x138}, ACTIONS_COMMON_7_31},
    {ACTIONS_COMMON_0_4, {0x01, 0x52, 0x131, 0x111, 0x2D}, {0x138}, ACTIONS_COMMON_7_31},
};

namespace {
// Any one bound key is enough to set an action's bit. keys is indexed with the binding values
// directly, so it must span the whole key space, not just the first 256 codes.
uint32_t MaskOver(int set, const uint8_t* keys) {
  if (set < 0 || set > 1) return 0;
  uint32_t mask = 0;
  for (int a = 0; a < INP_ACTIONS; ++a) {
    for (int i = 0; i < INP_BINDING_KEYS; ++i) {
      uint16_t k = ActionBinding[set][a][i];
      if (k == 0) break;
      if (keys[k]) {
        // A key may serve several actions: 0x1C alone sets bits 4, 8 and 27.
        mask |= 1u << a;
        break;
      }
    }
  }
  return mask;
}

// How the asynchronous test asks for a key index: a virtual key, or the key
// state arrays (tagged entries), or not at all.
enum AsyncKind { ASYNC_NONE, ASYNC_VK, ASYNC_ARRAYS };

int VkOfKeyCode(int code) {
  // The left-hand key answers for the keys that the generic Shift, Ctrl and
  // Alt keys also name.
  switch (code) {
    case 0x2A: return 0xA0;
    case 0x1D: return 0xA2;
    case 0x38: return 0xA4;
    default: break;
  }
  return PLATkeyCodeToVk(code);
}

AsyncKind AsyncKindOf(int k, int* vk) {
  *vk = 0;
  // Indexes below 0x100 are keyboard codes; a code without a virtual key cannot be asked for
  // asynchronously.
  if (k < 0x100) {
    *vk = VkOfKeyCode(k);
    return *vk ? ASYNC_VK : ASYNC_NONE;
  }
  // Windows numbers the mouse buttons 1, 2, 4, 5 and 6, because 3 is the Cancel key.
  static const int kMouseVk[5] = {1, 2, 4, 5, 6};
  if (k >= KEY_MOUSE_LEFT && k <= KEY_MOUSE_X2) {
    *vk = kMouseVk[k - KEY_MOUSE_LEFT];
    return ASYNC_VK;
  }
  if ((k >= KEY_MOUSE_RX_NEG && k <= KEY_WHEEL_DOWN) || (k > KEY_MOUSE_X2 && k < KEY_JOY0)) return ASYNC_ARRAYS;
  if (k >= KEY_JOY0 && k < KEYSPACE_SIZE) {
    // Each joystick takes 32 indexes, so the low five bits give the entry within its block:
    // KEY_JOY0 + 34 is entry 2 of the second joystick. Entries from 8 up to KEY_JOY_BUTTON0 are
    // not tested.
    int e = (k - KEY_JOY0) & 0x1F;
    if (e < 8 || e >= KEY_JOY_BUTTON0) return ASYNC_ARRAYS;
  }
  return ASYNC_NONE;
}
}  // namespace

uint32_t INPactionMaskHeld(int set) { return MaskOver(set, KeyState.current); }
uint32_t INPactionMaskPressed(int set) { return MaskOver(set, KeyState.pressed); }
uint32_t INPactionMaskReleased(int set) { return MaskOver(set, KeyState.released); }

// Builds the mask from the platform's present key state where a virtual key exists, and from
// KeyState otherwise. testBits selects which bits of the platform's answer count and has no effect
// on entries read from the arrays.
uint32_t INPasyncActionMask(int set, uint32_t actionMask, uint32_t testBits) {
  if (set < 0 || set > 1) return 0;
  // With the mouse outside the 800 x 600 area nothing counts, and the function returns before any
  // key is asked.
  if (ActionState.mouseX < 0 || ActionState.mouseX >= 800 || ActionState.mouseY < 0 || ActionState.mouseY >= 600)
    return 0;
  uint32_t result = 0;
  for (int a = 0; a < INP_ACTIONS; ++a) {
    // Actions outside actionMask are skipped before their keys are asked, so they cause no
    // platform query.
    if (!((actionMask >> a) & 1)) continue;
    bool counts = false;
    for (int i = 0; i < INP_BINDING_KEYS; ++i) {
      int k = ActionBinding[set][a][i];
      if (k == 0) continue;
      int vk = 0;
      switch (AsyncKindOf(k, &vk)) {
        case ASYNC_ARRAYS:
          if (KeyState.pressed[k] || KeyState.current[k]) counts = true;
          break;
        case ASYNC_VK:
          // Every key is asked, so each key's "went down" latch is taken.
          if (PLATasyncKeyState(vk) & static_cast<int>(testBits)) counts = true;
          break;
        case ASYNC_NONE:
          break;
      }
    }
    if (counts) result |= 1u << a;
  }
  return result;
}
