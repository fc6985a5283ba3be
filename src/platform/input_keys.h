// Virtual keys of the platform layer, shared by both backends: each backend
// keeps the down state of the 256 key codes and of five mouse buttons, and
// these functions give the system's virtual-key view of that state.
#pragma once
#include <cstdint>

// Fills the 256-byte virtual-key state from the key-code state (bit 7 =
// down) and the mouse button bits (0 left, 1 right, 2 middle, 3 and 4 extra).
void PLATvkStateFrom(const uint8_t keys[256], uint32_t mouseButtons, uint8_t vk[256]);
// The asynchronous test of a virtual key over that state and the backend's
// latches of keys and buttons that went down; takes the latches it reports.
int PLATvkAsyncFrom(int vk, const uint8_t keys[256], uint32_t mouseButtons, uint8_t keyLatch[256],
                    uint32_t* buttonLatch);
