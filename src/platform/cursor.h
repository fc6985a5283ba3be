// The system's mouse pointer: cursors made from 32-bit pixels, the arrow or
// none shown over the window, and the pointer confined to a rectangle.
#pragma once
#include <cstdint>
#include <string_view>

constexpr int PLAT_CURSOR_NONE = 0;
constexpr int PLAT_CURSOR_ARROW = -1;

// Makes a cursor of width x height pixels 0xAARRGGBB (rows top-down, no
// padding) with its hot spot; name and frame say where it came from (for
// records). Returns a handle above 0, or 0 when no cursor can be made.
int PLATcursorMake(const uint32_t* pixels, int width, int height, int hotX, int hotY, std::string_view name,
                   int frame);
// Shows a made cursor, the arrow (PLAT_CURSOR_ARROW) or none
// (PLAT_CURSOR_NONE) over the window; 1 on success.
int PLATcursorShow(int handle);
// Frees a made cursor; one being shown gives way to none.
void PLATcursorFree(int handle);
// Confines the pointer to a rectangle of the picture (null: frees it);
// mapped to the window like every picture point.
int PLATmouseConfine(const int32_t* leftTopRightBottom);
