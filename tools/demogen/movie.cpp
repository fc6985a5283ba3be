// The sample game's movies, encoded as MPEG-1 system streams: a clip of
// three colours, a second each, with a 1 kHz tone; and the two streams of a
// mix, a silent navy base and a silent yellow insert.
#include <filesystem>
#include <string>
#include <system_error>

#include "demogen.h"
#include "platform/movie.h"

namespace {

constexpr uint32_t kClipColours[] = {0xE06020, 0x20A0A0, 0x8040C0};

uint32_t ClipColour(int frame, void*) { return kClipColours[(frame / 25) % 3]; }
uint32_t Navy(int, void*) { return 0x203080; }
uint32_t Yellow(int, void*) { return 0xF0E040; }

bool Write(const std::string& path, int w, int h, int frames, uint32_t (*colour)(int, void*), double toneHz) {
  MovieClipDesc d;
  d.width = w;
  d.height = h;
  d.frames = frames;
  d.colourAt = colour;
  d.toneHz = toneHz;
  d.amplitude = toneHz > 0 ? 8000 : 0;
  return PLATmovieWriteClip(path, d) == 1;
}

}  // namespace

DEMOGEN_WRITER(Movies) {
  const std::string dir = outDir + "/Movie/";
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  return Write(dir + "mvclip.mpg", 192, 144, 75, ClipColour, 1000.0) &&
         Write(dir + "mvbase.mpg", 160, 112, 50, Navy, 0.0) && Write(dir + "mvover.mpg", 80, 48, 50, Yellow, 0.0);
}
