// The whole engine through the headless runner and the program entry.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/system.h"
#include "shell/entry.h"
#include "support/tempdir.h"

namespace {

const std::string kTools = std::string(VLMR_BINARY_DIR) + "/tools";

struct RunResult {
  int status;
  std::string out;
};

RunResult Shell(const std::string& command) {
  RunResult r{-1, {}};
  FILE* p = popen(command.c_str(), "r");
  if (!p) return r;
  std::array<char, 512> buf;
  size_t n;
  while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) r.out.append(buf.data(), n);
  int raw = pclose(p);
  r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return r;
}

// A program folder whose start-up script is the given source, compiled by trc.
void MakeGame(const TempDir& dir, const std::string& source) {
  auto src = dir.Write("src/system.trs", source);
  std::filesystem::create_directories(dir.path() / "game/ScrBin");
  RunResult trc = Shell(kTools + "/trc/trc -o " + (dir.path() / "game/ScrBin/system.trx").string() + " " + src.string() + " 2>&1");
  ASSERT_EQ(trc.status, 0) << trc.out;
}

}  // namespace

TEST(Runner, ScriptSetsVariablesAndQuits) {
  TempDir dir;
  MakeGame(dir, "@20 = 6 * 7\n@21 = @20 - 2\n@10 = 1\n@22 = 5\n");
  RunResult r = Shell(kTools + "/vlmr-run/vlmr-run --frames 50 --vars 8-11 " + (dir.path() / "game").string() +
                    " && " + kTools + "/vlmr-run/vlmr-run --vars 20-22 " + (dir.path() / "game").string());
  EXPECT_EQ(r.status, 0);
  // Start-up copies the global values 31 and 32 into 8 and 9; the quit request
  // takes effect at the next logic step, so 22 is still set.
  EXPECT_EQ(r.out, "8 0\n9 1\n10 1\n11 0\n20 42\n21 40\n22 5\n");
}

TEST(Runner, MissingStartScriptFailsWithItsStatus) {
  TempDir dir;
  std::filesystem::create_directories(dir.path() / "game");
  RunResult r = Shell(kTools + "/vlmr-run/vlmr-run " + (dir.path() / "game").string());
  EXPECT_EQ(r.status, ShellExitStatus(EXIT_INIT_FAILED));
  EXPECT_NE(r.status, 0);
}

TEST(Runner, BadOptionsAreRefused) {
  for (const char* args : {"", "--frames", "--vars 9-3 x", "--shot 12 x", "--answer maybe x", "--bogus x"}) {
    RunResult r = Shell(kTools + "/vlmr-run/vlmr-run " + args + " 2>/dev/null");
    EXPECT_EQ(r.status, 2) << args;
  }
}

TEST(Entry, SecondInstanceEndsAtOnce) {
  TempDir dir;
  std::string folder = (dir.path()).string();
  ASSERT_EQ(PLATinstanceLock(KESTREL_GAMES_CLASS, folder), 1);
  ShellOptions options;
  options.programFolder = folder;
  EXPECT_EQ(ShellMain(options), EXIT_SECOND_INSTANCE);
  EXPECT_EQ(ShellExitStatus(EXIT_SECOND_INSTANCE), 1);
}

TEST(Entry, ExitStatusesAreDistinct) {
  const int32_t codes[] = {EXIT_NORMAL, EXIT_SECOND_INSTANCE, EXIT_COM_FAILED, EXIT_WINDOW_FAILED, EXIT_INIT_FAILED,
                           EXIT_ENV_FAILED};
  EXPECT_EQ(ShellExitStatus(EXIT_NORMAL), 0);
  for (int32_t a : codes) {
    for (int32_t b : codes) {
      if (a != b) {
        EXPECT_NE(ShellExitStatus(a), ShellExitStatus(b));
      }
    }
  }
}
