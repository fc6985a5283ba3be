// The display: the primary surface (1000, the picture the window shows), the
// two back buffers (1001, 1002) that every frame is composed into, the switch
// between window and full screen, and presentation of a back buffer (whole
// or the bounding box of a list of dirty rectangles) in the window.
//
// Every surface is an ordinary buffer of 32-bit pixels, so a switch between
// window and full screen keeps every surface exactly as it is.
#pragma once
#include <cstdint>

#include "gfx/surface.h"

// Device flags.
constexpr uint32_t DXGL_EMULATION = 0x100;  // kept; every surface is a plain buffer
constexpr uint32_t DXGL_FULLSCREEN = 0x4;

struct DisplayDevice {
  int32_t width, height;  // size of the last mode set
  int32_t bitsPerPixel;   // the depth asked for (surfaces are always 32-bit)
  uint32_t flags;         // DXGL_*; other bits are kept and not read
  int32_t ready;          // 1 between a successful DXGLinit and the release
};
extern DisplayDevice DXGLdevice;

// Set by a failed present; the frame function rebuilds the display.
extern int32_t DisplayLost;
// While set, presents show nothing and return 0 (movies, ForceNoDraw).
extern int32_t forceNoDraw;
// Offset at which the picture is shown; bands it uncovers are black.
struct ScreenOffsetXY {
  int32_t dx, dy;
};
extern ScreenOffsetXY ScreenOffset;

// Makes the display for the main window: mode (window or full screen by
// DXGL_FULLSCREEN), primary surface and back buffers. 1 when all were made;
// 0 without a window or on failure.
int DXGLinit(int width, int height, int bitsPerPixel, uint32_t flags);
// Releases every surface and the display; 1.
int DXGLterm();
// Releases the display's surfaces (and, outside a mode switch, the script
// surfaces 0..999); 1.
int DXGLreleaseAll();
// Starts a mode switch (the surfaces stay as they are); 0 when one is
// already under way.
int DXGLbackupSurfs();
// Re-creates the display with new flags inside a switch, keeping every
// surface 0..999 and the picture of back buffer 1001; 0 outside a switch.
int DXGLrecreate(int width, int height, int bitsPerPixel, uint32_t flags);
// Ends the switch; 0 when none is under way.
int DXGLrestoreSurfs();
// The whole switch: begin, re-create, end. 1.
int DXGLchangeMode(int width, int height, int bitsPerPixel, uint32_t flags);
// 1 while the display is being re-created inside a switch.
int DXGLrecreating();
// Empty checks the shell calls around mode switches; 1.
int DXGLnopCheck();
int DXGLnopCheck2();

// Presents back buffer 1001 + index: the whole of it, or with a list the
// bounding box of its count rectangles, shifted by ScreenOffset. 1 when
// presented or nothing was left to present; 0 while forceNoDraw is set or on
// failure (DisplayLost is then set).
int DXGLpresent(int index, const SurfRect* list, int count);
