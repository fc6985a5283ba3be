/*
 * Runs the built fbx and fpk command-line tools as separate processes on files in a temporary
 * folder. One test packs a small tree, extracts it again and compares the bytes. The other feeds
 * the tools cut, damaged and unsuitable input and looks at the exit status and the error text. The
 * helpers build the shell command, collect the error output and read files whole.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <initializer_list>
#include <random>
#include <sstream>
#include <string>

#include "support/fs_fixtures.h"

namespace {

// Binary mode keeps the bytes as they are. A file that cannot be opened reads as an empty string,
// so the exit status has to be checked as well.
std::string ReadAll(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Runs one of the tools with its arguments quoted, its output to a file if
// given; returns the exit status, with the error output.
int RunTool(const char* tool, std::initializer_list<std::string> args, std::string* errors = nullptr,
            const std::filesystem::path& output = {}) {
  TempDir scratch;
  std::string line = VLMR_BINARY_DIR;
  line += "/tools/";
  line += tool;
  line += "/";
  line += tool;
  // Single quotes keep backslashes, spaces and the * of "*.dat" from the shell. An argument must
  // not contain a single quote itself.
  for (const std::string& a : args) {
    line += " '";
    line += a;
    line += "'";
  }
  if (!output.empty()) {
    line += " >'";
    line += output.string();
    line += "'";
  }
  line += " 2>'";
  line += (scratch.path() / "err").string();
  line += "'";
  int status = std::system(line.c_str());
  if (errors) *errors = ReadAll(scratch.path() / "err");
  // std::system gives a wait status, not an exit code; -1 stands for a command that did not exit
  // normally, such as one ended by a signal.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

// What goes in through fpk pack comes out of fpk extract, read the way the
// engine reads it: mixed-case names, a nested archive, packed and scrambled
// entries, and loose files.
TEST(Tools, PackThenExtractGivesEveryFileBack) {
  TempDir work;
  auto at = [&](const char* rel) { return (work.path() / rel).string(); };
  std::mt19937 rng(3);
  std::string picture(30000, '\0');
  // Half of each 640-byte stretch is constant and the rest has just four values, so the picture
  // packs to under a quarter. The fixed seed gives the same bytes on each run.
  for (size_t i = 0; i < picture.size(); ++i) picture[i] = char(i % 640 < 320 ? 0x40 : rng() % 4);
  // 4099 is not a multiple of four, so scrambling has to pad it.
  std::string saveLike(4099, '\0');
  for (char& c : saveLike) c = char(rng());
  work.Write("raw/pic.bmp", picture);
  work.Write("src/Mixed.Txt", "Mixed case text");
  work.Write("src/UPPER.DAT", saveLike);
  work.Write("src/lower.bin", "");
  work.Write("inner/a.txt", "nested entry");
  work.Write("inner/B.Txt", "another nested entry");
  work.Write("game/Graph/Loose.png", "loose picture");
  // Order matters: pic.fbx and inner.fpk must be in src before src itself is packed.
  ASSERT_EQ(RunTool("fbx", {"pack", at("raw/pic.bmp"), at("src/pic.fbx")}), 0);
  ASSERT_EQ(RunTool("fpk", {"pack", at("src/inner.fpk"), at("inner"), "--prefix", "Sub"}), 0);
  ASSERT_EQ(RunTool("fpk", {"pack", at("game/VLMR_Sys.fpk"), at("src"), "--prefix", "Dat", "--scramble", "*.dat"}), 0);
  EXPECT_LT(std::filesystem::file_size(at("src/pic.fbx")), picture.size() / 4);
  EXPECT_EQ(ReadAll(at("game/VLMR_Sys.fpk")).find(saveLike.substr(0, 64)), std::string::npos);

  struct Case {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"dat\\MIXED.TXT", "Mixed case text"},
      {"Dat\\upper.dat", saveLike},
      {"DAT\\Lower.Bin", ""},
      {"Dat\\PIC.FBX", picture},
      {"dat\\sub\\A.TXT", "nested entry"},
      {"Dat\\Sub\\b.txt", "another nested entry"},
      {"graph\\loose.PNG", "loose picture"},
  };
  for (const Case& c : cases) {
    // Removed first so that the previous case's output cannot pass for this one's.
    std::filesystem::remove(at("out.bin"));
    ASSERT_EQ(RunTool("fpk", {"extract", at("game"), c.name, at("out.bin")}), 0) << c.name;
    EXPECT_TRUE(ReadAll(at("out.bin")) == c.bytes) << c.name;
  }
  std::string errors;
  EXPECT_EQ(RunTool("fpk", {"extract", at("game"), "Dat\\none.txt"}, &errors), 1);
  EXPECT_NE(errors.find("none.txt"), std::string::npos);
  // game/../raw/pic.bmp does exist, so the failure comes from refusing the path, not from a
  // missing file.
  EXPECT_EQ(RunTool("fpk", {"extract", at("game"), "..\\raw\\pic.bmp"}), 1);

  EXPECT_EQ(RunTool("fpk", {"list", at("game/VLMR_Sys.fpk")}, nullptr, at("list")), 0);
  std::string list = ReadAll(at("list"));
  for (const char* line : {" S Dat\\UPPER.DAT", " - Dat\\Mixed.Txt", " - Dat\\Sub\\a.txt"}) {
    EXPECT_NE(list.find(line), std::string::npos) << line;
  }
}

TEST(Tools, DamagedFilesGiveClearErrors) {
  TempDir work;
  auto at = [&](const char* rel) { return (work.path() / rel).string(); };
  work.Write("good/a.txt", "aaaa");
  std::filesystem::create_directories(at("game"));
  ASSERT_EQ(RunTool("fpk", {"pack", at("game/VLMR_AD1.fpk"), at("good")}), 0);
  std::string image = ReadAll(at("game/VLMR_AD1.fpk"));
  work.Write("game/VLMR_AD2.fpk", image.substr(0, image.size() - 2));  // the entry runs past the end
  // The length is given because the data holds zero bytes, and the literal is split so that "abc"
  // is not read as part of the \x80 escape.
  work.Write("bad.fbx", std::string("FBX\x01TXT\0\0\0\0\0\x09\0\0\0\x80" "abc\x00\x62\x03\xC0\x03\xC0", 26));
  work.Write("notfbx.fbx", "plain text");
  // Thirteen letters stand before the extension, one more than the 12 bytes that the error names.
  work.Write("long/abcdefghijklm.txt", "x");

  std::string errors;
  EXPECT_EQ(RunTool("fpk", {"list", at("game/VLMR_AD2.fpk")}, &errors), 1);
  EXPECT_NE(errors.find("not a readable FPK archive"), std::string::npos) << errors;
  // The damaged add-on is skipped and the good archive read.
  EXPECT_EQ(RunTool("fpk", {"extract", at("game"), "a.txt", at("a.out")}), 0);
  EXPECT_EQ(ReadAll(at("a.out")), "aaaa");
  EXPECT_EQ(RunTool("fbx", {"unpack", at("bad.fbx"), at("x")}, &errors), 1);
  EXPECT_NE(errors.find("damaged"), std::string::npos) << errors;
  EXPECT_EQ(RunTool("fbx", {"unpack", at("notfbx.fbx"), at("x")}, &errors), 1);
  EXPECT_NE(errors.find("not an FBX file"), std::string::npos) << errors;
  EXPECT_FALSE(std::filesystem::exists(at("x")));
  EXPECT_EQ(RunTool("fpk", {"pack", at("l.fpk"), at("long")}, &errors), 1);
  EXPECT_NE(errors.find("12 bytes"), std::string::npos) << errors;
}
