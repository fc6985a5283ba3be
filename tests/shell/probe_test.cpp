#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/codepage.h"
#include "platform/headless/headless.h"
#include "platform/system.h"
#include "shell/probe.h"

TEST(EnvironmentProbe, FillsFolderFlagsAndDesktop) {
  HLsetDesktopSize(1280, 720);
  AltFolder[0] = 'x';
  ASSERT_EQ(SYSprobe(), 1);

  std::filesystem::path exe = PLATexecutablePath();
  std::string folder = exe.parent_path().string();
  EXPECT_EQ(ProgramFolderNative, folder);
  EXPECT_EQ(std::u16string(ProgramFolderW), PLATutf8ToUtf16(folder));
  EXPECT_EQ(std::string(ProgramFolder), PLATutf8ToSjis(folder));
  EXPECT_EQ(std::filesystem::current_path(), std::filesystem::path(folder));
  EXPECT_EQ(WideNameMode, 1);
  EXPECT_EQ(ImeWideMode, 1);
  EXPECT_GE(OsVersionCode, 0x30000);  // the image cache's NT-family test
  EXPECT_EQ(AltFolder[0], 0);
  EXPECT_EQ(AltFolderW[0], 0);
  EXPECT_EQ(DesktopWidth, 1280);
  EXPECT_EQ(DesktopHeight, 720);
}
