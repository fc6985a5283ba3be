// The whole engine through the headless runner and the program entry.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <vector>
#include <cstdio>
#include <filesystem>
#include <string>

#include <csignal>
#include <thread>

#include "platform/headless/hl_window.h"
#include "platform/system.h"
#include "script/vm.h"
#include "shell/loop.h"
#include "shell/window.h"
#include "adv/gblsave.h"
#include "platform/window.h"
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

const char kCounter[] = ":again\n@0 = @0 + 1\nWait 1\nJump \"again\"\n";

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

// A failing start says why, in one line on standard error.
TEST(Runner, FailedStartsNameTheirReason) {
  TempDir dir;
  std::filesystem::create_directories(dir.path() / "empty");
  dir.Write("plain.txt", "x");
  const std::string run = kTools + "/vlmr-run/vlmr-run --frames 5 ";
  struct Case {
    std::string folder;
    int status;
    std::vector<std::string> words;
  } cases[] = {
      {(dir.path() / "empty").string(), ShellExitStatus(EXIT_INIT_FAILED),
       {"vlmr-run: cannot start: the start-up script system.trs was not found", "ScrBin\\system.TRX",
        "archives searched: none open", "loose files under " + (dir.path() / "empty").string()}},
      {(dir.path() / "no" / "such").string(), 2, {(dir.path() / "no" / "such").string() + ": no such folder"}},
      {(dir.path() / "plain.txt").string(), 2, {"plain.txt: not a folder"}},
  };
  for (const Case& c : cases) {
    RunResult r = Shell(run + c.folder + " 2>&1");
    EXPECT_EQ(r.status, c.status) << c.folder;
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << r.out;
    for (const std::string& w : c.words) EXPECT_NE(r.out.find(w), std::string::npos) << w << " in " << r.out;
  }
}

TEST(Runner, MessageBoxesReachStandardError) {
  TempDir dir;
  MakeGame(dir, "ExtCall \"system\" \"nowhere\"\n");
  RunResult r = Shell(kTools + "/vlmr-run/vlmr-run --frames 5 --answer ok " + (dir.path() / "game").string() +
                      " 2>&1 >/dev/null");
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.out.find("message box \"\xe3\x83\xb4\xe3\x82\xa7\xe3\x83\xab\xe3\x83\xa2\xe3\x83\xa9\": Label nowhere not found. -> OK\n"),
            std::string::npos)
      << r.out;
}

// --log writes what a screenshot does not show: boxes, titles, cursors, warps.
TEST(Runner, LogRecordsBoxesTitlesAndCursors) {
  TempDir dir;
  MakeGame(dir,
           "RegSetStr 500, 16, \"Hello\\nthere\"\n"
           "MsgBox 0x0301, 500, 510\n"
           "RegSetStr 520, 16, \"Chapter 1\"\n"
           "SetAppInfo 0, 520\n"
           "Mouse 1, \"_arrow_\"\n"
           "MPos 100, 120\n"
           "@10 = 1\n");
  const std::string log = (dir.path() / "run.log").string();
  RunResult r = Shell(kTools + "/vlmr-run/vlmr-run --answer yes --vars 510-510 --log " + log + " " +
                      (dir.path() / "game").string() + " 2>/dev/null");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "510 50331648\n");
  RunResult text = Shell("cat " + log);
  for (const char* line : {
           "0 title \xe3\x83\xb4\xe3\x82\xa7\xe3\x83\xab\xe3\x83\xa2\xe3\x83\xa9\n",
           "1 box icon=information buttons=yesno default=0 caption=\"\xe3\x83\xb4\xe3\x82\xa7\xe3\x83\xab\xe3\x83"
           "\xa2\xe3\x83\xa9\" text=\"Hello\\nthere\" answer=Yes\n",
           "1 title Chapter 1\n", "1 cursor show arrow\n", "1 cursor warp 100 120\n"}) {
    EXPECT_NE(text.out.find(line), std::string::npos) << line << " in\n" << text.out;
  }
}

