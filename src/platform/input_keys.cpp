// The virtual-key numbering of the platform layer and its key codes.
#include "platform/input_keys.h"

#include <algorithm>

namespace {
// Turns raw key-code bytes, mouse button bits and controller readings into the views a caller asks
// for, and manages a bounded event queue. The row table is expanded at compile time into two
// lookup arrays, one per direction; the state and asynchronous tests combine it with the mouse
// button and other-hand helpers. Nothing here keeps state or locks: key arrays, latches and queues
// belong to the caller, and the asynchronous test and the queue functions change them in place.
struct VkRow {
  uint8_t vk;
  uint8_t code;
};
// Virtual key → key code; keys missing here have no code.
constexpr VkRow kVkRows[] = {
    {0x03, 0x95}, {0x08, 0x0E}, {0x09, 0x0F}, {0x0D, 0x1C}, {0x10, 0x2A}, {0x11, 0x1D}, {0x12, 0x38},
    {0x14, 0x3A}, {0x15, 0x70}, {0x19, 0x94}, {0x1B, 0x01}, {0x1D, 0x7B}, {0x20, 0x39}, {0x21, 0xC9},
    {0x22, 0xD1}, {0x23, 0xCF}, {0x24, 0xC7}, {0x25, 0xCB}, {0x26, 0xC8}, {0x27, 0xCD}, {0x28, 0xD0},
    {0x2C, 0xB7}, {0x2D, 0xD2}, {0x2E, 0xD3}, {0x30, 0x0B}, {0x31, 0x02}, {0x32, 0x03}, {0x33, 0x04},
    {0x34, 0x05}, {0x35, 0x06}, {0x36, 0x07}, {0x37, 0x08}, {0x38, 0x09}, {0x39, 0x0A}, {0x41, 0x1E},
    {0x42, 0x30}, {0x43, 0x2E}, {0x44, 0x20}, {0x45, 0x12}, {0x46, 0x21}, {0x47, 0x22}, {0x48, 0x23},
    {0x49, 0x17}, {0x4A, 0x24}, {0x4B, 0x25}, {0x4C, 0x26}, {0x4D, 0x32}, {0x4E, 0x31}, {0x4F, 0x18},
    {0x50, 0x19}, {0x51, 0x10}, {0x52, 0x13}, {0x53, 0x1F}, {0x54, 0x14}, {0x55, 0x16}, {0x56, 0x2F},
    {0x57, 0x11}, {0x58, 0x2D}, {0x59, 0x15}, {0x5A, 0x2C}, {0x5B, 0xDB}, {0x5C, 0xDC}, {0x5D, 0xDD},
    {0x60, 0x52}, {0x61, 0x4F}, {0x62, 0x50}, {0x63, 0x51}, {0x64, 0x4B}, {0x65, 0x4C}, {0x66, 0x4D},
    {0x67, 0x47}, {0x68, 0x48}, {0x69, 0x49}, {0x6A, 0x37}, {0x6B, 0x4E}, {0x6C, 0xB3}, {0x6D, 0x4A},
    {0x6E, 0x53}, {0x6F, 0xB5}, {0x70, 0x3B}, {0x71, 0x3C}, {0x72, 0x3D}, {0x73, 0x3E}, {0x74, 0x3F},
    {0x75, 0x40}, {0x76, 0x41}, {0x77, 0x42}, {0x78, 0x43}, {0x79, 0x44}, {0x7A, 0x57}, {0x7B, 0x58},
    {0x7C, 0x64}, {0x7D, 0x65}, {0x7E, 0x66}, {0x90, 0x45}, {0x91, 0x46}, {0x92, 0x8D}, {0xA0, 0x2A},
    {0xA1, 0x36}, {0xA2, 0x1D}, {0xA3, 0x9D}, {0xA4, 0x38}, {0xA5, 0xB8}, {0xBA, 0x92}, {0xBB, 0x27},
    {0xBC, 0x33}, {0xBD, 0x0C}, {0xBE, 0x34}, {0xBF, 0x35}, {0xC0, 0x91}, {0xDB, 0x1A}, {0xDC, 0x7D},
    {0xDD, 0x1B}, {0xDE, 0x90}, {0xDF, 0x93}, {0xE1, 0x2B},
};

// Both directions as 256-entry tables, built once at compile time: the key
// tests run for every action and key of every logic step.
struct VkTables {
  uint8_t codeOfVk[256] = {};
  uint8_t vkOfCode[256] = {};  // the lowest virtual key with that code
};
constexpr VkTables MakeVkTables() {
  VkTables t;
  for (const VkRow& r : kVkRows) {
    t.codeOfVk[r.vk] = r.code;
    // Several virtual keys may share a code, and the smallest wins whatever the row order: 0x10
    // and 0xA0 both have code 0x2A, so vkOfCode[0x2A] is 0x10. Zero can mark an empty slot because
    // no row has virtual key 0.
    if (t.vkOfCode[r.code] == 0 || r.vk < t.vkOfCode[r.code]) t.vkOfCode[r.code] = r.vk;
  }
  return t;
}
constexpr VkTables kVkTables = MakeVkTables();

// Mouse button virtual keys: bit i of the button word.
int MouseButtonOfVk(int vk) {
  // Virtual key 3 falls to the default: it is a keyboard row (code 0x95), not a button.
  switch (vk) {
    case 1: return 0;
    case 2: return 1;
    case 4: return 2;
    case 5: return 3;
    case 6: return 4;
    default: return -1;
  }
}

// The generic Shift, Ctrl and Alt keys stand for both hands' keys.
int OtherHandCode(int vk) {
  switch (vk) {
    case 0x10: return 0x36;
    case 0x11: return 0x9D;
    case 0x12: return 0xB8;
    default: return 0;
  }
}
}  // namespace

