// The sample game's font sets seen through the headless runner's font
// report: every set on an IPA face at the widths its rows ask for.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "gfx/png.h"

#include "support/tempdir.h"

namespace {

// Runs a copy of the sample game for a few frames; its standard output.
bool RunFonts(std::string* out) {
  TempDir dir;
  const std::filesystem::path game = dir.path() / "game";
  std::filesystem::create_directory(game);
  for (const auto& e : std::filesystem::directory_iterator(std::string(VLMR_BINARY_DIR) + "/demo"))
    if (e.path().extension() == ".fpk") std::filesystem::copy_file(e.path(), game / e.path().filename());
  const std::string cmd =
      std::string(VLMR_BINARY_DIR) + "/tools/vlmr-run/vlmr-run --frames 3 --fonts " + game.string();
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return false;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) out->append(buf, n);
  const int raw = pclose(p);
  return WIFEXITED(raw) && WEXITSTATUS(raw) == 0;
}

}  // namespace

TEST(FontsDemo, EverySetTakesAnIpaFace) {
  std::string out;
  ASSERT_TRUE(RunFonts(&out));
  for (const char* line : {
           "face 0 IPA\xE3\x82\xB4\xE3\x82\xB7\xE3\x83\x83\xE3\x82\xAF\n",  // IPAゴシック
           "face 1 IPA\xE6\x98\x8E\xE6\x9C\x9D\n",                          // IPA明朝
           "font 0 0 0 -1 24 24 48 48\n", "font 0 1 0 -1 16 16 32 32\n",    // gothic by its system name
           "font 1 0 1 -1 24 24 48 48\n",                                    // mincho
           "font 2 0 1 1 24 24 48 48\n",  // proportional faces: the second fallback's face
           "style 0 0 0\n", "style 1 1 0\n", "style 2 2 0\n", "style 3 0 1\n", "style 4 -1 -1\n",
           "style 33 0 1\n", "style 48 1 0\n", "style 63 1 1\n"})
    EXPECT_NE(out.find(line), std::string::npos) << line << "\n" << out;
  EXPECT_EQ(out.find("face 2"), std::string::npos);
}

namespace {

// Runs a copy of the sample game and decodes the screen after the frame.
bool Shot(int frame, std::vector<uint32_t>* px) {
  TempDir dir;
  const std::filesystem::path game = dir.path() / "game";
  std::filesystem::create_directory(game);
  for (const auto& e : std::filesystem::directory_iterator(std::string(VLMR_BINARY_DIR) + "/demo"))
    if (e.path().extension() == ".fpk") std::filesystem::copy_file(e.path(), game / e.path().filename());
  const std::string file = (dir.path() / "shot.png").string();
  const std::string cmd = std::string(VLMR_BINARY_DIR) + "/tools/vlmr-run/vlmr-run --frames " +
                          std::to_string(frame + 1) + " --shot " + std::to_string(frame) + ":" + file + " " +
                          game.string() + " > /dev/null";
  const int raw = std::system(cmd.c_str());
  if (!WIFEXITED(raw) || WEXITSTATUS(raw) != 0) return false;
  std::ifstream in(file, std::ios::binary);
  const std::vector<uint8_t> png((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  px->assign(800 * 600, 0);
  return PNGdecode(reinterpret_cast<uint8_t*>(px->data()), 4, 800 * 4, 800, 600, png.data(), png.size()) == 1;
}

}  // namespace

// The greeting: white and gold ink (averaged by the smoothing) on the first
// line, the ruby and marks above it inside the window, the red heart glyph
// among the characters, nothing below the line.
TEST(FontsDemo, TheWindowTypesWhiteAndGoldText) {
  std::vector<uint32_t> px;
  ASSERT_TRUE(Shot(190, &px));
  auto count = [&px](int left, int top, int right, int bottom, auto test) {
    int n = 0;
    for (int y = top; y < bottom; ++y)
      for (int x = left; x < right; ++x) {
        const uint32_t p = px[size_t(y) * 800 + x];
        n += test(p >> 16 & 0xFF, p >> 8 & 0xFF, p & 0xFF);
      }
    return n;
  };
  auto white = [](int r, int g, int b) { return r > 200 && g > 200 && b > 200; };
  auto gold = [](int r, int g, int b) { return r > 200 && g > 150 && b < 120; };
  auto red = [](int r, int g, int b) { return r > 180 && g < 90 && b < 110; };
  EXPECT_GT(count(100, 348, 620, 374, white), 400);
  EXPECT_GT(count(100, 348, 620, 374, gold), 100);
  EXPECT_GT(count(100, 334, 620, 348, white), 20);  // ruby and marks
  EXPECT_GT(count(100, 348, 620, 374, red), 100);   // the heart
  // Below the first line the window is empty: no ink (on its left part: the
  // standing character walks in front of the rest).
  EXPECT_EQ(count(100, 380, 340, 415, [](int, int, int b) { return b > 200; }), 0);
}
