// The sample game's filter part seen on the screen through the headless
// runner: the sepia picture, the sprite over the blurred backdrop and the
// thumbnail of the screen in the bottom-left corner.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "gfx/png.h"
#include "support/tempdir.h"

namespace {

struct Shot {
  std::vector<uint32_t> px = std::vector<uint32_t>(800 * 600);
  uint32_t At(int x, int y) const { return px[static_cast<size_t>(y) * 800 + x]; }
};

// Runs a copy of the sample game (one run holds its folder's single-instance
// lock) and decodes the screen after the frame.
bool TakeShot(int frame, Shot* shot) {
  TempDir dir;
  const std::filesystem::path game = dir.path() / "game";
  std::filesystem::create_directory(game);
  for (const auto& e : std::filesystem::directory_iterator(std::string(VLMR_BINARY_DIR) + "/demo"))
    if (e.path().extension() == ".fpk") std::filesystem::copy_file(e.path(), game / e.path().filename());
  const std::string file = (dir.path() / "shot.png").string();
  const std::string cmd = std::string(VLMR_BINARY_DIR) + "/tools/vlmr-run/vlmr-run --frames " + std::to_string(frame + 1) +
                          " --shot " + std::to_string(frame) + ":" + file + " " + game.string() + " > /dev/null";
  const int raw = std::system(cmd.c_str());
  if (!WIFEXITED(raw) || WEXITSTATUS(raw) != 0) return false;
  std::ifstream in(file, std::ios::binary);
  const std::vector<uint8_t> png((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return PNGdecode(reinterpret_cast<uint8_t*>(shot->px.data()), 4, 800 * 4, 800, 600, png.data(), png.size()) == 1;
}

int Red(uint32_t p) { return p >> 16 & 0xFF; }
int Green(uint32_t p) { return p >> 8 & 0xFF; }
int Blue(uint32_t p) { return p & 0xFF; }

// Sepia keeps red at the grey and puts green and blue at or below it.
int SepiaOrdered(const Shot& s, int x0, int y0, int x1, int y1) {
  int warm = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      const uint32_t p = s.At(x, y);
      EXPECT_TRUE(Red(p) >= Green(p) && Green(p) >= Blue(p)) << x << "," << y << " " << std::hex << p;
      warm += Red(p) > Blue(p);
    }
  return warm;
}

TEST(FiltersDemo, ScreenShowsSepiaSpriteAndThumbnail) {
  Shot s;
  ASSERT_TRUE(TakeShot(100, &s));
  // The meadow in sepia at (630, 214), half strength by now: warm, not grey.
  EXPECT_GT(SepiaOrdered(s, 630, 214, 790, 334), 1000);
  // The sharp sprite's centre over the blurred backdrop.
  EXPECT_EQ(s.At(710, 398) & 0xFFFFFF, 0xFFFFFFu);
  // The thumbnail in the bottom-left corner (10, 500) shows the sepia
  // picture small near its right end.
  EXPECT_GT(SepiaOrdered(s, 10 + 96, 500 + 34, 10 + 118, 500 + 50), 10);
}

}  // namespace
