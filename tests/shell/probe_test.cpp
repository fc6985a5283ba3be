/*
 * Checks what start-up learns about its surroundings: the program folder in several encodings, the
 * desktop size, and where saves and user data belong. The first test runs the whole probe on the
 * headless platform and reads the globals it fills; the others call the folder rules directly.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/codepage.h"
#include "platform/headless/headless.h"
#include "platform/system.h"
#include "shell/probe.h"

TEST(EnvironmentProbe, FillsFolderFlagsAndDesktop) {
  HLsetDesktopSize(1280, 720);
  // Dirtied first, so that the empty AltFolder checked below must come from the probe.
  AltFolder[0] = 'x';
  ASSERT_EQ(SYSprobe(), 1);

  std::filesystem::path exe = PLATexecutablePath();
  std::string folder = exe.parent_path().string();
  EXPECT_EQ(ProgramFolderNative, folder);
  EXPECT_EQ(std::u16string(ProgramFolderW), PLATutf8ToUtf16(folder));
  EXPECT_EQ(std::string(ProgramFolder), PLATutf8ToSjis(folder));
  // The probe also makes the program folder the current one.
  EXPECT_EQ(std::filesystem::current_path(), std::filesystem::path(folder));
  EXPECT_EQ(WideNameMode, 1);
  EXPECT_EQ(ImeWideMode, 1);
  EXPECT_GE(OsVersionCode, 0x30000);  // the image cache's NT-family test
  EXPECT_EQ(AltFolder[0], 0);
  EXPECT_EQ(AltFolderW[0], 0);
  EXPECT_EQ(DesktopWidth, 1280);
  EXPECT_EQ(DesktopHeight, 720);
}

// The user folder gets "vlmr" plus the program folder's last part; "/" has none, so "game" takes
// its place.
TEST(EnvironmentProbe, SavesGoToAUserFolderOnlyWhenTheProgramFolderIsReadOnly) {
  struct Case {
    const char* program;
    bool writable;
    const char* user;
    const char* expected;
  } cases[] = {
      {"/opt/games/tale", true, "/home/p/.local/share", ""},
      {"/opt/games/tale", false, "/home/p/.local/share", "/home/p/.local/share/vlmr/tale"},
      {"/opt/games/tale", false, "", ""},  // nowhere else to go
      {"/", false, "/data", "/data/vlmr/game"},
  };
  for (const Case& c : cases) EXPECT_EQ(SYSsaveFolderFor(c.program, c.writable, c.user), c.expected) << c.program;
}

TEST(EnvironmentProbe, TheUserDataFolderFollowsXdgDataHome) {
  const char* keepXdg = std::getenv("XDG_DATA_HOME");
  // Copied before setenv, which may invalidate pointers from getenv.
  const std::string keep = keepXdg ? keepXdg : "", keepHome = std::getenv("HOME") ? std::getenv("HOME") : "";
  setenv("XDG_DATA_HOME", "/srv/data", 1);
  EXPECT_EQ(PLATuserDataDir(), "/srv/data");
  setenv("XDG_DATA_HOME", "relative/data", 1);  // not absolute: ignored
  setenv("HOME", "/home/p", 1);
  EXPECT_EQ(PLATuserDataDir(), "/home/p/.local/share");
  setenv("HOME", keepHome.c_str(), 1);
  // The old pointer serves only to tell a variable that was unset from one that was empty.
  if (keepXdg) setenv("XDG_DATA_HOME", keep.c_str(), 1);
  else unsetenv("XDG_DATA_HOME");
}
