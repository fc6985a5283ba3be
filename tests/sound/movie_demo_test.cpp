// The sample game's movies through the headless runner, started by the
// right mouse button: the clip over the top right of a picture that holds
// still while it plays, the two-stream mix,
// the clip's tone in the sound output, the script seeing both ends, and no
// temporary copy left behind.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "gfx/png.h"
#include "support/runner_vars.h"

namespace {

constexpr int kLeft = 560, kTop = 40, kWidth = 192, kHeight = 144;
constexpr uint32_t kClip[] = {0xE06020, 0x20A0A0, 0x8040C0};

struct DemoRun {
  std::map<int, int> vars;
  std::map<int, std::vector<uint32_t>> shots;
  std::vector<int16_t> sound;
  int tempLeft = -1;
};

std::vector<uint8_t> Bytes(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

DemoRun RunDemo(const std::vector<int>& frames) {
  SampleGameCopy game(std::string(VLMR_BINARY_DIR) + "/demo");
  const auto tmp = game.path() / "tmp";
  std::filesystem::create_directories(tmp);
  // A press of the right button starts the movies.
  const auto input = game.path() / "input.txt";
  std::ofstream(input) << "20 button 1 down\n22 button 1 up\n";
  std::string cmd = "TMPDIR=" + tmp.string() + " " + std::string(VLMR_BINARY_DIR) +
                    "/tools/vlmr-run/vlmr-run --frames 420 --vars 280-287 --input " + input.string() + " --audio " +
                    (game.path() / "out.wav").string();
  for (int f : frames) {
    const std::string n = std::to_string(f);
    cmd += " --shot ";
    cmd += n;
    cmd += ':';
    cmd += (game.path() / (n + ".png")).string();
  }
  cmd += ' ';
  cmd += game.path().string();
  DemoRun r;
  r.vars = RunnerVars(cmd);
  for (int f : frames) {
    const auto png = Bytes(game.path() / (std::to_string(f) + ".png"));
    std::vector<uint32_t> px(800 * 600);
    if (PNGdecode(reinterpret_cast<uint8_t*>(px.data()), 4, 800 * 4, 800, 600, png.data(), png.size()) == 1)
      r.shots[f] = std::move(px);
  }
  const auto wav = Bytes(game.path() / "out.wav");
  if (wav.size() > 44) {
    r.sound.resize((wav.size() - 44) / 2);
    std::memcpy(r.sound.data(), wav.data() + 44, r.sound.size() * 2);
  }
  r.tempLeft = 0;  // the movies' copies; the folder also holds the runner's lock folder
  for (const auto& e : std::filesystem::directory_iterator(tmp)) r.tempLeft += e.is_regular_file() ? 1 : 0;
  return r;
}

bool Near(uint32_t pixel, uint32_t rgb, int tolerance = 28) {
  for (int shift : {0, 8, 16})
    if (std::abs(static_cast<int>((pixel >> shift) & 0xFF) - static_cast<int>((rgb >> shift) & 0xFF)) > tolerance)
      return false;
  return true;
}

bool InMovie(int x, int y) { return x >= kLeft && x < kLeft + kWidth && y >= kTop && y < kTop + kHeight; }

// The 1 kHz component's amplitude in 50 ms windows of the left channel.
std::vector<double> ToneLevels(const std::vector<int16_t>& sound) {
  std::vector<double> out;
  const size_t n = 2205;
  const double k = 2 * std::cos(2 * M_PI * 1000.0 / 44100.0);
  for (size_t at = 0; (at + n) * 2 <= sound.size(); at += n) {
    double s1 = 0, s2 = 0;
    for (size_t i = 0; i < n; ++i) {
      const double s0 = sound[(at + i) * 2] + k * s1 - s2;
      s2 = s1;
      s1 = s0;
    }
    out.push_back(std::sqrt(s1 * s1 + s2 * s2 - k * s1 * s2) * 2 / static_cast<double>(n));
  }
  return out;
}

TEST(MovieDemo, TheClipAndTheMixPlayOverAStillPictureWithTheirSound) {
  const DemoRun r = RunDemo({80, 140, 320, 420});
  ASSERT_EQ(r.shots.size(), 4u);
  EXPECT_EQ(r.vars.at(282), 2);  // both movies ended, and the script saw it
  EXPECT_EQ(r.vars.at(281), 0);
  EXPECT_EQ(r.vars.at(284), 0);
  EXPECT_EQ(r.tempLeft, 0);

  // The clip: one of its colours over its whole rectangle, the picture
  // around it unchanged between the two shots.
  const auto& a = r.shots.at(80);
  const auto& b = r.shots.at(140);
  for (const auto* shot : {&a, &b}) {
    const uint32_t centre = (*shot)[112 * 800 + 656];
    EXPECT_TRUE(Near(centre, kClip[0]) || Near(centre, kClip[1]) || Near(centre, kClip[2])) << std::hex << centre;
    EXPECT_EQ((*shot)[(kTop + 4) * 800 + kLeft + 4], centre);
    EXPECT_EQ((*shot)[(kTop + kHeight - 4) * 800 + kLeft + kWidth - 4], centre);
  }
  int changed = 0;
  for (int y = 0; y < 600; ++y)
    for (int x = 0; x < 800; ++x)
      if (!InMovie(x, y)) changed += a[y * 800 + x] != b[y * 800 + x];
  EXPECT_EQ(changed, 0);

  // The mix: the navy base, the yellow insert at half alpha over it.
  const auto& m = r.shots.at(320);
  EXPECT_TRUE(Near(m[50 * 800 + 570], 0x203080)) << std::hex << m[50 * 800 + 570];
  EXPECT_TRUE(Near(m[104 * 800 + 660], 0x888860)) << std::hex << m[104 * 800 + 660];

  // After the end the game draws and presents again.
  const auto& after = r.shots.at(420);
  int moved = 0;
  for (int y = 0; y < 600; ++y)
    for (int x = 0; x < 800; ++x) moved += after[y * 800 + x] != m[y * 800 + x];
  EXPECT_GT(moved, 1000);

  // The clip's tone: about three seconds of 50 ms windows where 1 kHz is
  // strong; the quietest part of the run has none.
  const std::vector<double> levels = ToneLevels(r.sound);
  int loud = 0;
  for (double l : levels) loud += l > 1500;
  EXPECT_GE(loud, 50);
  EXPECT_LE(loud, 66);
}

}  // namespace
