// The SDL pointer: colour cursors made from the engine's pixels, the system
// arrow, and the pointer confined to a rectangle of the window. SDL has no
// animated cursors; the engine steps the frames of one itself.
#include <SDL.h>

#include <map>
#include <mutex>

#include "platform/cursor.h"
#include "platform/sdl/sdl_pump.h"
#include "platform/window.h"

namespace {
std::mutex gLock;
std::map<int, SDL_Cursor*> gCursors;
SDL_Cursor* gArrow = nullptr;
int gNext = 1;
int gShown = PLAT_CURSOR_ARROW;
}  // namespace

int PLATcursorMake(const uint32_t* pixels, int width, int height, int hotX, int hotY, std::string_view, int) {
  if (!pixels || width <= 0 || height <= 0 || width > 1024 || height > 1024) return 0;
  SDL_Surface* surf = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(pixels), width, height, 32, width * 4,
                                                         SDL_PIXELFORMAT_ARGB8888);
  if (!surf) return 0;
  SDL_Cursor* c = SDL_CreateColorCursor(surf, hotX, hotY);
  SDL_FreeSurface(surf);  // SDL keeps its own copy of the pixels
  if (!c) return 0;
  std::lock_guard<std::mutex> hold(gLock);
  gCursors[gNext] = c;
  return gNext++;
}

int PLATcursorShow(int handle) {
  std::lock_guard<std::mutex> hold(gLock);
  if (handle == PLAT_CURSOR_NONE) {
    SDL_ShowCursor(SDL_DISABLE);
  } else {
    SDL_Cursor* c = nullptr;
    if (handle == PLAT_CURSOR_ARROW) {
      if (!gArrow) gArrow = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW);
      c = gArrow;
    } else {
      auto it = gCursors.find(handle);
      if (it == gCursors.end()) return 0;
      c = it->second;
    }
    if (c) SDL_SetCursor(c);
    SDL_ShowCursor(SDL_ENABLE);
  }
  gShown = handle;
  return 1;
}

void PLATcursorFree(int handle) {
  std::lock_guard<std::mutex> hold(gLock);
  auto it = gCursors.find(handle);
  if (it == gCursors.end()) return;
  if (gShown == handle) {
    // Never free the cursor SDL is showing: step to the arrow, hidden.
    if (!gArrow) gArrow = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW);
    if (gArrow) SDL_SetCursor(gArrow);
    SDL_ShowCursor(SDL_DISABLE);
    gShown = PLAT_CURSOR_NONE;
  }
  SDL_FreeCursor(it->second);
  gCursors.erase(it);
}

int PLATmouseConfine(const int32_t* r) {
  SDL_Window* w = SDLmainWindow();
  if (!w) return 0;
  if (!r) return SDL_SetWindowMouseRect(w, nullptr) == 0 ? 1 : 0;
  int l = 0, t = 0, rr = 0, b = 0;
  PLATwindowFromPicture(r[0], r[1], &l, &t);
  PLATwindowFromPicture(r[2], r[3], &rr, &b);
  SDL_Rect rect{l, t, rr > l ? rr - l : 1, b > t ? b - t : 1};
  return SDL_SetWindowMouseRect(w, &rect) == 0 ? 1 : 0;
}
