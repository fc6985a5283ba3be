// What the SDL window offers the other parts of the SDL backend: the raw
// events its pump reads, and the window itself.
#pragma once
#include <SDL.h>

// Every event the pump reads is first handed to the input sink (keyboard,
// mouse, wheel, joystick, text and composition events among them), then
// translated for the window's handler. One sink; null removes it.
using SDLinputSink = void (*)(const SDL_Event& ev);
void SDLpumpSetInputSink(SDLinputSink sink);

// The main window, or null before it is created.
SDL_Window* SDLmainWindow();
