// The main window of the SDL backend: an 800x600 window that cannot be
// resized, or borderless desktop full screen with the picture scaled and
// letterboxed; presentation through a streaming texture; the event pump.
#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/codepage.h"
#include "platform/movie.h"
#include "platform/sdl/sdl_pump.h"
#include "platform/sdl/x11wm.h"
#include "platform/window.h"

namespace {
SDL_Window* gWindow = nullptr;
SDL_Renderer* gRenderer = nullptr;
SDL_Texture* gTexture = nullptr;
int gTexW = 0, gTexH = 0;
int gVsync = -1;  // the renderer's vertical-blank setting, -1 unknown
bool gLost = false;
bool gDeviceReset = false;
bool gFull = false;  // the mode last set (some video drivers do not report it back)
bool gCovering = false;  // full screen made here: a borderless window over the display
Uint32 gPrivateEvent = static_cast<Uint32>(-1);
WinEventHandler gHandler = nullptr;
SDLinputSink gSink = nullptr;
std::string gTitle;
// The last presented picture, kept so that movie layers can be drawn over it
// again when they get a new frame or go away.
std::vector<uint32_t> gPicture;
int gPicW = 0, gPicH = 0;
std::vector<uint32_t> gView;

// The settling after a show, a hide or a change of mode (see WEV_ACTIVATE in
// platform/window.h): while it lasts, focus changes and minimising are held
// back and only the state they leave is reported when it ends.
constexpr Uint32 kSettleQuietMs = 250;  // no window event for this long: settled
constexpr Uint32 kSettleMaxMs = 2000;   // settled at the latest this long after the start
bool gSettling = false;
Uint32 gSettleStart = 0, gSettleLast = 0;
int gFocus = -1;     // the focus state the window's events last showed (-1: none yet)
int gReported = -1;  // the activation state last delivered (-1: none yet)

void SettleBegin() {
  gSettling = true;
  gSettleStart = gSettleLast = SDL_GetTicks();
}

// Ends the settling once the window has been quiet long enough, or at the
// bound; true when it ended now.
bool SettleEnds() {
  if (!gSettling) return false;
  const Uint32 now = SDL_GetTicks();
  if (now - gSettleLast < kSettleQuietMs && now - gSettleStart < kSettleMaxMs) return false;
  gSettling = false;
  return true;
}

// Focus, minimise and restore events: the activation they leave (1 active,
// 0 not), or -1 for other events.
int FocusOf(const SDL_Event& e) {
  if (e.type != SDL_WINDOWEVENT) return -1;
  switch (e.window.event) {
    case SDL_WINDOWEVENT_FOCUS_GAINED: return 1;
    case SDL_WINDOWEVENT_FOCUS_LOST:
    case SDL_WINDOWEVENT_MINIMIZED: return 0;
    default: return -1;
  }
}

// Places the window over the whole display it is on.
bool CoverDisplay() {
  const int display = SDL_GetWindowDisplayIndex(gWindow);
  SDL_Rect r;
  if (SDL_GetDisplayBounds(display < 0 ? 0 : display, &r) != 0) return false;
  SDL_SetWindowPosition(gWindow, r.x, r.y);
  SDL_SetWindowSize(gWindow, r.w, r.h);
  return true;
}

// Full screen through the window manager where one will do it, else a
// borderless window over the whole display; back to the 800x600 window.
bool SetMode(bool full) {
  if (full) {
    if (SDLwindowManagerFullScreen(gWindow)) {
      if (SDL_SetWindowFullscreen(gWindow, SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) return false;
    } else {
      SDL_SetWindowBordered(gWindow, SDL_FALSE);
      if (!CoverDisplay()) return false;
      gCovering = true;
    }
  } else {
    if (gCovering) {
      SDL_SetWindowBordered(gWindow, SDL_TRUE);
      gCovering = false;
    } else if (SDL_SetWindowFullscreen(gWindow, 0) != 0) {
      return false;
    }
    SDL_SetWindowSize(gWindow, WIN_PICTURE_WIDTH, WIN_PICTURE_HEIGHT);
  }
  gFull = full;
  return true;
}

void DeliverActivation(int active) {
  gReported = active;
  WinEvent ev{};
  ev.kind = WEV_ACTIVATE;
  ev.a = active;
  if (gHandler) gHandler(ev);
}

void DropRenderer() {
  if (gTexture) SDL_DestroyTexture(gTexture);
  if (gRenderer) SDL_DestroyRenderer(gRenderer);
  gTexture = nullptr;
  gRenderer = nullptr;
  gTexW = gTexH = 0;
  gVsync = -1;
}

bool MakeRenderer() {
  gRenderer = SDL_CreateRenderer(gWindow, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
  if (!gRenderer) gRenderer = SDL_CreateRenderer(gWindow, -1, SDL_RENDERER_SOFTWARE);
  if (!gRenderer) return false;
  gVsync = -1;
  return true;
}

bool MakeTexture(int w, int h) {
  if (gTexture) SDL_DestroyTexture(gTexture);
  gTexture = SDL_CreateTexture(gRenderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, w, h);
  if (!gTexture) return false;
  SDL_SetTextureBlendMode(gTexture, SDL_BLENDMODE_NONE);
  gTexW = w;
  gTexH = h;
  // A new texture holds nothing: start it black.
  void* p;
  int pitch;
  if (SDL_LockTexture(gTexture, nullptr, &p, &pitch) == 0) {
    for (int y = 0; y < h; ++y) std::fill_n(static_cast<uint8_t*>(p) + static_cast<size_t>(y) * pitch, w * 4, 0);
    SDL_UnlockTexture(gTexture);
  }
  return true;
}

// The engine's key code of a scancode, 0 for keys it has no code for.
int KeyCode(SDL_Scancode sc) {
  if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z) return 'A' + (sc - SDL_SCANCODE_A);
  if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_9) return '1' + (sc - SDL_SCANCODE_1);
  if (sc == SDL_SCANCODE_0) return '0';
  if (sc >= SDL_SCANCODE_F1 && sc <= SDL_SCANCODE_F12) return WKEY_F1 + (sc - SDL_SCANCODE_F1);
  static const struct {
    SDL_Scancode sc;
    int key;
  } named[] = {
      {SDL_SCANCODE_BACKSPACE, WKEY_BACK}, {SDL_SCANCODE_TAB, WKEY_TAB},       {SDL_SCANCODE_RETURN, WKEY_RETURN},
      {SDL_SCANCODE_KP_ENTER, WKEY_RETURN}, {SDL_SCANCODE_LSHIFT, WKEY_SHIFT}, {SDL_SCANCODE_RSHIFT, WKEY_SHIFT},
      {SDL_SCANCODE_LCTRL, WKEY_CONTROL},  {SDL_SCANCODE_RCTRL, WKEY_CONTROL}, {SDL_SCANCODE_LALT, WKEY_MENU},
      {SDL_SCANCODE_RALT, WKEY_MENU},      {SDL_SCANCODE_PAUSE, WKEY_PAUSE},   {SDL_SCANCODE_ESCAPE, WKEY_ESCAPE},
      {SDL_SCANCODE_SPACE, WKEY_SPACE},    {SDL_SCANCODE_PAGEUP, WKEY_PRIOR},  {SDL_SCANCODE_PAGEDOWN, WKEY_NEXT},
      {SDL_SCANCODE_END, WKEY_END},        {SDL_SCANCODE_HOME, WKEY_HOME},     {SDL_SCANCODE_LEFT, WKEY_LEFT},
      {SDL_SCANCODE_UP, WKEY_UP},          {SDL_SCANCODE_RIGHT, WKEY_RIGHT},   {SDL_SCANCODE_DOWN, WKEY_DOWN},
      {SDL_SCANCODE_INSERT, WKEY_INSERT},  {SDL_SCANCODE_DELETE, WKEY_DELETE},
  };
  for (const auto& n : named)
    if (n.sc == sc) return n.key;
  return 0;
}

// Translates one SDL event for the window's handler; false when it is not
// one of the window's events.
bool Translate(const SDL_Event& e, WinEvent* out) {
  WinEvent ev{};
  switch (e.type) {
    case SDL_QUIT:
      ev.kind = WEV_CLOSE;
      break;
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_CLOSE: ev.kind = WEV_CLOSE; break;
        case SDL_WINDOWEVENT_MOVED: ev.kind = WEV_MOVE; ev.a = e.window.data1; ev.b = e.window.data2; break;
        case SDL_WINDOWEVENT_EXPOSED:
          ev.kind = WEV_PAINT;
          ev.rect = PlatRect{0, 0, WIN_PICTURE_WIDTH, WIN_PICTURE_HEIGHT};
          break;
        default: return false;
      }
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      ev.kind = e.type == SDL_KEYDOWN ? WEV_KEYDOWN : WEV_KEYUP;
      ev.a = KeyCode(e.key.keysym.scancode);
      ev.b = (e.key.keysym.mod & KMOD_ALT) ? 1 : 0;
      ev.c = e.key.repeat ? 1 : 0;
      if (ev.a == 0) return false;
      break;
    case SDL_MOUSEMOTION:
      ev.kind = WEV_MOUSEMOVE;
      PLATwindowToPicture(e.motion.x, e.motion.y, &ev.a, &ev.b);
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      ev.kind = e.type == SDL_MOUSEBUTTONDOWN ? WEV_MOUSEDOWN : WEV_MOUSEUP;
      if (e.button.button == SDL_BUTTON_LEFT) ev.a = WIN_MOUSE_LEFT;
      else if (e.button.button == SDL_BUTTON_RIGHT) ev.a = WIN_MOUSE_RIGHT;
      else if (e.button.button == SDL_BUTTON_MIDDLE) ev.a = WIN_MOUSE_MIDDLE;
      else return false;
      PLATwindowToPicture(e.button.x, e.button.y, &ev.b, &ev.c);
      break;
    case SDL_MOUSEWHEEL:
      ev.kind = WEV_WHEEL;
      ev.a = e.wheel.y * 120 * (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1 : 1);
      if (ev.a == 0) return false;
      break;
    case SDL_TEXTINPUT:
      ev.kind = WEV_TEXT;
      ev.text = PLATutf8ToSjis(e.text.text);
      break;
    case SDL_TEXTEDITING:
      ev.kind = WEV_COMPOSITION;
      ev.text = PLATutf8ToSjis(e.edit.text);
      ev.a = e.edit.start;
      ev.b = e.edit.length;
      break;
    case SDL_RENDER_TARGETS_RESET:
      gLost = true;
      return false;
    case SDL_RENDER_DEVICE_RESET:
      gLost = true;
      gDeviceReset = true;
      return false;
    default:
      if (gPrivateEvent != static_cast<Uint32>(-1) && e.type == gPrivateEvent) {
        ev.kind = WEV_PRIVATE;
        ev.a = e.user.code;
        ev.b = static_cast<int32_t>(reinterpret_cast<intptr_t>(e.user.data1));
        break;
      }
      return false;
  }
  *out = std::move(ev);
  return true;
}
}  // namespace

