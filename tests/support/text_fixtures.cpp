/*
 * Ties a surface, a cell object and window 0 together by the number 60, working directly on the
 * engine's globals.
 */
#include "support/text_fixtures.h"

#include <cstring>

#include "gfx/surface.h"
#include "script/vm.h"

TextScene TextSceneMake(int width, int height, uint32_t surfFlags) {
  std::memset(MsgWin, 0, sizeof MsgWin);
  TextScene s{};
  s.task = CObjAlloc(COBJ_SYSTEM);
  VM.curTask = s.task;
  VM.curTaskIndex = COBJ_SYSTEM;
  DXGLcreateSurfNo(60, width, height, surfFlags);
  s.cell = CObjAlloc(60);
  s.cell->source = 60;
  s.win = &MsgWin[0];
  s.win->id = 60;
  return s;
}
