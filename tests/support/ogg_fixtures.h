// Ogg Vorbis fixtures, encoded by the toolkit's writer.
#pragma once
#include <cstdint>
#include <vector>

#include "oggwrite.h"
// A tone per channel (channel c at 220 * (c + 1) Hz), `frames` long.
std::vector<int16_t> OggTones(int frames, int channels, int rate);
// A bare decode of the file with vorbisfile (ov_read until it gives 0 or
// an error): the samples, and the length it claims in *total.
std::vector<int16_t> OggBareDecode(const std::vector<uint8_t>& file, int64_t* total);