TEST(Runner, BadOptionsAreRefused) {
  for (const char* args : {"", "--frames", "--vars 9-3 x", "--shot 12 x", "--answer maybe x", "--bogus x",
                           "--log /no/such/dir/x.log x"}) {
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

TEST(Runner, FrameLimitEndsARunningGameDeterministically) {
  TempDir dir;
  MakeGame(dir, kCounter);
  const std::string cmd = kTools + "/vlmr-run/vlmr-run --frames 30 --vars 0-0 " + (dir.path() / "game").string();
  RunResult a = Shell(cmd), b = Shell(cmd);
  EXPECT_EQ(a.status, 0);
  // The first frame settles for 62 steps and runs one more; each later frame
  // runs one step.
  EXPECT_EQ(a.out, "0 92\n");
  EXPECT_EQ(b.out, a.out);
}

TEST(Runner, TerminationSignalShutsDownInOrder) {
  TempDir dir;
  MakeGame(dir, kCounter);
  const std::string game = (dir.path() / "game").string();
  const std::string out = (dir.path() / "out.txt").string();
  RunResult r = Shell("( " + kTools + "/vlmr-run/vlmr-run --vars 0-0 " + game + " > " + out +
                      " & pid=$!; sleep 2; kill -TERM $pid; wait $pid; echo status=$? ) 2>&1");
  EXPECT_EQ(r.out, "status=0\n");
  RunResult vars = Shell("cat " + out);
  ASSERT_EQ(vars.out.rfind("0 ", 0), 0u) << vars.out;
  EXPECT_GT(std::stoi(vars.out.substr(2)), 62);
}

TEST(Entry, WindowCloseRunsTheShutdownOnce) {
  TempDir dir;
  MakeGame(dir, kCounter);
  ShellOptions options;
  options.programFolder = (dir.path() / "game").string();
  options.beforeFrame = [](int64_t frame) {
    if (frame == 5) {
      WinEvent close{};
      close.kind = WEV_CLOSE;
      HLwindowInject(close);
      HLwindowInject(close);  // a second close after the shutdown is ignored
    }
  };
  EXPECT_EQ(ShellMain(options), EXIT_NORMAL);
  EXPECT_EQ(EngineLive, 0);
  EXPECT_EQ(VMvarGet(0), 63 + 4);  // frames 1 to 5 ran; the close came before frame 6
}

namespace {
struct SwitchLog {
  int fullAfterFirst = -1, flagAfterFirst = -1, var31AfterFirst = -1;
  int fullAfterSecond = -1, flagAfterSecond = -1;
  int posX = 0, posY = 0, backX = -1, backY = -1;
} gSwitch;

void AltEnter() {
  WinEvent key{};
  key.kind = WEV_KEYDOWN;
  key.a = WKEY_RETURN;
  key.b = 1;
  HLwindowInject(key);
}
}  // namespace

TEST(Entry, AltEnterSwitchesInTwoPhasesAndBack) {
  TempDir dir;
  MakeGame(dir, kCounter);
  ShellOptions options;
  options.programFolder = (dir.path() / "game").string();
  options.beforeFrame = [](int64_t frame) {
    if (frame == 3) {
      PLATwindowGetPos(&gSwitch.posX, &gSwitch.posY);
      AltEnter();
    }
    if (frame == 8) AltEnter();
  };
  options.afterFrame = [](int64_t frame) {
    if (frame == 6) {
      gSwitch.fullAfterFirst = FullScreen;
      gSwitch.flagAfterFirst = GblFlagTest(21);
      gSwitch.var31AfterFirst = VMvarGet(31);
    }
    if (frame == 11) {
      gSwitch.fullAfterSecond = FullScreen;
      gSwitch.flagAfterSecond = GblFlagTest(21);
      PLATwindowGetPos(&gSwitch.backX, &gSwitch.backY);
    }
    return frame < 12 ? 1 : 0;
  };
  EXPECT_EQ(ShellMain(options), EXIT_NORMAL);
  EXPECT_EQ(gSwitch.fullAfterFirst, 1);
  EXPECT_EQ(gSwitch.flagAfterFirst, 1);
  EXPECT_EQ(gSwitch.var31AfterFirst, 1);
  EXPECT_EQ(gSwitch.fullAfterSecond, 0);
  EXPECT_EQ(gSwitch.flagAfterSecond, 0);
  EXPECT_EQ(gSwitch.backX, gSwitch.posX);  // back at the stored windowed place
  EXPECT_EQ(gSwitch.backY, gSwitch.posY);
  // Each switch restarted the settling: 63 + 62 + 62 steps plus the plain ones.
  EXPECT_GT(VMvarGet(0), 63 + 62 + 62);
}

// The sample game, driven by recorded input: the arrow keys move the panel,
// the wheel dims the light, the pointer leads the small ball.
TEST(Runner, SampleGameReplaysRecordedInputToTheSameVariables) {
  TempDir dir;
  auto input = dir.Write("input.txt",
                         "2 mouse 100 100\n3 key down 0xCD\n20 key up 0xCD\n21 key down 0xD0\n30 key up 0xD0\n"
                         "31 button 0 down\n40 wheel -120\n41 wheel -120\n");
  const std::string cmd = kTools + "/vlmr-run/vlmr-run --frames 45 --input " + input.string() + " --vars 110-112 " +
                          std::string(VLMR_BINARY_DIR) + "/demo";
  RunResult a = Shell(cmd), b = Shell(cmd);
  EXPECT_EQ(a.status, 0);
  // Right held for 17 frames and down for 9, 4 pixels a step; two notches down.
  EXPECT_EQ(a.out, "110 168\n111 476\n112 128\n");
  EXPECT_EQ(b.out, a.out);
}

// The sample game's cursors, boxes and title, as the log shows them: the
// animated star, the sheet cursor over the panel (no system cursor), the
// static pointer over the plan, the help box and the quit asked and taken.
TEST(Runner, SampleGameShowsItsCursorsBoxesAndTitle) {
  TempDir dir;
  auto input = dir.Write("input.txt",
                         "2 mouse 300 500\n40 mouse 600 100\n60 mouse 300 300\n70 key down 0x3B\n71 key up 0x3B\n"
                         "90 key down 0x01\n91 key up 0x01\n");
  // A copy of the game, so that the run does not meet another test's run of
  // the same folder at the single-instance lock.
  for (const char* archive : {"VLMR_Sys.fpk", "VLMR_Grp.fpk", "VLMR_Snd.fpk"}) {
    std::filesystem::create_directories(dir.path() / "game");
    std::filesystem::copy_file(std::filesystem::path(VLMR_BINARY_DIR) / "demo" / archive, dir.path() / "game" / archive);
  }
  const std::string log = (dir.path() / "run.log").string();
  RunResult r = Shell(kTools + "/vlmr-run/vlmr-run --frames 200 --answer ok --input " + input.string() + " --log " +
                      log + " --vars 10-10 " + (dir.path() / "game").string() + " 2>/dev/null");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "10 1\n");  // the quit was confirmed
  RunResult text = Shell("cat " + log);
  for (const std::string& line : {std::string("1 title \xe7\xac\xac\xe4\xb8\x80\xe7\xab\xa0"),
                                  std::string(" Cursor\\star.ANI#5 32x32 hot 1,1\n"),
                                  std::string(" Cursor\\star.ANI#1\n"),  // a show of the animation's next frame
                                  std::string("2 cursor show none\n"),
                                  std::string(" Cursor\\point.CUR#0 32x32 hot 1,1\n"),
                                  std::string("70 box icon=information buttons=ok "),
                                  std::string("90 box icon=exclamation buttons=okcancel default=0 ")}) {
    EXPECT_NE(text.out.find(line), std::string::npos) << line << " in\n" << text.out;
  }
}

// Paths given to the runner are taken from the folder it was started in, not
// from the game folder that the start-up makes current.
TEST(Runner, RelativePathsAreTakenFromTheStartFolder) {
  TempDir dir;
  MakeGame(dir, kCounter);
  std::filesystem::create_directories(dir.path() / "out");
  dir.Write("out/keys.txt", "1 key down 0x41\n");
  RunResult r = Shell("cd " + dir.path().string() + " && " + kTools +
                      "/vlmr-run/vlmr-run --frames 3 --input out/keys.txt --shot 2:out/two.png --audio out/run.wav game");
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_TRUE(std::filesystem::is_regular_file(dir.path() / "out/two.png"));
  EXPECT_TRUE(std::filesystem::is_regular_file(dir.path() / "out/run.wav"));
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "game/out"));
}

TEST(Runner, GlobalSaveLandsInTheGameFolderAndIsReadAtTheNextStart) {
  TempDir dir;
  MakeGame(dir, "ISaveGbl\nIGblFlgGet 30, 21\nIGblFlgSet 21\n@31 = 77\nIGblValSet 5, 31, 1\nIGblValGet 32, 5, 1\n");
  const std::string run = kTools + "/vlmr-run/vlmr-run --frames 5 --vars 30-32 " + (dir.path() / "game").string();
  RunResult first = Shell(run);
  ASSERT_EQ(first.status, 0) << first.out;
  EXPECT_NE(first.out.find("30 0\n"), std::string::npos) << first.out;
  EXPECT_EQ(std::filesystem::file_size(dir.path() / "game/VLMR_gbl.dat"), 6880u);
  // The second start reads flag 21 (full screen) and value 5 back.
  RunResult second = Shell(run);
  ASSERT_EQ(second.status, 0) << second.out;
  EXPECT_NE(second.out.find("30 1\n"), std::string::npos) << second.out;
  EXPECT_NE(second.out.find("32 77\n"), std::string::npos) << second.out;
}
