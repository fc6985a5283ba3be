// A small running game for the state-block tests: a program folder with two
// pictures registered, a system script and an object script in slots, the
// system task standing on its page.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "adv/filereg.h"
#include "adv/reglists.h"
#include "adv/statehooks.h"
#include "adv/stateblock.h"
#include "gfx/chips.h"
#include "gfx/imgload.h"
#include "gfx/regsurf.h"
#include "gfx/surface.h"
#include "script/slot.h"
#include "script/vm.h"
#include "support/fs_fixtures.h"
#include "support/pic_bmp.h"
#include "support/trx_builder.h"

class StateGame : public ::testing::Test {
 protected:
  static std::vector<uint8_t> Picture(int w, int h, uint8_t seed) {
    PicBmpDesc desc{w, h, 24, {}, {}};
    for (int i = 0; i < w * h * 3; ++i) desc.rows.push_back(static_cast<uint8_t>(seed + i * 7));
    return PicBmpEncode(desc);
  }
  // A script of `cells` statement ends, so every multiple of 8 below
  // cells * 8 is a position inside its code.
  static std::vector<uint8_t> Script(int cells) {
    TrxBuilder b;
    b.Label("start");
    for (int i = 0; i < cells; ++i) b.Cmd(";", 0);
    return b.Bytes();
  }

  void SetUp() override {
    std::memset(&GameState, 0, sizeof GameState);
    StateCaptured = 0;
    for (int i = 0; i < CALL_STACKS; ++i) CallStackClear(i);
    for (StateList* l : {&KeptSurfList, &SavedObjList, &KeptObjList}) StateListReset(l, -1);
    RegSurfReset(-1);
    IFileRemove(-1);
    for (int n = 0; n < COBJ_COUNT; ++n) CObjFree(n);
    CHIPfree(0);
    dir_.Write("Graph/bg.bmp", Picture(8, 6, 10));
    dir_.Write("Graph/face.bmp", Picture(3, 2, 90));
    IMGsetFileKeyHook(IFileKeyOfPath);
    IFileAdd(20, "Graph\\bg.bmp");
    IFileAdd(21, "Graph\\face.bmp");
    const std::vector<uint8_t> sys = Script(40), obj = Script(30);
    sysSlot_ = ScrLoadImage(-1, "sys.trs", sys.data(), sys.size());
    objSlot_ = ScrLoadImage(-1, "walker.trs", obj.data(), obj.size());
    ASSERT_NE(sysSlot_, 0);
    ASSERT_NE(objSlot_, 0);
    CObj* s = CObjAlloc(COBJ_SYSTEM);
    s->taskSlot = sysSlot_;
    s->taskPC = 8 * 12;
    CObjSetTaskName(s, "sys");
  }
  void TearDown() override {
    IMGsetFileKeyHook(nullptr);
    StateHooks = StateHooksRec{};
  }

  // Object n with a task in the walker script at byte offset pc.
  CObj* Walker(int32_t n, uint32_t pc) {
    CObjAlloc(n);
    const int32_t keep = VM.curSlot;
    VM.curSlot = objSlot_;
    CTaskStart(n, "walker", ScrSlotCodeAt(objSlot_, pc));
    VM.curSlot = keep;
    return CObjGet(n);
  }

  FsProgramFolder dir_;
  int32_t sysSlot_ = 0, objSlot_ = 0;
};
