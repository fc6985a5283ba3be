// Writers of cursor files: a cursor (or icon) directory with one picture, as
// a device-independent bitmap with its AND mask or as a PNG, and animated
// cursors (RIFF "ACON") of such files.
#pragma once
#include <cstdint>
#include <vector>

#include "imagewrite.h"

// A cursor file (type 2) with one bitmap of 1, 24 or 32 bits and the hot
// spot. Pixels whose alpha is below 128 are transparent in the AND mask; a
// 1-bit picture is white where the pixel is bright, else black.
std::vector<unsigned char> CurEncode(const Picture& pic, int bits, int hotX, int hotY);
// A directory (type 1 icon or 2 cursor) whose one image is a PNG.
std::vector<unsigned char> CurEncodePng(const Picture& pic, int type, int hotX, int hotY);
// An animated cursor of the given frame files. rates (1/60 s per step) and
// sequence (frame of each step) may be empty: then every frame is one step
// of defaultRate in order.
std::vector<unsigned char> AniEncode(const std::vector<std::vector<unsigned char>>& frames,
                                     const std::vector<uint32_t>& rates, const std::vector<uint32_t>& sequence,
                                     uint32_t defaultRate);