int PLATvkToKeyCode(int vk) { return (vk >= 0 && vk < 256) ? kVkTables.codeOfVk[vk] : 0; }

int PLATkeyCodeToVk(int code) { return (code > 0 && code < 256) ? kVkTables.vkOfCode[code] : 0; }

void PLATvkStateFrom(const uint8_t keys[256], uint32_t mouseButtons, uint8_t vk[256]) {
  for (int v = 0; v < 256; ++v) vk[v] = 0;
  // This assigns, so a generic key gets just its left-hand code here; the right-hand key is or-ed
  // in below and has to stay after this loop.
  for (const VkRow& r : kVkRows) vk[r.vk] = keys[r.code] & 0x80;
  for (int v = 0x10; v <= 0x12; ++v) vk[v] |= keys[OtherHandCode(v)] & 0x80;
  for (int v = 1; v <= 6; ++v) {
    int b = MouseButtonOfVk(v);
    if (b >= 0 && (mouseButtons >> b) & 1) vk[v] = 0x80;
  }
}

int PLATvkAsyncFrom(int vk, const uint8_t keys[256], uint32_t mouseButtons, uint8_t keyLatch[256],
                    uint32_t* buttonLatch) {
  int b = MouseButtonOfVk(vk);
  if (b >= 0) {
    int result = ((mouseButtons >> b) & 1) ? 0x8000 : 0;
    if ((*buttonLatch >> b) & 1) result |= 0x0001;
    *buttonLatch &= ~(1u << b);
    return result;
  }
  int codes[2] = {PLATvkToKeyCode(vk), OtherHandCode(vk)};
  int result = 0;
  for (int code : codes) {
    // A generic key brings two codes, a key of one hand brings one, and an unlisted key none,
    // which leaves the result 0.
    if (code == 0) continue;
    if (keys[code] & 0x80) result |= 0x8000;
    if (keyLatch[code]) result |= 0x0001;
    // Latches are kept per key code, not per virtual key: testing 0x10 clears both 0x2A and 0x36,
    // so a following test of 0xA0 reports no new press unless that key went down again.
    keyLatch[code] = 0;
  }
  return result;
}

void PLATeventPush(std::deque<PlatInputEvent>& events, uint16_t item, int32_t data) {
  if (events.size() >= static_cast<size_t>(PLAT_EVENT_BUFFER)) events.pop_front();
  events.push_back({item, data});
}

int PLATeventsDrain(std::deque<PlatInputEvent>& events, PlatInputEvent* out, int max) {
  int n = 0;
  // Events beyond max stay queued for the next call; a max of 0 or less takes nothing.
  while (n < max && !events.empty()) {
    out[n++] = events.front();
    events.pop_front();
  }
  return n;
}

void PLATjoyStateFrom(const uint32_t axis[4], const uint8_t button[32], PlatJoyState* out) {
  *out = PlatJoyState{};
  out->x = static_cast<int32_t>(axis[0]);
  out->y = static_cast<int32_t>(axis[1]);
  out->z = static_cast<int32_t>(axis[2]);
  out->rz = static_cast<int32_t>(axis[3]);
  out->rx = out->ry = 32768;  // centred: no controller reports these
  for (uint32_t& p : out->pov) p = 0xFFFFFFFFu;
  std::copy(button, button + 32, out->buttons);
}

void PLATjoyPositionFrom(const uint32_t axis[4], const uint8_t button[32], int buttons, PlatJoyPosition* out) {
  out->x = axis[0];
  out->y = axis[1];
  out->z = axis[2];
  out->r = axis[3];
  out->buttons = 0;
  // The limit of 32 keeps the shift inside the word. With buttons 0 and 2 down the word is 5; if
  // the count is 2, button 2 is ignored and it is 1.
  for (int b = 0; b < buttons && b < 32; ++b) {
    if (button[b] & 0x80) out->buttons |= 1u << b;
  }
}
