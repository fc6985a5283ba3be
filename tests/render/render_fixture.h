// Helpers of the render tests: pictures with known pixels, a display on the
// headless window, and command handlers run with integer operands.
#pragma once
#include <cstdint>
#include <cstring>
#include <vector>

#include "gfx/display.h"
#include "gfx/surface.h"
#include "platform/window.h"
#include "script/args.h"
#include "script/cobj.h"
#include "script/vm.h"
#include "shell/frame.h"
#include "shell/loop.h"

inline uint32_t PxAt(int number, int x, int y) {
  SurfRec* s = SurfTable[DXGLresolveSurf(number)];
  uint32_t v;
  std::memcpy(&v, DXGLlockSurf(s, 1) + static_cast<size_t>(y) * s->pitch + static_cast<size_t>(x) * 4, 4);
  return v;
}

inline void PxSet(int number, int x, int y, uint32_t v) {
  SurfRec* s = SurfTable[DXGLresolveSurf(number)];
  std::memcpy(DXGLlockSurf(s, 1) + static_cast<size_t>(y) * s->pitch + static_cast<size_t>(x) * 4, &v, 4);
}

// A w x h surface filled with one colour.
inline void MakeSolid(int number, int w, int h, uint32_t colour) {
  DXGLcreateSurfNo(number, w, h, SURF_HEAP);
  DXGLfillRect(number, nullptr, colour);
}

// A surface whose pixel (x, y) is f(x, y).
template <typename F>
void MakePicture(int number, int w, int h, F f) {
  DXGLcreateSurfNo(number, w, h, SURF_HEAP);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) PxSet(number, x, y, f(x, y));
}

// The window and the 800x600 display with its back buffers.
inline bool OpenDisplay() { return PLATwindowCreate("render", 0) == 1 && DXGLinit(800, 600, 32, 0x300) == 1; }

// Runs a handler as the interpreter would, with integer operands.
inline uint32_t RunCmd(void (*handler)(VMargs*), const std::vector<int32_t>& operands) {
  VM.opTop = 0;
  VMargs pusher{};
  for (int32_t v : operands) VMpushInt(&pusher, v);
  VMargs a = VMtakeArgs(static_cast<int>(operands.size()), 0, 0);
  VM.resultFlags = 0;
  handler(&a);
  return VM.resultFlags;
}

// A shown object of entry n drawing the whole of surface src at (x, y).
inline CObj* MakeSprite(int n, int src, int x, int y) {
  CObj* o = CObjAlloc(n);
  const SurfRec* s = SurfTable[src];
  o->source = src;
  o->srcW = s ? s->width : 0;
  o->srcH = s ? s->height : 0;
  o->x = x;
  o->y = y;
  o->shown = 1;
  o->changed = 1;
  return o;
}

// One frame without logic steps: the render passes and the present.
inline void RenderFrame() {
  EngineActive = 1;
  GameFrame(0);
}
