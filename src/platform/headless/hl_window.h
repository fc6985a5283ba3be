// Controls of the headless window, for tests and the headless runner: the
// screen image that presents write into, the record of presents, injected
// window events and the desktop's frame and work area.
#pragma once
#include <cstdint>

#include "platform/window.h"

// The picture last shown: 800x600 pixels 0xAARRGGBB, rows top-down. Black
// until the first present; a present copies only its rectangle into it.
// Visible movie layers are drawn over it, at the frame due on the virtual
// clock, as a window would show them (valid until the next call).
const uint32_t* HLwindowScreen();
uint32_t HLwindowScreenPixel(int x, int y);
// Number of presents that showed something, the rectangle of the last one
// and whether it waited for the vertical blank.
int HLwindowPresentCount();
PlatRect HLwindowLastPresentRect();
int HLwindowLastPresentWaited();
// The next present reports the render target as lost (and shows nothing).
void HLwindowLoseTarget();
// Queues an event as if the window had received it; PLATwindowPump delivers
// it in order with the private events.
void HLwindowInject(const WinEvent& ev);
// The frame around the client area (default 1, 24, 1, 1) and the desktop's
// work area (default: the desktop less a 40-pixel panel at the bottom).
void HLwindowSetBorders(int left, int top, int right, int bottom);
void HLwindowSetWorkArea(const PlatRect& area);
