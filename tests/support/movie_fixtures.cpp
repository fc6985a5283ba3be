/*
 * Writes clips whose colour depends only on the frame number, so tests can compute the colour to
 * expect.
 */
#include "support/movie_fixtures.h"

#include "platform/movie.h"

namespace {
uint32_t colourOf(int frame, void*) { return kClipColours[(frame / kClipFramesPerColour) % 4]; }
}  // namespace

bool WriteTestClip(const std::filesystem::path& path, int frames, int width, int height, double toneHz) {
  MovieClipDesc desc;
  desc.width = width;
  desc.height = height;
  desc.fps = kClipFps;
  desc.frames = frames;
  desc.colourAt = colourOf;
  desc.toneHz = toneHz;
  return PLATmovieWriteClip(path.string(), desc) == 1;
}

// At 399 ms the frame is 9, still the first colour; at 400 ms it is 10, the second.
uint32_t TestClipColourAt(int64_t ms) { return colourOf(static_cast<int>(ms * kClipFps / 1000), nullptr); }
