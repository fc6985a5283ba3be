// The loader thread: queued picture loads served in the background, lowest
// surface number first, as far as the script's allowance goes.
//
// The loader thread reads and decodes into surfaces of its own; the main
// thread puts them into their numbers, records them and caches them at the
// fixed point of each logic step (DXGLloaderStep) and whenever it pauses the
// loader. So no surface the renderer may be drawing is replaced under it,
// and the cache and the surface table are only ever touched by the main
// thread. The pause handshake (run, pause requested, paused) nests: only the
// outermost resume lets the loader run again.
#pragma once
#include <cstdint>

#include "gfx/imgload.h"

// One queued request per surface number.
struct LoadRequest {
  char path[LOAD_PATH_MAX];  // the picture name as the caller gave it
  uint32_t flags;            // load flags; LOAD_QUEUED marks it pending
  int32_t priority;          // cache priority
};

enum LoaderState { LOADER_RUN = 0, LOADER_PAUSE_REQUESTED = 1, LOADER_PAUSED = 2 };

// Queues a load (DXGLloadSurf with LOAD_QUEUED and no cache hit). A second
// request for a number still waiting replaces the first and is not counted
// twice. Starts the loader thread on first use (unless stepped; when no
// thread can be started the loader turns stepped).
void DXGLloaderQueue(int number, const char* name, uint32_t flags, int32_t priority);
// Drops a request of the number that still waits (a later load of the
// number replaces it); 1 when there was one.
int DXGLloaderCancel(int number);
// 1 pauses (waiting until the request in progress is finished), 0 resumes;
// pauses nest. 1.
int DXGLpauseLoader(int pause);
// The fixed point of each logic step: puts finished loads into their
// numbers; in stepped mode it serves the queue itself, on this thread.
void DXGLloaderStep();
// Stepped mode (the headless runner, deterministic runs): no thread; every
// queued load is served by DXGLloaderStep. Switching stops a running thread.
void DXGLloaderSetStepped(int stepped);
// Ends and joins the loader thread once the request in progress is done;
// waiting requests stay, and a later queued load starts a new thread.
void DXGLloaderShutdown();

// How many queued loads the loader may still serve: n >= 0, or (n < 0) the
// number waiting now.
void DXGLloaderAllow(int32_t n);
int32_t DXGLloaderPending();
int32_t DXGLloaderAllowance();
int DXGLloaderState();
// 1 while a queued load of the number waits, is being served or waits to be
// put into its number.
int DXGLloaderBusy(int number);

// The surface checks of the script commands. Ready: the number holds a
// surface and no queued load of it is outstanding or unfinished. Done: the
// number (0..999) holds a surface made by a queued load that has finished
// or failed, and none is outstanding.
int DXGLsurfReady(int number);
int DXGLqueuedDone(int number);
