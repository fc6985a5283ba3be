// The main window: one 800x600 picture shown in a window that cannot be
// resized, or scaled and letterboxed over the whole desktop in full screen;
// presentation of the picture (whole or one rectangle); and the window's
// events, delivered in order to one handler.
//
// Texts are Shift-JIS, as the engine holds them. Positions of the window are
// desktop coordinates of its client area's top-left corner.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

constexpr int WIN_PICTURE_WIDTH = 800;
constexpr int WIN_PICTURE_HEIGHT = 600;

struct PlatRect {
  int32_t left, top, right, bottom;  // right and bottom exclusive
};

enum WinEventKind {
  WEV_CLOSE = 1,    // the user asked to close the window; a: 1 for an interrupt (end at once)
  WEV_ACTIVATE,     // a: 1 the window became active, 0 it lost activation (see below)
  WEV_MOVE,         // a, b: new position of the client area on the desktop
  WEV_PAINT,        // rect: part of the picture to show again
  WEV_KEYDOWN,      // a: key code, b: 1 while Alt is held, c: 1 for a key repeat
  WEV_KEYUP,        // a: key code, b: 1 while Alt is held
  WEV_MOUSEMOVE,    // a, b: position in picture coordinates (may lie outside 0..799, 0..599)
  WEV_MOUSEDOWN,    // a: button (WIN_MOUSE_*), b, c: position in picture coordinates
  WEV_MOUSEUP,      // as WEV_MOUSEDOWN
  WEV_WHEEL,        // a: wheel delta, 120 per notch, positive away from the user
  WEV_TEXT,         // text: committed text input
  WEV_COMPOSITION,  // text: the composition under way ("" when it ended), a: cursor, b: selection length
  WEV_PRIVATE,      // a: code, b: parameter, as given to PLATwindowPost
};

// Activation (WEV_ACTIVATE) reports where the focus settles, not the churn
// that showing, hiding or switching the window makes: while a window
// manager maps a window again it may take the focus away, minimise, hide
// and show it on the way. So from each show, hide or change of mode until
// the window has settled (no window event for a quarter of a second, at most
// two seconds), focus changes and minimising are held back; when it has
// settled, the state they left is reported once, if it differs from the last
// one reported. Outside a settling every change is reported at once, and
// minimising counts as a loss of activation. Only changes are reported.

enum WinMouseButton { WIN_MOUSE_LEFT = 0, WIN_MOUSE_RIGHT = 1, WIN_MOUSE_MIDDLE = 2 };

struct WinEvent {
  int kind;
  int32_t a, b, c;
  PlatRect rect;
  std::string text;  // Shift-JIS
};

// Key codes of WEV_KEYDOWN and WEV_KEYUP: the engine's 256 key codes. Letters
// and digits are their upper-case ASCII codes; the named keys are these.
enum WinKey {
  WKEY_BACK = 0x08, WKEY_TAB = 0x09, WKEY_RETURN = 0x0D, WKEY_SHIFT = 0x10, WKEY_CONTROL = 0x11,
  WKEY_MENU = 0x12,  // Alt
  WKEY_PAUSE = 0x13, WKEY_ESCAPE = 0x1B, WKEY_SPACE = 0x20, WKEY_PRIOR = 0x21, WKEY_NEXT = 0x22,
  WKEY_END = 0x23, WKEY_HOME = 0x24, WKEY_LEFT = 0x25, WKEY_UP = 0x26, WKEY_RIGHT = 0x27, WKEY_DOWN = 0x28,
  WKEY_INSERT = 0x2D, WKEY_DELETE = 0x2E, WKEY_F1 = 0x70, WKEY_F4 = 0x73, WKEY_F10 = 0x79, WKEY_F12 = 0x7B,
};

// Creates the window, hidden, titled, in a window or in full screen; 1 on
// success, 0 when no window can be made (or one exists already).
int PLATwindowCreate(std::string_view sjisTitle, int fullScreen);
// Destroys the window; events still queued are dropped.
void PLATwindowDestroy();
// 1 while the window exists.
int PLATwindowExists();
int PLATwindowSetTitle(std::string_view sjisTitle);
// The current title (Shift-JIS).
std::string PLATwindowTitle();
int PLATwindowShow(int show);
int PLATwindowShown();
// Position of the client area on the desktop.
int PLATwindowSetPos(int x, int y);
int PLATwindowGetPos(int* x, int* y);
// The frame around the client area: sizes of its four sides in pixels.
int PLATwindowBorders(int* left, int* top, int* right, int* bottom);
// The desktop's work area (without panels and task bars).
int PLATwindowWorkArea(PlatRect* area);
// Switches between window (0) and full screen (1); 1 on success.
int PLATwindowSetFullScreen(int fullScreen);
int PLATwindowIsFullScreen();

// Where the picture lies in the window's drawable area: the whole area in a
// window, scaled with its aspect kept and centred (black bands) in full screen.
int PLATwindowPictureRect(PlatRect* rect);
// Maps a point of the window to the picture; 1 when it lies on the picture.
// The result is computed for points outside the picture too.
int PLATwindowToPicture(int wx, int wy, int* px, int* py);
// Maps a point of the picture to the window (the inverse of the above).
int PLATwindowFromPicture(int px, int py, int* wx, int* wy);
// The letterbox of a picture of pw x ph in an area of aw x ah: the largest
// rectangle of the picture's aspect, centred (shared by both backends).
PlatRect PLATletterbox(int aw, int ah, int pw, int ph);

// Shows a picture of 32-bit pixels (0xAARRGGBB) of width x height, rows pitch
// bytes apart. Only `rect` of it changed since the last present (null: all
// of it). With waitVBlank the present waits for the vertical blank.
// 1 when shown; 0 when the window's render target was lost (the next call
// renews it, so the caller redraws and presents the whole picture again) or
// there is no window.
int PLATpresent(const uint8_t* pixels, int pitch, int width, int height, const PlatRect* rect, int waitVBlank);

// The one handler of the window's events.
using WinEventHandler = void (*)(const WinEvent& ev);
void PLATwindowSetHandler(WinEventHandler handler);
// Delivers every waiting event to the handler, in order; the number delivered.
int PLATwindowPump();
// Queues a private event (WEV_PRIVATE) behind the events already waiting.
int PLATwindowPost(int32_t code, int32_t param);
