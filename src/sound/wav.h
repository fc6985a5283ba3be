// The WAV file walk: where a RIFF/WAVE image keeps its format and its PCM.
#pragma once
#include <cstdint>

struct WavInfo {
  uint32_t dataOffset;  // of the data chunk's contents in the image
  uint32_t dataSize;
  uint8_t format[40];  // 18 header bytes and up to 22 of extension; 0 past the file
};

// 1 when the image begins "RIFF" .... "WAVE" and holds a "fmt " chunk of at
// least 16 bytes followed (later) by a "data" chunk that lies within the
// image, with a block align other than 0. Chunks follow each other size + 8
// bytes apart, without padding; the walk stops at the image's end.
int WavParse(const uint8_t* image, uint32_t size, WavInfo* out);
