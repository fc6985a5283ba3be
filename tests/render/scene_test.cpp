// Whole scenes through the headless runner: a compiled start-up script loads
// pictures, makes cell objects and shows them; the screenshot's pixels are
// compared with the blend formulas.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "gfx/png.h"
#include "imagewrite.h"
#include "support/tempdir.h"

namespace {

// The compiler and the runner are started as separate programs, so both must have been built
// beforehand.
const std::string kTools = std::string(VLMR_BINARY_DIR) + "/tools";

// Returns the exit status, or -1 when the command could not be started or did not exit normally.
// Only standard output passes through the pipe, so callers add 2>&1 to see errors. Output is
// appended to *out, never replacing what is there.
int Shell(const std::string& command, std::string* out) {
  FILE* p = popen(command.c_str(), "r");
  if (!p) return -1;
  std::array<char, 512> buf;
  size_t n;
  while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) out->append(buf.data(), n);
  const int raw = pclose(p);
  return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

struct Screen {
  std::vector<uint32_t> px;
  // Drops the top byte, so expected colours are written without alpha.
  uint32_t rgb(int x, int y) const { return px[static_cast<size_t>(y) * 800 + x] & 0xFFFFFFu; }
};

// Compiles the script into a game folder holding the pictures, runs it for
// `frames` frames and reads back the last one.
bool RunScene(const TempDir& dir, const std::string& script, int frames, Screen* screen, std::string* vars = nullptr,
              const char* varRange = "0-0") {
  // The pictures must already be in game/Graph under the same directory, since the runner is given
  // only the game folder.
  const auto src = dir.Write("src/system.trs", script);
  std::filesystem::create_directories(dir.path() / "game/ScrBin");
  std::string out;
  if (Shell(kTools + "/trc/trc -o " + (dir.path() / "game/ScrBin/system.trx").string() + " " + src.string() + " 2>&1",
            &out) != 0) {
    ADD_FAILURE() << out;
    return false;
  }
  const auto shot = dir.path() / "shot.png";
  // The shot is asked for at the same number as the frame count, which makes it the last frame.
  if (Shell(kTools + "/vlmr-run/vlmr-run --frames " + std::to_string(frames) + " --shot " + std::to_string(frames) +
                ":" + shot.string() + " --vars " + varRange + " " + (dir.path() / "game").string() + " 2>&1",
            &out) != 0) {
    ADD_FAILURE() << out;
    return false;
  }
  // Holds the output of both commands. A caller that parses it from the start relies on the
  // compiler printing nothing when it succeeds.
  if (vars) *vars = out;
  std::ifstream f(shot, std::ios::binary);
  // The extra parentheses round the first iterator keep this from being parsed as a function
  // declaration.
  const std::vector<uint8_t> png((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  screen->px.assign(800 * 600, 0);
  return PNGdecode(reinterpret_cast<uint8_t*>(screen->px.data()), 4, 800 * 4, 800, 600, png.data(), png.size()) == 1;
}

// The weighting of one channel by a weight of 0..255.
int W(int c, int w) { return w == 0 ? 0 : w == 255 ? c : (c * ((w + 1) >> 1)) >> 7; }
int Clamp(int v) { return v < 0 ? 0 : v > 255 ? 255 : v; }
// Each channel must already be in 0..255, otherwise it would spill into its neighbour; Mix clamps
// for that reason.
uint32_t Rgb(int r, int g, int b) { return static_cast<uint32_t>(r) << 16 | static_cast<uint32_t>(g) << 8 | b; }

// Background D and sprite S as blue, green, red.
constexpr int Db = 0x40, Dg = 0x60, Dr = 0x80;
// The three channels differ within each colour, so swapped channels cannot pass unnoticed.
constexpr int Sb = 200, Sg = 100, Sr = 50;

// Applies one formula to the three channels and clamps the results. Subtracting S at weight 128
// from D gives red 128 - 25 = 103, green 96 - 50 = 46 and blue 64 - 100, which is clamped to 0.
uint32_t Mix(int (*f)(int s, int d)) { return Rgb(Clamp(f(Sr, Dr)), Clamp(f(Sg, Dg)), Clamp(f(Sb, Db))); }

TEST(RunnerScene, ObjectsDrawnThroughTheBlendFormulas) {
  TempDir dir;
  const uint32_t S = 0xFF000000u | Rgb(Sr, Sg, Sb);
  dir.Write("game/Graph/bg.png", PngEncode(Picture(800, 600, 0xFF000000u | Rgb(Dr, Dg, Db)), false));
  dir.Write("game/Graph/s.png", PngEncode(Picture(16, 16, S), true));
  dir.Write("game/Graph/h.png", PngEncode(Picture(16, 16, (S & 0xFFFFFFu) | 0x80000000u), true));
  // The left half of one picture is red and its right half blue, which makes mirroring visible.
  // The left half of the other is the magenta that CCKey names, and as a 24-bit bitmap it carries
  // no alpha, so only the key can make it transparent.
  Picture two(16, 16, 0xFFFF0000u), key(16, 16, S);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 8; ++x) two.at(x + 8, y) = 0xFF0000FFu, key.at(x, y) = 0xFFFF00FFu;
  dir.Write("game/Graph/two.png", PngEncode(two, false));
  dir.Write("game/Graph/key.bmp", BmpEncode(key, 24));

  // The sprites stand apart in one row, so each blends with the plain background alone. Scales are
  // in units of 65536: 131072 doubles the picture, and -65536 mirrors it so that it runs left from
  // x = 397.
  const std::string script = R"(:start
LoadPic 1, "bg"
LoadPic 2, "s"
LoadPic 3, "h"
LoadPic 4, "two"
LoadPic 5, "key.bmp"
CMake 0, 1, 0, 0, 800, 600, 0, 0, 0, 0
CShow 0, 1
CMake 1, 2, 0, 0, 16, 16, 20, 20, 0, 1
CShow 1, 1
CMake 2, 3, 0, 0, 16, 16, 60, 20, 0, 2
CDrawMode 2, 2, 2
CShow 2, 1
CMake 3, 2, 0, 0, 16, 16, 100, 20, 0, 3
CAlpha 3, 128
CShow 3, 1
CMake 4, 2, 0, 0, 16, 16, 140, 20, 0, 4
CAlphaM 4, 128, 2
CShow 4, 1
CMake 5, 2, 0, 0, 16, 16, 180, 20, 0, 5
CAlphaM 5, 128, 3
CShow 5, 1
CMake 6, 2, 0, 0, 16, 16, 220, 20, 0, 6
CToneC 6, 0x0000FF, 128
CShow 6, 1
CMake 7, 5, 0, 0, 16, 16, 260, 20, 0, 7
CCKey 7, 0xFF00FF
CShow 7, 1
CMake 8, 4, 0, 0, 16, 16, 300, 20, 0, 8
CReduct 8, 131072
CShow 8, 1
CMake 9, 4, 0, 0, 16, 16, 397, 20, 0, 9
CReductXY 9, -65536, 65536
CShow 9, 1
:idle
Wait 1
Jump "idle"
)";
  Screen sc;
  ASSERT_TRUE(RunScene(dir, script, 3, &sc));
  const uint32_t D = Rgb(Dr, Dg, Db);
  struct Check {
    const char* what;
    int x, y;
    uint32_t want;
  };
  // Weights 128 and 127 both come to 64/128, so the half-transparent cases give red 25 + 64 = 89.
  // The toned blue is 100 + 127, where 127 is 255 * 64 >> 7. The doubled picture covers 300..331
  // with its halves meeting at 316; the mirrored one covers 381..396, blue up to 388 and red after
  // it.
  const Check checks[] = {
      {"background", 10, 10, D},
      {"opaque", 28, 28, Rgb(Sr, Sg, Sb)},
      {"picture alpha 128", 68, 28, Mix([](int s, int d) { return W(s, 128) + W(d, 127); })},
      {"faded to 128", 108, 28, Mix([](int s, int d) { return W(s, 128) + W(d, 127); })},
      {"additive 128", 148, 28, Mix([](int s, int d) { return W(s, 128) + d; })},
      {"subtractive 128", 188, 28, Mix([](int s, int d) { return d - W(s, 128); })},
      {"toned halfway to blue", 228, 28, Rgb((Sr * 64) >> 7, (Sg * 64) >> 7, ((Sb * 64) >> 7) + 127)},
      {"keyed half shows the background", 263, 28, D},
      {"unkeyed half", 272, 28, Rgb(Sr, Sg, Sb)},
      {"doubled: left half", 304, 24, 0xFF0000u},
      {"doubled: right half", 328, 50, 0x0000FFu},
      {"doubled: just past it", 333, 28, D},
      {"mirrored: the right half comes first", 383, 28, 0x0000FFu},
      {"mirrored: then the left half", 393, 28, 0xFF0000u},
      {"mirrored: nothing at its own position", 397, 28, D},
  };
  for (const Check& c : checks) EXPECT_EQ(sc.rgb(c.x, c.y), c.want) << c.what;
}

TEST(RunnerScene, AFadeFollowsTheLogicSteps) {
  TempDir dir;
  dir.Write("game/Graph/w.png", PngEncode(Picture(64, 64, 0xFFFFFFFFu), false));
  // Every logic step blends the picture in with an alpha one higher, over a
  // black backdrop that every redraw draws first.
  const std::string script = R"(:start
LoadPic 1, "w"
SMake 2, 800, 600
CMake 0, 2, 0, 0, 800, 600, 0, 0, 0, -1
CShow 0, 1
CMake 1, 1, 0, 0, 64, 64, 100, 100, 0, 0
CShow 1, 1
@50 = 0
:step
CAlpha 1, @50
@50 = @50 + 1
Wait 1
Jump "step"
)";
  // Two lengths show that the level rises with the steps and does not build up on the previous
  // frame's pixels.
  for (int frames : {2, 5}) {
    SCOPED_TRACE(frames);
    Screen sc;
    std::string vars;
    ASSERT_TRUE(RunScene(dir, script, frames, &sc, &vars, "50-50"));
    int steps = 0;
    // The step count is read back from the script's variable, so the test need not assume one step
    // per frame.
    ASSERT_EQ(std::sscanf(vars.c_str(), "50 %d", &steps), 1) << vars;
    // Over the backdrop, with the alpha of the last step.
    const int a = steps - 1;
    // The script adds one after setting the alpha, so the alpha in use is one below the variable.
    // Both ends are ruled out so that a real blend is tested.
    ASSERT_GT(a, 0);
    ASSERT_LT(a, 255);
    // The weighting drops the lowest bit: alphas 3 and 4 both give 255 * 2 >> 7 = 3.
    const int v = W(255, a) + W(0, 255 - a);
    EXPECT_EQ(sc.rgb(120, 120), Rgb(v, v, v));
    // The 64-pixel picture starts at 100, so 163 is its last row and column and 164 is already
    // backdrop.
    EXPECT_EQ(sc.rgb(163, 163), Rgb(v, v, v));
    EXPECT_EQ(sc.rgb(164, 164), 0u);
  }
}

}  // namespace
