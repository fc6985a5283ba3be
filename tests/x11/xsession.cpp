/*
 * Runs child programs and a virtual X display for the tests, and reads back what that display
 * shows. A Session starts Xvfb, learns the display number through a pipe and opens its own Xlib
 * connection; the window manager, window queries, pixel reads and xdotool calls build on that
 * number and connection, so StartServer has to succeed first. Children are held by Process, which
 * sets its pid to -1 once a child is reaped, so that a later Stop signals nobody. The display
 * changes asynchronously, hence the polling helpers.
 */
#include "x11/xsession.h"

#include <X11/Xlib.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <thread>

extern char** environ;

namespace xtest {

std::string Which(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::istringstream dirs(path ? path : "/usr/bin:/bin");
  std::string dir;
  while (std::getline(dirs, dir, ':')) {
    // An empty entry in PATH stands for the current directory, as in the shell.
    const std::filesystem::path full = std::filesystem::path(dir.empty() ? "." : dir) / name;
    if (access(full.c_str(), X_OK) == 0) return full.string();
  }
  return "";
}

bool Process::Start(const std::vector<std::string>& argv, const std::vector<std::string>& env, int keepFd) {
  std::vector<std::string> envStore;
  for (char** e = environ; *e; ++e) {
    const std::string entry = *e;
    bool replaced = false;
    // The comparison takes in the '=', so only a whole name matches: for DISPLAY=:5 the first 8
    // characters are compared, and an inherited DISPLAY=:0 is dropped while DISPLAYX=1 stays.
    for (const std::string& o : env) replaced |= entry.compare(0, o.find('=') + 1, o, 0, o.find('=') + 1) == 0;
    if (!replaced) envStore.push_back(entry);
  }
  envStore.insert(envStore.end(), env.begin(), env.end());
  std::vector<char*> args, envs;
  // The pointer arrays refer to the strings in argv and envStore, so envStore must not change from
  // here until the spawn.
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  for (const std::string& e : envStore) envs.push_back(const_cast<char*>(e.c_str()));
  envs.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  (void)keepFd;  // inherited: it is not close-on-exec
  // posix_spawn does not search PATH, so argv[0] has to be a path, such as Which returns.
  const int rc = posix_spawn(&pid_, args[0], &actions, nullptr, args.data(), envs.data());
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) pid_ = -1;
  return rc == 0;
}

bool Process::Running() {
  if (pid_ <= 0) return false;
  int status;
  // This poll also reaps a child that has ended; its pid is then forgotten, since the system may
  // give it to another process.
  if (waitpid(pid_, &status, WNOHANG) == pid_) {
    pid_ = -1;
    return false;
  }
  return true;
}

