// Inside the SDL backend: the input side's handling of the pump's raw events.
#pragma once
#include <SDL.h>

// Text input and composition events (the IME side of the backend).
void SDLimeOnEvent(const SDL_Event& ev);
