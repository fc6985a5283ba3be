#include "gfx/loader.h"

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>

#include "gfx/surface.h"

namespace {

// A load the thread has finished, waiting for the main thread to put it
// into its number.
struct FinishedLoad {
  SurfRec* surf;  // null: no result waiting
  ImgStatus status;
  uint32_t flags;
  int32_t priority;
  char path[LOAD_PATH_MAX];
};

// Everything below is guarded by gMutex.
std::mutex gMutex;
std::condition_variable gWake;
LoadRequest gRequests[SURF_COUNT];
FinishedLoad gFinished[SURF_COUNT];
int gFinishedCount = 0;  // entries of gFinished holding a surface
int32_t gPending = 0;    // requests waiting
int32_t gAllowance = 0;  // how many the loader may still serve
int gState = LOADER_RUN;
int gPauseDepth = 0;
int gInService = -1;     // the number the thread is loading
bool gStepped = false;
bool gQuit = false;
bool gStarted = false;
std::thread gThread;

constexpr auto kIdle = std::chrono::milliseconds(16);  // one frame interval

bool InRange(int number) { return number >= 0 && number < SURF_COUNT; }

int LowestPending() {
  for (int n = 0; n < SURF_COUNT; ++n)
    if (gRequests[n].flags & LOAD_QUEUED) return n;
  return -1;
}

bool MayServe() { return gState == LOADER_RUN && gPauseDepth == 0 && gPending > 0 && gAllowance > 0; }

// Takes the lowest request out of the table; -1 when none is left (the count
// is then brought back to 0).
int TakeRequest(LoadRequest* out) {
  int n = LowestPending();
  if (n < 0) {
    gPending = 0;
    return -1;
  }
  *out = gRequests[n];
  std::memset(&gRequests[n], 0, sizeof gRequests[n]);
  return n;
}

void EndRequest() {
  --gPending;
  --gAllowance;
}

void ThreadMain() {
  std::unique_lock<std::mutex> lock(gMutex);
  while (!gQuit) {
    if (gState == LOADER_PAUSE_REQUESTED) {
      gState = LOADER_PAUSED;
      gWake.notify_all();
    }
    if (gState == LOADER_PAUSED || gPending <= 0 || gAllowance <= 0) {
      gWake.wait_for(lock, kIdle);
      continue;
    }
    LoadRequest req;
    int n = TakeRequest(&req);
    if (n < 0) continue;
    gInService = n;
    lock.unlock();
    SurfRec* surf = nullptr;
    FinishedLoad done{};
    done.status = IMGread(req.path, IMGnormaliseFlags(req.flags), done.path, &surf, 0);
    lock.lock();
    if (surf) {
      // A later load of the same number replaces one not yet put in place.
      if (gFinished[n].surf) {
        DXGLfreeSurf(gFinished[n].surf);
      } else {
        ++gFinishedCount;
      }
      done.surf = surf;
      done.flags = IMGnormaliseFlags(req.flags);
      done.priority = req.priority;
      gFinished[n] = done;
    }
    gInService = -1;
    EndRequest();
  }
}

// Main thread: puts every finished load into its number, in number order.
void InstallFinished() {
  {
    std::lock_guard<std::mutex> hold(gMutex);
    if (gFinishedCount == 0) return;
  }
  for (int n = 0; n < SURF_COUNT; ++n) {
    FinishedLoad done;
    {
      std::lock_guard<std::mutex> hold(gMutex);
      if (!gFinished[n].surf) continue;
      done = gFinished[n];
      gFinished[n].surf = nullptr;
      --gFinishedCount;
    }
    IMGinstall(n, done.surf, done.status, done.path, done.flags, done.priority);
  }
}

// Stepped mode: serves every request the allowance admits, on this thread.
void ServeHere() {
  for (;;) {
    LoadRequest req;
    int n;
    {
      std::lock_guard<std::mutex> hold(gMutex);
      if (!MayServe()) return;
      n = TakeRequest(&req);
      if (n < 0) return;
      EndRequest();
    }
    char path[LOAD_PATH_MAX];
    SurfRec* surf = nullptr;
    uint32_t flags = IMGnormaliseFlags(req.flags);
    ImgStatus st = IMGread(req.path, flags, path, &surf, 1);
    IMGinstall(n, surf, st, path, flags, req.priority);
  }
}

// Joins the thread at exit when the shutdown did not.
struct LoaderGuard {
  ~LoaderGuard() { DXGLloaderShutdown(); }
} gGuard;

}  // namespace

