// Whether the window's desktop has a window manager that takes a window to
// full screen when asked (an EWMH manager). Without one, SDL's full screen on
// X11 only tells the window manager that is not there, and the window stays
// as it was; the backend then covers the display with a borderless window
// itself.
#pragma once
#include <SDL.h>

// 1 when full screen can be left to the window manager: an EWMH window
// manager runs, or the video driver is not X11.
int SDLwindowManagerFullScreen(SDL_Window* window);
