// Page waits over a sequence of logic steps, the hide and show requests on
// the way, and the wait cursor that the cursor pass collects.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "adv/history.h"
#include "adv/pageindex.h"
#include "gfx/render_cursor.h"
#include "gfx/surface.h"
#include "input/input.h"
#include "input/modeword.h"
#include "input/msgkeys.h"
#include "script/args.h"
#include "script/cobj.h"
#include "script/vm.h"
#include "text/msghide.h"
#include "text/msgpage.h"
#include "text/msgwin.h"
#include "text/text.h"

namespace {

uint32_t Step(void (*handler)(VMargs*), const std::vector<int32_t>& ops = {}) {
  VM.opTop = 0;
  for (int32_t v : ops) VMpushInt(nullptr, v);
  VMargs a = VMtakeArgs(static_cast<int>(ops.size()), 0, 0);
  VM.resultFlags = 0;
  handler(&a);
  return VM.resultFlags & 0x201;
}

class PageWait : public ::testing::Test {
 protected:
  void SetUp() override {
    std::memset(MsgWin, 0, sizeof MsgWin);
    task = CObjAlloc(COBJ_SYSTEM);
    VM.curTask = task;
    VM.curTaskIndex = COBJ_SYSTEM;
    cell = CObjAlloc(60);
    cell->x = 100, cell->y = 200;
    w = &MsgWin[0];
    w->id = 60;
    MsgKeyMasks = MSGKEY_DEFAULTS;
    MsgKeyEnable = MSGKEY_ENABLE_DEFAULT;
    EngineModeWord = ENGINE_MODE_INITIAL;
    ActionState = {};
    CurHideWord = 0, MsgHidden = 0;
    MsgLinkList = {};
    MsgHideRequest = MsgShowRequest = 0;
  }
  void TearDown() override {
    CurHideWord = 0, MsgHidden = 0;
    MsgLinkList = {};
    MsgHideRequest = MsgShowRequest = 0;
    ActionState = {};
    EngineModeWord = ENGINE_MODE_INITIAL;
    CObjFree(60);
    CObjFree(COBJ_SYSTEM);
    VM.curTask = nullptr;
  }
  // Runs \p once per character of `keys` ('k': the page key repeats this
  // step, '.': it does not) and returns a character per step: 'w' waits,
  // 'e' ended.
  std::string Steps(const std::string& keys) {
    std::string out;
    for (char k : keys) {
      ActionState.slowRepeat = k == 'k' ? 0x10 : 0;
      out += Step(escPageWait) ? 'w' : 'e';
      if (out.back() == 'e') break;
    }
    return out;
  }
  CObj* task = nullptr;
  CObj* cell = nullptr;
  MsgWinRec* w = nullptr;
};

}  // namespace

TEST_F(PageWait, KeyTable) {
  struct Case {
    const char* keys;
    const char* steps;
    int32_t waitHeldBefore;
  };
  const Case cases[] = {
      {"...k.", "wwwwe", 0},   // a press ends it at the next step without the key
      {"kk...", "wwe", 0},     // held as it starts: ends once let go
      {"k.", "we", 0},         // pressed on its first step
      {"....", "wwww", 0},     // no key: it keeps waiting
      {"..k.", "wwwe", 1},     // a hold left by \t does not end it
      {"..kkk.", "wwwwwe", 0}, // held over several steps: ends when let go
  };
  for (const Case& c : cases) {
    w->pageWait = 0, w->waitHeld = c.waitHeldBefore;
    EXPECT_EQ(Steps(c.keys), c.steps) << c.keys;
    if (std::string(c.steps).back() == 'e') {
      EXPECT_EQ(w->pageWait + w->waitHeld, 0);
    }
  }
  // With the page-wait group off the wait never ends.
  MsgKeyEnable &= ~MSGKEY_PAGE_WAIT;
  w->pageWait = 0, w->waitHeld = 0;
  EXPECT_EQ(Steps("k.k.k."), "wwwwww");
}

TEST_F(PageWait, SkipEndsItAndAStopRequestComesFirst) {
  EngineModeWord |= MODE_TEXT_AT_ONCE | MODE_SKIP_OR_AUTO;
  w->pageWait = 1, w->waitHeld = 1;
  EXPECT_EQ(Step(escPageWait), 0u);
  EXPECT_EQ(w->pageWait + w->waitHeld, 0);
  // A stop-skip request is honoured by the prologue: the page waits.
  EngineModeWord |= MODE_STOP_SKIP;
  EXPECT_EQ(Steps("..k."), "wwwe");
  EXPECT_EQ(EngineModeWord & MODE_TEXT_AT_ONCE, 0u);
}

