// A virtual X display for the real-window tests: Xvfb at 1280 x 800, an
// optional window manager (openbox), helper programs run against it
// (xdotool), and what the tests read back from it (window geometry, pixels).
#pragma once
#include <sys/types.h>

#include <cstdint>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

struct _XDisplay;  // Xlib's Display

namespace xtest {

// An X window id (kept apart from the X headers, whose macros clash with
// the test framework's names).
using XWin = unsigned long;

constexpr int kDisplayW = 1280, kDisplayH = 800;

// The full path of a program found on PATH, or "".
std::string Which(const std::string& name);

// A started program, stopped (SIGTERM, then SIGKILL) when it goes.
class Process {
 public:
  Process() = default;
  Process(const Process&) = delete;
  Process& operator=(const Process&) = delete;
  ~Process() { Stop(); }
  // Starts argv with extra environment entries ("NAME=value"); output goes
  // to /dev/null, except that fd keepFd stays open in the child.
  bool Start(const std::vector<std::string>& argv, const std::vector<std::string>& env, int keepFd = -1);
  void Stop();
  // Waits for the end; the exit status, or -1.
  int Wait();
  pid_t pid() const { return pid_; }
  bool Running();

 private:
  pid_t pid_ = -1;
};

// Runs a program to its end; its exit status, or -1.
int Run(const std::vector<std::string>& argv, const std::vector<std::string>& env);

struct Geometry {
  int x = 0, y = 0, w = 0, h = 0;
  bool viewable = false;
};

class Session {
 public:
  ~Session();
  // Starts Xvfb; "" when it runs, else why not (the tests then skip).
  std::string StartServer();
  // Starts openbox and waits until it manages the display; "" or why not.
  std::string StartWindowManager();
  // "DISPLAY=:N" for the programs run against the server.
  std::string DisplayEnv() const {
    std::string env = "DISPLAY=:";
    env += std::to_string(number_);
    return env;
  }
  // The top-level client window of a process (its _NET_WM_PID), or 0.
  XWin FindWindowOf(pid_t pid);
  // The window's place on the root window and its size.
  Geometry GeometryOf(XWin w);
  // Maps a plain window of the test's own; its id.
  XWin MapOtherWindow();
  // The root window's pixel (0xRRGGBB).
  uint32_t RootPixel(int x, int y);
  // xdotool with these arguments against the display; 1 when it ran cleanly.
  int Xdotool(const std::vector<std::string>& args);

 private:
  Process server_, manager_;
  ::_XDisplay* display_ = nullptr;
  int number_ = -1;
};

// Polls pred every 50 ms until it holds or the time is up; true when it held.
bool WaitUntil(const std::function<bool()>& pred, std::chrono::milliseconds timeout);
// True when pred holds at every poll for the whole span.
bool HoldsFor(const std::function<bool()>& pred, std::chrono::milliseconds span);

}  // namespace xtest