void SDLpumpSetInputSink(SDLinputSink sink) { gSink = sink; }
SDL_Window* SDLmainWindow() { return gWindow; }

int PLATwindowCreate(std::string_view sjisTitle, int fullScreen) {
  if (gWindow) return 0;
  // The close button must reach the engine as a close request, not a quit.
  SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
  // Losing activation in full screen is the engine's to answer (it returns to
  // a window); the window must not minimise itself first.
  SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
  if (!SDL_WasInit(SDL_INIT_VIDEO) && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return 0;
  gTitle = std::string(sjisTitle);
  std::string title = PLATsjisToUtf8(sjisTitle);
  gWindow = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, WIN_PICTURE_WIDTH,
                             WIN_PICTURE_HEIGHT, SDL_WINDOW_HIDDEN);
  if (!gWindow) return 0;
  gFull = gCovering = false;
  if ((fullScreen && !SetMode(true)) || !MakeRenderer() || !MakeTexture(WIN_PICTURE_WIDTH, WIN_PICTURE_HEIGHT)) {
    DropRenderer();
    SDL_DestroyWindow(gWindow);
    gWindow = nullptr;
    return 0;
  }
  if (gPrivateEvent == static_cast<Uint32>(-1)) gPrivateEvent = SDL_RegisterEvents(1);
  gLost = gDeviceReset = false;
  gSettling = false;
  gFocus = gReported = -1;
  gPicW = gPicH = 0;
  // Movies shown over this window decode on their own threads.
  PLATmovieUseThreads(1);
  return 1;
}