TEST_F(PageWait, HidingHoldsAndPendingRequestsAreCarriedOut) {
  CObj* o = CObjAlloc(70);
  o->shown = 1;
  MsgLinkList.entry[0] = {70, -1};
  MsgLinkList.count = 1;
  // A pending hide: carried out, the wait holds.
  MsgHideRequest = 1;
  EXPECT_EQ(Step(escPageWait), 0x201u);
  EXPECT_EQ(o->shown, 0);
  EXPECT_EQ(o->showDepth, 1);
  EXPECT_EQ(MsgHidden, 1);
  EXPECT_EQ(MsgHideRequest, 0);
  // Hidden: it holds, whatever the keys.
  EXPECT_EQ(Steps("k.k."), "wwww");
  EXPECT_EQ(w->waitHeld, 1);
  // A window whose flags bit 31 is set does not hold while hidden.
  w->winFlags = INT32_MIN;
  EXPECT_EQ(Steps(".k."), "wwe");
  w->winFlags = 0, w->pageWait = 0;
  // A pending show: carried out, then the page waits for the key.
  MsgShowRequest = 1;
  EXPECT_EQ(Step(escPageWait), 0x201u);
  EXPECT_EQ(o->shown, 1);
  EXPECT_EQ(o->showDepth, 0);
  EXPECT_EQ(MsgHidden, 0);
  EXPECT_EQ(w->waitHeld, 0);
  EXPECT_EQ(Steps("..k."), "wwwe");
  // Byte 2 of the cursor-hide word holds it like hiding.
  CurHideWord = 0x10000;
  EXPECT_EQ(Steps("k.k."), "wwww");
  CObjFree(70);
}

TEST_F(PageWait, CursorPlacedAndCollected) {
  cell->effectKind = 18;  // smoothed: pen in twice the units
  w->cursorX = 40, w->cursorY = 60;
  struct Case {
    int32_t flags, x, y, wantX, wantY;
  };
  const Case cases[] = {
      {0, 5, 7, 5, 7},
      {0x606, 0, 4, 100 + 20, 200 + 30 + 4},
      {0x707, 5, 7, 120, 230},
      {0x2, 3, 0, 3 + 20, 0},
  };
  DXGLcreateSurfNo(998, 8, 8, 0);
  DXGLcreateSurfNo(999, 8, 8, 0);
  CursorKindMap[1] = 3;
  for (const Case& c : cases) {
    w->pageWait = 0;
    Step(escWaitPos, {c.flags, c.x, c.y});
    ActionState.slowRepeat = 0;
    Step(escPageWait);
    EXPECT_EQ(w->waitCursorX, c.wantX) << c.flags;
    EXPECT_EQ(w->waitCursorY, c.wantY) << c.flags;
    CursorReq r{};
    ASSERT_EQ(TxtWaitCursor(&r), 1);
    EXPECT_EQ(r.kind, 3);
    EXPECT_EQ(r.x, c.wantX);
    EXPECT_EQ(r.y, c.wantY);
  }
  CursorReq r{};
  CurHideWord = 0x100;  // byte 1 hides the wait cursor
  EXPECT_EQ(TxtWaitCursor(&r), 0);
  CurHideWord = 0, MsgHidden = 2;
  EXPECT_EQ(TxtWaitCursor(&r), 0);
  CurHideWord = 0, MsgHidden = 0;
  DXGLreleaseSurfNo(999);
  EXPECT_EQ(TxtWaitCursor(&r), 0) << "no save-under";
  DXGLcreateSurfNo(999, 8, 8, 0);
  w->pageWait = 0;
  EXPECT_EQ(TxtWaitCursor(&r), 0) << "nothing waits";
  DXGLreleaseSurfNo(998);
  DXGLreleaseSurfNo(999);
  CursorKindMap[1] = 0;
}

TEST_F(PageWait, CursorKindFromTheOpenPagesFlags) {
  struct Case {
    int32_t openKey;
    uint32_t flags;
    int32_t kind;
  } const cases[] = {
      {9, 0x0000, 0},
      {9, 0x0A01, 10},              // bits 8 to 11 only
      {(3 << 28) | 9, 0xF300, 3},   // the key's context is not the id
      {-1, 0x0500, 0},              // no page open
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.openKey << " " << c.flags);
    OpenPageKey = c.openKey;
    PageFlagTable[9] = c.flags;
    w->pageWait = 0, w->waitCursorKind = -1;
    ActionState.slowRepeat = 0;
    EXPECT_EQ(Step(escPageWait), 0x201u);
    EXPECT_EQ(w->waitCursorKind, c.kind);
  }
  OpenPageKey = -1;
  PageFlagTable[9] = 0;
}

TEST_F(PageWait, AReplayNeverWaitsWhateverPageItShows) {
  EngineModeWord |= MODE_REPLAY;
  ReplayTask = COBJ_SYSTEM;
  // A target that the replay has not reached is still the replay.
  ReplayState.target = 4;
  HistoryList.replayOffset = 0;
  w->pageWait = 1, w->waitHeld = 1;
  EXPECT_EQ(Step(escPageWait), 0u);
  EXPECT_EQ(w->pageWait, 0);
  EXPECT_EQ(w->waitHeld, 0);
  // Another task's page wait during the replay waits as usual.
  ReplayTask = COBJ_SYSTEM + 1;
  ActionState.slowRepeat = 0;
  EXPECT_EQ(Step(escPageWait), 0x201u);
  EXPECT_EQ(w->pageWait, 1);
  ReplayTask = -1;
  ReplayState.target = -1;
  EngineModeWord &= ~MODE_REPLAY;
}
