// The sample game's font sets seen through the headless runner's font
// report: every set on an IPA face at the widths its rows ask for.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <string>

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