void PLATwindowDestroy() {
  if (!gWindow) return;
  DropRenderer();
  SDL_DestroyWindow(gWindow);
  gWindow = nullptr;
  SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
}

int PLATwindowExists() { return gWindow ? 1 : 0; }

int PLATwindowSetTitle(std::string_view sjisTitle) {
  if (!gWindow) return 0;
  gTitle = std::string(sjisTitle);
  SDL_SetWindowTitle(gWindow, PLATsjisToUtf8(sjisTitle).c_str());
  return 1;
}

std::string PLATwindowTitle() { return gTitle; }

int PLATwindowShow(int show) {
  if (!gWindow) return 0;
  SettleBegin();
  if (show) {
    SDL_ShowWindow(gWindow);
    // A window placed while it was hidden is mapped where it was made.
    if (gCovering) CoverDisplay();
    SDL_RaiseWindow(gWindow);
  } else {
    SDL_HideWindow(gWindow);
  }
  return 1;
}

int PLATwindowShown() { return gWindow && (SDL_GetWindowFlags(gWindow) & SDL_WINDOW_SHOWN) ? 1 : 0; }

int PLATwindowSetPos(int x, int y) {
  if (!gWindow || PLATwindowIsFullScreen()) return 0;
  SDL_SetWindowPosition(gWindow, x, y);
  return 1;
}

