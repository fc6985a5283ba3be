// Input state shared by both backends: each backend keeps the down state of
// the 256 key codes and of five mouse buttons, the devices' event buffers and
// the controllers' readings; these functions give the views of that state
// that the input interface hands out.
#pragma once
#include <cstdint>
#include <deque>

#include "platform/input.h"

// Fills the 256-byte virtual-key state from the key-code state (bit 7 =
// down) and the mouse button bits (0 left, 1 right, 2 middle, 3 and 4 extra).
void PLATvkStateFrom(const uint8_t keys[256], uint32_t mouseButtons, uint8_t vk[256]);
// The asynchronous test of a virtual key over that state and the backend's
// latches of keys and buttons that went down; takes the latches it reports.
int PLATvkAsyncFrom(int vk, const uint8_t keys[256], uint32_t mouseButtons, uint8_t keyLatch[256],
                    uint32_t* buttonLatch);

// Appends an event to a device's buffer, dropping the oldest when it is full.
void PLATeventPush(std::deque<PlatInputEvent>& events, uint16_t item, int32_t data);
// Moves up to max buffered events, oldest first, to out; returns how many.
int PLATeventsDrain(std::deque<PlatInputEvent>& events, PlatInputEvent* out, int max);
// A controller's reading (four axes, 32 buttons with bit 7 = down) as the
// device state and as the polled query (its first `buttons` buttons).
void PLATjoyStateFrom(const uint32_t axis[4], const uint8_t button[32], PlatJoyState* out);
void PLATjoyPositionFrom(const uint32_t axis[4], const uint8_t button[32], int buttons, PlatJoyPosition* out);
