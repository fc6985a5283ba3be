// A game of two compiled scripts run by the headless runner: a counting
// loop that waits a step per pass and calls into the second file, with the
// result formatted into variables, read back through --vars.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>

#include "support/tempdir.h"

namespace {

const std::string kTools = std::string(VLMR_BINARY_DIR) + "/tools";

int Shell(const std::string& command, std::string* out) {
  FILE* p = popen(command.c_str(), "r");
  if (!p) return -1;
  std::array<char, 512> buf;
  size_t n;
  while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) out->append(buf.data(), n);
  const int raw = pclose(p);
  return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

void Compile(const TempDir& dir, const std::string& name, const std::string& source) {
  const auto src = dir.Write("src/" + name + ".trs", source);
  std::filesystem::create_directories(dir.path() / "game/ScrBin");
  std::string out;
  std::string command = kTools;
  command += "/trc/trc -o ";
  command += (dir.path() / "game/ScrBin" / (name + ".trx")).string();
  command += " ";
  command += src.string();
  command += " 2>&1";
  ASSERT_EQ(Shell(command, &out), 0) << out;
}

TEST(FlowRunner, TwoScriptsCountCallAndFormat) {
  TempDir dir;
  Compile(dir, "system",
          ":start\n@20 = 0\nIf2 @20 < 5\n  @20 = @20 + 1\n  ExtCall \"sub\" \"add\"\n  Wait 1\n  Continue\nEndIf\n"
          "RegPrintf 30, 4, \"n=%d\", @21\n@10 = 1\n");
  Compile(dir, "sub", ":add\n@21 = @21 + @20 * 10\nReturn\n");
  std::string out;
  std::string command = kTools;
  command += "/vlmr-run/vlmr-run --frames 50 --vars 20-21 ";
  command += (dir.path() / "game").string();
  command += " && ";
  command += kTools;
  command += "/vlmr-run/vlmr-run --frames 50 --vars 30-31 ";
  command += (dir.path() / "game").string();
  EXPECT_EQ(Shell(command, &out), 0);
  // "n=150": the bytes n, =, 1, 5 and 0, 0 as little-endian words.
  EXPECT_EQ(out, "20 5\n21 150\n30 892419438\n31 48\n");
}

}  // namespace
