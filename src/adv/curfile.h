// The cursor-file reader: icon and cursor directories (BMP images of 1, 4,
// 8, 24 or 32 bits with their AND mask, or PNG images) and animated cursors
// (RIFF "ACON" with "anih", "rate", "seq " and the "LIST fram" icons). The
// format is taken from the content, whatever the file's extension.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// One picture of a cursor: pixels 0xAARRGGBB, rows top-down.
struct CurImage {
  int32_t width = 0, height = 0, hotX = 0, hotY = 0;
  std::vector<uint32_t> pixels;
};

// A read cursor: its frames, and the steps that show them (a frame index
// and a duration in 1/60 s each; a static cursor has one step of 0).
struct CurFile {
  std::vector<CurImage> frames;
  std::vector<int32_t> stepFrame;
  std::vector<int32_t> stepRate;
};

// Limits of what the reader takes.
constexpr int CUR_MAX_SIDE = 256;
constexpr int CUR_MAX_FRAMES = 256;
constexpr int CUR_MAX_STEPS = 1024;

// Reads a cursor file held in memory; 0 with the reason when it is refused
// (every size, offset, count and index is checked against the data).
int CURread(const uint8_t* data, size_t size, CurFile* out, std::string* why);
// One icon or cursor directory (what an ANI frame holds) into one picture.
int CURreadDirectory(const uint8_t* data, size_t size, CurImage* out, std::string* why);