int PLATwindowGetPos(int* x, int* y) {
  if (!gWindow) return 0;
  SDL_GetWindowPosition(gWindow, x, y);
  return 1;
}

int PLATwindowBorders(int* left, int* top, int* right, int* bottom) {
  *left = *top = *right = *bottom = 0;
  if (!gWindow || PLATwindowIsFullScreen()) return 1;
  SDL_GetWindowBordersSize(gWindow, top, left, bottom, right);  // 0s where the system cannot say
  return 1;
}

int PLATwindowWorkArea(PlatRect* area) {
  if (!SDL_WasInit(SDL_INIT_VIDEO) && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return 0;
  int display = gWindow ? SDL_GetWindowDisplayIndex(gWindow) : 0;
  SDL_Rect r;
  if (SDL_GetDisplayUsableBounds(display < 0 ? 0 : display, &r) != 0) return 0;
  *area = PlatRect{r.x, r.y, r.x + r.w, r.y + r.h};
  return 1;
}

int PLATwindowSetFullScreen(int fullScreen) {
  if (!gWindow) return 0;
  if (gFull == (fullScreen != 0)) return 1;
  SettleBegin();
  return SetMode(fullScreen != 0) ? 1 : 0;
}

int PLATwindowIsFullScreen() { return gWindow && gFull ? 1 : 0; }

int PLATwindowPictureRect(PlatRect* rect) {
  if (!gWindow) return 0;
  int w, h;
  SDL_GetWindowSize(gWindow, &w, &h);
  *rect = PLATletterbox(w, h, WIN_PICTURE_WIDTH, WIN_PICTURE_HEIGHT);
  return 1;
}

namespace {
// Puts the changed rectangle of the picture into the texture (the whole
// picture with the movie layers over it while any is visible) and shows it.
int ShowPicture(const uint8_t* pixels, int pitch, PlatRect r) {
  if (PLATmovieAnyVisible()) {
    gView = gPicture;
    PLATmovieDrawLayers(gView.data(), gPicW, gPicH, gPicW * 4);
    pixels = reinterpret_cast<const uint8_t*>(gView.data());
    pitch = gPicW * 4;
    r = PlatRect{0, 0, gPicW, gPicH};
  }
  if (r.left < r.right && r.top < r.bottom) {
    SDL_Rect part{r.left, r.top, r.right - r.left, r.bottom - r.top};
    const uint8_t* first = pixels + static_cast<size_t>(r.top) * pitch + static_cast<size_t>(r.left) * 4;
    if (SDL_UpdateTexture(gTexture, &part, first, pitch) != 0) return 0;
  }
  int ow, oh;
  if (SDL_GetRendererOutputSize(gRenderer, &ow, &oh) != 0) return 0;
  PlatRect box = PLATletterbox(ow, oh, gTexW, gTexH);
  SDL_Rect dst{box.left, box.top, box.right - box.left, box.bottom - box.top};
  SDL_SetRenderDrawColor(gRenderer, 0, 0, 0, 255);
  SDL_RenderClear(gRenderer);
  if (SDL_RenderCopy(gRenderer, gTexture, nullptr, &dst) != 0) {
    gLost = true;
    return 0;
  }
  SDL_RenderPresent(gRenderer);
  return 1;
}
}  // namespace

int PLATpresent(const uint8_t* pixels, int pitch, int width, int height, const PlatRect* rect, int waitVBlank) {
  if (!gWindow || !pixels || width <= 0 || height <= 0) return 0;
  if (gLost || !gRenderer) {
    // Report the loss once, and renew what was lost for the next present.
    bool ok = true;
    if (gDeviceReset || !gRenderer) {
      DropRenderer();
      ok = MakeRenderer();
    }
    if (ok) ok = MakeTexture(width, height);
    gLost = !ok;
    gDeviceReset = false;
    return 0;
  }
  if ((width != gTexW || height != gTexH) && !MakeTexture(width, height)) return 0;
  if (gVsync != (waitVBlank ? 1 : 0)) {
    SDL_RenderSetVSync(gRenderer, waitVBlank ? 1 : 0);
    gVsync = waitVBlank ? 1 : 0;
  }
  PlatRect r = rect ? *rect : PlatRect{0, 0, width, height};
  r.left = std::max(r.left, 0);
  r.top = std::max(r.top, 0);
  r.right = std::min(r.right, width);
  r.bottom = std::min(r.bottom, height);
  if (width != gPicW || height != gPicH) {
    gPicture.assign(static_cast<size_t>(width) * height, 0xFF000000u);
    gPicW = width;
    gPicH = height;
  }
  for (int y = r.top; y < r.bottom; ++y)
    std::memcpy(&gPicture[static_cast<size_t>(y) * width + r.left],
                pixels + static_cast<size_t>(y) * pitch + static_cast<size_t>(r.left) * 4,
                static_cast<size_t>(std::max(0, r.right - r.left)) * 4);
  return ShowPicture(pixels, pitch, r);
}

void PLATwindowSetHandler(WinEventHandler handler) { gHandler = handler; }

int PLATwindowPump() {
  if (!SDL_WasInit(SDL_INIT_VIDEO)) return 0;
  int delivered = 0;
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    if (gSink) gSink(e);
    if (gSettling && e.type == SDL_WINDOWEVENT) gSettleLast = SDL_GetTicks();
    const int focus = FocusOf(e);
    if (focus >= 0) {
      gFocus = focus;
      if (!gSettling && focus != gReported) {
        DeliverActivation(focus);
        ++delivered;
      }
      continue;
    }
    WinEvent ev;
    if (!Translate(e, &ev)) continue;
    if (gHandler) gHandler(ev);
    ++delivered;
  }
  // The settling is over: report where the focus came to rest, if that
  // differs from what the engine last heard.
  if (SettleEnds() && gFocus >= 0 && gFocus != gReported) {
    DeliverActivation(gFocus);
    ++delivered;
  }
  // A movie layer has a new frame, or one came or went: show the last
  // picture again with the layers over it.
  if (PLATmovieLayersChanged() && gWindow && gRenderer && gTexture && !gLost && gPicW == gTexW &&
      gPicH == gTexH && gPicW > 0)
    ShowPicture(reinterpret_cast<const uint8_t*>(gPicture.data()), gPicW * 4, PlatRect{0, 0, gPicW, gPicH});
  return delivered;
}

int PLATwindowPost(int32_t code, int32_t param) {
  if (!gWindow || gPrivateEvent == static_cast<Uint32>(-1)) return 0;
  SDL_Event e{};
  e.type = gPrivateEvent;
  e.user.code = code;
  e.user.data1 = reinterpret_cast<void*>(static_cast<intptr_t>(param));
  return SDL_PushEvent(&e) == 1 ? 1 : 0;
}
