// The scene most text tests start from: no message windows, the system task
// running, and window 0 drawing on cell object 60 over surface 60.
#pragma once
#include <cstdint>

#include "script/cobj.h"
#include "text/msgwin.h"

struct TextScene {
  CObj* task;      // the system task, the current task
  CObj* cell;      // cell object 60, showing surface 60
  MsgWinRec* win;  // MsgWin[0], its id 60
};

// Clears every window record and sets the scene up on a width x height
// surface made with the given surface flags.
TextScene TextSceneMake(int width, int height, uint32_t surfFlags);