void DXGLloaderQueue(int number, const char* name, uint32_t flags, int32_t priority) {
  if (!InRange(number) || !name) return;
  std::lock_guard<std::mutex> hold(gMutex);
  LoadRequest& r = gRequests[number];
  if (!(r.flags & LOAD_QUEUED)) ++gPending;
  std::memset(r.path, 0, sizeof r.path);
  std::strncpy(r.path, name, sizeof r.path - 1);
  r.flags = flags | LOAD_QUEUED;
  r.priority = priority;
  if (!gStepped && !gStarted) {
    gQuit = false;
    gState = gPauseDepth > 0 ? LOADER_PAUSED : LOADER_RUN;
    try {
      gThread = std::thread(ThreadMain);
      gStarted = true;
    } catch (...) {
      gStepped = true;  // no thread to be had: the steps serve the queue
    }
  }
  gWake.notify_all();
}

int DXGLloaderCancel(int number) {
  if (!InRange(number)) return 0;
  std::lock_guard<std::mutex> hold(gMutex);
  if (!(gRequests[number].flags & LOAD_QUEUED)) return 0;
  std::memset(&gRequests[number], 0, sizeof gRequests[number]);
  --gPending;
  return 1;
}

int DXGLpauseLoader(int pause) {
  if (pause) {
    {
      std::unique_lock<std::mutex> lock(gMutex);
      if (++gPauseDepth == 1 && gStarted && gState != LOADER_PAUSED) {
        gState = LOADER_PAUSE_REQUESTED;
        gWake.notify_all();
        gWake.wait(lock, [] { return gState == LOADER_PAUSED || !gStarted; });
      }
    }
    InstallFinished();
    return 1;
  }
  std::lock_guard<std::mutex> hold(gMutex);
  if (gPauseDepth > 0) --gPauseDepth;
  if (gPauseDepth == 0) {
    gState = LOADER_RUN;
    gWake.notify_all();
  }
  return 1;
}

void DXGLloaderStep() {
  InstallFinished();
  bool stepped;
  {
    std::lock_guard<std::mutex> hold(gMutex);
    stepped = gStepped;
  }
  if (stepped) ServeHere();
}

void DXGLloaderShutdown() {
  {
    std::lock_guard<std::mutex> hold(gMutex);
    if (!gStarted) return;
    gQuit = true;
    gWake.notify_all();
  }
  gThread.join();
  std::lock_guard<std::mutex> hold(gMutex);
  gStarted = false;
  gState = LOADER_RUN;
  gWake.notify_all();
}

void DXGLloaderSetStepped(int stepped) {
  if (stepped) DXGLloaderShutdown();
  InstallFinished();
  std::lock_guard<std::mutex> hold(gMutex);
  gStepped = stepped != 0;
}

void DXGLloaderAllow(int32_t n) {
  std::lock_guard<std::mutex> hold(gMutex);
  gAllowance = n >= 0 ? n : gPending;
  gWake.notify_all();
}

int32_t DXGLloaderPending() {
  std::lock_guard<std::mutex> hold(gMutex);
  return gPending;
}

int32_t DXGLloaderAllowance() {
  std::lock_guard<std::mutex> hold(gMutex);
  return gAllowance;
}

int DXGLloaderState() {
  std::lock_guard<std::mutex> hold(gMutex);
  return gState;
}

int DXGLloaderBusy(int number) {
  if (!InRange(number)) return 0;
  std::lock_guard<std::mutex> hold(gMutex);
  return (gRequests[number].flags & LOAD_QUEUED) || gInService == number || gFinished[number].surf != nullptr;
}

int DXGLsurfReady(int number) {
  const SurfRec* s = DXGLsurf(number);
  if (!s || DXGLloaderBusy(number)) return 0;
  if ((s->flags & SURF_QUEUED) && !(s->flags & (SURF_QUEUED_DONE | SURF_QUEUED_FAIL))) return 0;
  return 1;
}

int DXGLqueuedDone(int number) {
  if (number < 0 || number > SURF_SCRIPT_LAST) return 0;
  const SurfRec* s = DXGLsurf(number);
  if (!s || DXGLloaderBusy(number)) return 0;
  return (s->flags & SURF_QUEUED) && (s->flags & (SURF_QUEUED_DONE | SURF_QUEUED_FAIL));
}
