#include "support/movie_fixtures.h"

#include "platform/movie.h"

namespace {
uint32_t colourOf(int frame, void*) { return kClipColours[(frame / kClipFramesPerColour) % 4]; }
}  // namespace

bool WriteTestClip(const std::filesystem::path& path, int frames, int width, int height, double toneHz) {
  MovieClipSpec spec;
  spec.width = width;
  spec.height = height;
  spec.fps = kClipFps;
  spec.frames = frames;
  spec.colourAt = colourOf;
  spec.toneHz = toneHz;
  return PLATmovieWriteClip(path.string(), spec) == 1;
}

uint32_t TestClipColourAt(int64_t ms) { return colourOf(static_cast<int>(ms * kClipFps / 1000), nullptr); }