int Process::Wait() {
  if (pid_ <= 0) return -1;
  int status;
  const pid_t got = waitpid(pid_, &status, 0);
  pid_ = -1;
  // A child ended by a signal has no exit status and counts as -1.
  return got > 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void Process::Stop() {
  if (pid_ <= 0) return;
  kill(pid_, SIGTERM);
  // 40 polls 50 ms apart give the child about two seconds to end by itself before SIGKILL.
  for (int i = 0; i < 40; ++i) {
    int status;
    if (waitpid(pid_, &status, WNOHANG) != 0) {  // ended, or not ours to wait for
      pid_ = -1;
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  kill(pid_, SIGKILL);
  int status;
  waitpid(pid_, &status, 0);
  pid_ = -1;
}

int Run(const std::vector<std::string>& argv, const std::vector<std::string>& env) {
  Process p;
  if (!p.Start(argv, env)) return -1;
  return p.Wait();
}

bool WaitUntil(const std::function<bool()>& pred, std::chrono::milliseconds timeout) {
  const auto end = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    if (pred()) return true;
    if (std::chrono::steady_clock::now() >= end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

bool HoldsFor(const std::function<bool()>& pred, std::chrono::milliseconds span) {
  const auto end = std::chrono::steady_clock::now() + span;
  while (std::chrono::steady_clock::now() < end) {
    if (!pred()) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  // One last look at the end of the span; a span of zero still tests pred once.
  return pred();
}

// The connection is closed while the server still runs: by default Xlib ends the whole program
// when it finds its server gone.
Session::~Session() {
  manager_.Stop();
  if (display_) XCloseDisplay(display_);
  server_.Stop();
}

std::string Session::StartServer() {
  const std::string xvfb = Which("Xvfb");
  if (xvfb.empty()) return "Xvfb is not installed";
  int fds[2];
  if (pipe(fds) != 0) return "no pipe";
  const std::string size = std::to_string(kDisplayW) + "x" + std::to_string(kDisplayH) + "x24";
  const bool started = server_.Start({xvfb, "-displayfd", std::to_string(fds[1]), "-screen", "0", size, "-nolisten",
                                      "tcp", "-noreset"},
                                     {}, fds[1]);
  // The parent gives up its write end, so that read returns 0 if Xvfb dies early and the loop
  // below ends at once instead of after ten seconds.
  close(fds[1]);
  if (!started) {
    close(fds[0]);
    return "Xvfb could not be started";
  }
  // Xvfb writes the display number it took, once it accepts clients.
  std::string number;
  pollfd p{fds[0], POLLIN, 0};
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  // The number may arrive in pieces; only the newline shows that it is complete, so that a 12 is
  // not taken for 1.
  while (number.find('\n') == std::string::npos && std::chrono::steady_clock::now() < end) {
    if (poll(&p, 1, 100) <= 0) continue;
    char buf[32];
    const ssize_t n = read(fds[0], buf, sizeof buf);
    if (n <= 0) break;
    number.append(buf, static_cast<size_t>(n));
  }
  close(fds[0]);
  if (number.find('\n') == std::string::npos) return "Xvfb did not report a display";
  number_ = std::atoi(number.c_str());
  std::string name = ":";
  name += std::to_string(number_);
  // Windows come and go while the tests look at them: an error about a
  // window that has just gone is no reason to end the test program.
  XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
  display_ = XOpenDisplay(name.c_str());
  return display_ ? "" : "the display of Xvfb cannot be opened";
}

std::string Session::StartWindowManager() {
  const std::string openbox = Which("openbox");
  if (openbox.empty()) return "openbox is not installed";
  if (!manager_.Start({openbox}, {DisplayEnv()})) return "openbox could not be started";
  // A window manager that follows the EWMH standard sets this property on the root window to the
  // id of a window of its own. A successful spawn alone does not tell that openbox has got that
  // far.
  const Atom check = XInternAtom(display_, "_NET_SUPPORTING_WM_CHECK", False);
  const bool up = WaitUntil(
      [&] {
        Atom type;
        int format;
        unsigned long count, after;
        unsigned char* data = nullptr;
        const bool has = XGetWindowProperty(display_, DefaultRootWindow(display_), check, 0, 1, False, XA_WINDOW, &type,
                                            &format, &count, &after, &data) == Success &&
                         data && count == 1;
        if (data) XFree(data);
        return has;
      },
      std::chrono::seconds(10));
  return up ? "" : "openbox did not take the display";
}

namespace {

// The first window below w (w included) whose _NET_WM_PID is pid.
Window FindByPid(Display* d, Window w, Atom pidAtom, pid_t pid) {
  Atom type;
  int format;
  unsigned long count, after;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(d, w, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after, &data) == Success &&
      data && count == 1) {
    // Xlib hands out 32-bit property items as an array of long, even where long has 64 bits, so
    // the pid is read as a long.
    const long found = *reinterpret_cast<long*>(data);
    XFree(data);
    if (found == pid) return w;
  } else if (data) {
    XFree(data);
  }
  Window root, parent, *children = nullptr;
  unsigned int n = 0;
  // The window may have gone since its parent listed it; 0 lets the caller go on with the next
  // sibling.
  if (!XQueryTree(d, w, &root, &parent, &children, &n)) return 0;
  Window hit = 0;
  // The search goes down the whole tree because a window manager may put a client window inside a
  // frame of its own.
  for (unsigned int i = 0; i < n && !hit; ++i) hit = FindByPid(d, children[i], pidAtom, pid);
  if (children) XFree(children);
  return hit;
}

}  // namespace

XWin Session::FindWindowOf(pid_t pid) {
  const Atom pidAtom = XInternAtom(display_, "_NET_WM_PID", False);
  return FindByPid(display_, DefaultRootWindow(display_), pidAtom, pid);
}

XWin Session::MapOtherWindow() {
  const Window w = XCreateSimpleWindow(display_, DefaultRootWindow(display_), 50, 50, 200, 100, 0, 0, 0xFFFFFF);
  XStoreName(display_, w, "other");
  XMapWindow(display_, w);
  // Xlib buffers requests; without the flush another program, such as xdotool, might not find the
  // window yet.
  XFlush(display_);
  return w;
}

Geometry Session::GeometryOf(XWin w) {
  Geometry g;
  XWindowAttributes a;
  // A window that has gone gives the default geometry, not viewable and of size 0, which a polling
  // caller can take as "not yet".
  if (!display_ || !w || !XGetWindowAttributes(display_, w, &a)) return g;
  Window child;
  // The attributes give a position relative to the parent, which may be a frame, so the window's
  // origin is translated to root coordinates.
  XTranslateCoordinates(display_, w, DefaultRootWindow(display_), 0, 0, &g.x, &g.y, &child);
  g.w = a.width;
  g.h = a.height;
  g.viewable = a.map_state == IsViewable;
  return g;
}

uint32_t Session::RootPixel(int x, int y) {
  XImage* img = XGetImage(display_, DefaultRootWindow(display_), x, y, 1, 1, AllPlanes, ZPixmap);
  // Real pixels are masked to 24 bits below, so this value cannot be mistaken for a colour.
  if (!img) return 0xFFFFFFFFu;
  const uint32_t v = static_cast<uint32_t>(XGetPixel(img, 0, 0)) & 0xFFFFFF;
  XDestroyImage(img);
  return v;
}

int Session::Xdotool(const std::vector<std::string>& args) {
  const std::string tool = Which("xdotool");
  if (tool.empty()) return 0;
  std::vector<std::string> argv{tool};
  argv.insert(argv.end(), args.begin(), args.end());
  return Run(argv, {DisplayEnv()}) == 0 ? 1 : 0;
}

}  // namespace xtest
