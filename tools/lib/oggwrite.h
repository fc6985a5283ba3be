// Ogg Vorbis writer (libvorbisenc), for the tools and the tests' fixtures.
#pragma once
#include <cstdint>
#include <vector>

// Encodes interleaved 16-bit samples as an Ogg Vorbis file (VBR quality 0..1).
std::vector<uint8_t> OggEncode(const std::vector<int16_t>& samples, int channels, int rate, float quality = 0.4f);
