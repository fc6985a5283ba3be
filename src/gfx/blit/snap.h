// Screen thumbnails: the 120 x 90 pictures that saves keep and the save and
// load screens show, reduced from the top-left 800 x 600 pixels of a surface
// by a box filter, and drawn back into a surface.
#pragma once
#include <cstddef>
#include <cstdint>

constexpr int SNAP_THUMB_W = 120;
constexpr int SNAP_THUMB_H = 90;
// 3 bytes a pixel (blue, green, red), rows top-down without gaps.
constexpr size_t SNAP_THUMB_BYTES = static_cast<size_t>(SNAP_THUMB_W) * SNAP_THUMB_H * 3;
static_assert(SNAP_THUMB_BYTES == 32400);

// The thumbnail that saves store, and the one a save slot shows before loading.
extern uint8_t SaveThumb[SNAP_THUMB_BYTES];
extern uint8_t PreviewThumb[SNAP_THUMB_BYTES];
// The surface page thumbnails are taken from (1001: the back buffer being
// drawn); -1, as at start, takes none.
extern int32_t CaptureSurface;

// Reduces the 800 x 600 pixels at the top left of `surface` to outW x outH
// pixels of 3 bytes in dst, each the mean of fx x fy samples spread evenly
// over the 800 x 600. Samples beyond a smaller surface count as black.
// 0 with nothing written when dst is null, outW is outside 1..799, outH, fx
// or fy is below 1 (fx above 800, fy above 600), or the surface is missing.
int SNAPthumbnail(uint8_t* dst, int32_t surface, int32_t outW, int32_t outH, int32_t fx, int32_t fy);

// Draws a w x h thumbnail of 3-byte pixels into the surface at (x, y),
// replacing blue, green and red and keeping each target's alpha; what falls
// off the surface is skipped. 0 when src is null or the surface is missing.
int SNAPcopy(int32_t surface, int32_t x, int32_t y, const uint8_t* src, int32_t w, int32_t h);
