/*
 * Carries the program from start-up through the paced loop to the clean-up. A failed start-up
 * returns its code before the loop begins. Each pass of the loop pumps messages, turns a pending
 * signal into a close message, and then either sleeps or runs one frame. The loop has a single
 * exit, the QuitPosted test, so a hook that returns 0 destroys the window and lets the next pass
 * find the quit.
 */
#include "shell/entry.h"

#include <atomic>
#include <csignal>

#include "adv/adv.h"
#include "adv/gblsave.h"
#include "fs/archive.h"
#include "fs/scramble.h"
#include "gfx/display.h"
#include "input/input.h"
#include "input/modeword.h"
#include "platform/clock.h"
#include "platform/system.h"
#include "platform/window.h"
#include "script/vm.h"
#include "shell/appinfo.h"
#include "shell/frame.h"
#include "shell/game.h"
#include "shell/loop.h"
#include "shell/probe.h"
#include "shell/startfail.h"
#include "shell/timer.h"
#include "shell/window.h"
#include "text/text.h"

namespace {

// Little is allowed inside a signal handler, so it only sets this flag; the loop swaps it back to
// 0 and sends the close message from ordinary code.
std::atomic<int> gCloseSignal{0};

void OnTerminate(int) { gCloseSignal = 1; }

// A non-zero variable 150 overrules both sources of fast pacing.
bool FastPace() {
  return ((EngineModeWord & 0x400u) || StateSkipWord != 0) && VMvarGet(150) == 0;
}

// Each bit is tested on its own. EXIT_WINDOW_FAILED (0xE812) contains 0x2000 and 0x800, so both
// branches run; EXIT_ENV_FAILED (0xC011) contains neither, so nothing is done.
void CleanUp(int32_t code) {
  // 0x1000 (the shutdown) is never set here: the window procedure runs it.
  if (code & 0x2000) FPKcloseAll();
  // 0x4000 releases the component system of the original platform; there is
  // none here.
  if (code & 0x800) {
    if (FullScreen) DXGLnopCheck2();
    DXGLnopCheck();
  }
}

int32_t StartUp(const ShellOptions& options) {
  std::string folder = options.programFolder;
  if (!SYSprobe(folder.empty() ? nullptr : &folder)) return EXIT_ENV_FAILED;
  if (!PLATinstanceLock(KESTREL_GAMES_CLASS, ProgramFolderNative)) return EXIT_SECOND_INSTANCE;
  SYSchooseSaveFolder();
  FSscrambleStartup();
  ArchiveSlotCount = FPKopenGameArchives();
  AppInfoInit();
  ScreenWidth = 800;
  ScreenHeight = 600;

  GlobalSaveWriteEnabled = 0;
  // Defaults go in before the save is read, so that stored values can replace them. The settings
  // are copied to script variables and globals only after the read.
  GblFlagSet(11);
  GblValSet(31, 0);
  GblValSet(32, 1);
  GlobalSaveRead();
  FullScreen = GblFlagTest(21);
  VMvarSet(9, GblValGet(32));
  // The inverse of value 32: its default of 1 gives 0 here.
  SmoothOffSetting = GblValGet(32) == 0 ? 1 : 0;
  VMvarSet(8, GblValGet(31));
  TextSizeSetting = GblValGet(31);

  InputEnableKeyboard = 1;
  InputEnableMouse = 1;
  InputEnableJoystick = 1;
  VMvarSet(11, 0);
  DXGLnopCheck();
  if (FullScreen) DXGLnopCheck2();

  if (!WINcreate()) return EXIT_WINDOW_FAILED;
  if (!GameInit(0)) return EXIT_INIT_FAILED;
  EngineLive = 1;
  EngineActive = 1;
  // Taken last, so that the time spent on start-up does not count as lateness in the first pacing
  // call.
  LastFrameTime = TIMERnowMs(&MainTimer);
  return 0;
}

}  // namespace

int ShellExitStatus(int32_t exitCode) {
  switch (exitCode) {
    case EXIT_NORMAL: return 0;
    case EXIT_SECOND_INSTANCE: return 1;
    case EXIT_COM_FAILED: return 2;
    case EXIT_WINDOW_FAILED: return 3;
    case EXIT_INIT_FAILED: return 4;
    case EXIT_ENV_FAILED: return 5;
    default: return 6;
  }
}

int32_t ShellMain(const ShellOptions& options) {
  int32_t code = StartUp(options);
  if (code != 0) {
    PLATstderrLine(options.programName + ": cannot start: " + SHELLstartFailureLine(code));
    // This is the one failure that comes after the window was created.
    if (code == EXIT_INIT_FAILED) PLATwindowDestroy();
    if (code != EXIT_SECOND_INSTANCE) CleanUp(code);
    return code;
  }
  std::signal(SIGTERM, OnTerminate);
  std::signal(SIGINT, OnTerminate);

  int64_t frame = 0;
  while (true) {
    PLATwindowPump();
    if (gCloseSignal.exchange(0)) {
      WinEvent close{};
      close.kind = WEV_CLOSE;
      close.a = 1;  // an interrupt: shut down at once
      WINproc(close);
    }
    if (QuitPosted) break;
    uint32_t now = TIMERnowMs(&MainTimer);
    int32_t sleepMs = 0;
    int steps = LOOPpace(now, FastPace(), &sleepMs);
    // Not yet time: sleep, then pump messages again without counting a frame. A result of 0 still
    // starts a frame, which renders without a logic step.
    if (steps < 0) {
      PLATsleep(static_cast<uint32_t>(sleepMs));
      continue;
    }
    ++frame;
    if (options.beforeFrame) options.beforeFrame(frame);
    GameFrame(steps);
    if (options.afterFrame && !QuitPosted && !options.afterFrame(frame)) WINdestroy();
  }
  code = EXIT_NORMAL;
  CleanUp(code);
  return code;
}
