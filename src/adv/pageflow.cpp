// Pages: IPageStart enters the page into the history, captures the state
// block and updates read flags and skip; IPageEnd marks it read and waits
// for the player or the auto timer; IMsgDisp replays a history page by
// calling its script in replay mode, and the replayed page end returns.
#include <cstdio>

#include "adv/filereg.h"
#include "adv/cmd_saves.h"
#include "adv/cfgctrl.h"
#include "adv/history.h"
#include "adv/pageflow.h"
#include "adv/pageindex.h"
#include "adv/selmem.h"
#include "adv/snapring.h"
#include "adv/stateblock.h"
#include "gfx/cmd_args.h"
#include "input/input.h"
#include "input/modeword.h"
#include "input/msgkeys.h"
#include "platform/system.h"
#include "script/callstack.h"
#include "script/flow_task.h"
#include "script/interp.h"
#include "script/slot.h"
#include "script/vm.h"
#include "shell/appinfo.h"
#include "shell/frame.h"
#include "sound/sound.h"
#include "text/msgpage.h"
#include "text/msgwin.h"
#include "text/text.h"
#include "text/txtout.h"

namespace {

constexpr uint32_t kAgainNextStep = VM_YIELD | VM_REPEAT;
constexpr int32_t kFrameMs = 16;
constexpr int32_t kReplayKeys = MSGKEY_SKIP_KEYS | MSGKEY_STOP_SKIP | MSGKEY_AUTO_KEY | MSGKEY_STOP_AUTO;
constexpr int32_t kColourReplayOther = 3, kColourReplayTarget = 5;

void Debug(const char* text) { PLATdebugOutput(text); }


// Byte offset of the instruction after the running command (the end of the
// code counts), for a return frame.
uint32_t NextOffset() {
  uint32_t count = 0;
  const ScrCode* code = ScrSlotCode(VM.curSlot, &count);
  if (!code || VM.nextPos < code || VM.nextPos > code + count) return 0;
  return static_cast<uint32_t>(VM.nextPos - code) * sizeof(ScrCode);
}

// The running task's return frame onto its call stack; at 32 frames a box,
// and the program stops. The stack, or -1.
int PushReturnFrame() {
  const int stack = FlowStack();
  if (CallDepth[stack] >= CALL_DEPTH || !FlowPushFrame(stack, VM.curSlot, NextOffset())) {
    PLATmessageBox(kProductTitle, "Call stack over.\n", MSGBOX_OK);
    VM.resultFlags |= VM_STOP;
    return -1;
  }
  return stack;
}

void DropFrame(int stack) {
  if (CallDepth[stack] > 0) --CallDepth[stack];
}

// The page-start hook of IQSaveCtrl 128: a call into the hook's label.
void RunPageHook() {
  const int stack = PushReturnFrame();
  if (stack < 0) return;
  int32_t slot = 0;
  const ScrCode* at = SnapPageHookFile[0] ? VMfindExtLabel(&slot, -1, SnapPageHookFile, SnapPageHookLabel, 0) : nullptr;
  if (!at) {
    // Taken back: a missing hook would otherwise leave a frame at every page.
    DropFrame(stack);
    Debug("IPageStart: the page-start hook's label was not found");
    return;
  }
  std::snprintf(VM.curFile, sizeof VM.curFile, "%s", SnapPageHookFile);
  FlowJumpTo(slot, at);
}

bool HookWanted(uint32_t pageFlags) {
  const uint32_t want = static_cast<uint32_t>(VMvarGet(23)) << 24;
  const uint32_t refuse = static_cast<uint32_t>(VMvarGet(24)) << 24;
  return want != 0 && (pageFlags & want) && !(pageFlags & refuse);
}

void StopSkip() { EngineModeWord &= ~static_cast<uint32_t>(MODE_SKIP | MODE_TEXT_AT_ONCE); }

// The window of a cell (record 0 when none is) and its index.
int WindowOf(int32_t cell) {
  for (int i = 0; i < MSGWIN_COUNT; ++i)
    if (MsgWin[i].id == cell) return i;
  return 0;
}

void ResetPageRects(const MsgWinRec* w, int f) {
  const int32_t x = w->cursorX / f, y = w->cursorY / f;
  PageTextRects = TextRects{x, y, x, y, x, y, x, y};
}

// Action bit 0x10 does not count while script variable 94 is set.
uint32_t AdvanceWord() {
  const uint32_t a = ActionState.slowRepeat;
  return VMvarGet(94) ? a & ~0x10u : a;
}

bool AdvanceHeld() { return (MsgKeyEnable & MSGKEY_PAGE_WAIT) && (AdvanceWord() & MsgKeyMasks.kPage); }

bool AutoStopHeld() {
  if (!(MsgKeyEnable & MSGKEY_STOP_AUTO) || VMvarGet(150) != 0) return false;
  if (VMvarGet(94) && (ActionState.slowRepeat & 0x10)) return false;
  return (ActionState.current & MsgKeyMasks.kx) != 0;
}

void EndReplay() {
  EngineModeWord &= ~static_cast<uint32_t>(MODE_REPLAY);
  ReplayTask = -1;
  ColourTableInUse = 0;
  MsgKeyEnable |= kReplayKeys;
}

// The replayed page is over: back into the caller of IMsgDisp.
void ReturnFromReplay() {
  const int stack = FlowStack();
  if (CallDepth[stack] == 0) {
    PLATmessageBox(kProductTitle, "Call stack under.\n", MSGBOX_OK);
    VM.resultFlags |= VM_STOP;
    return;
  }
  const CallFrame& f = CallStacks[stack][--CallDepth[stack]];
  char file[33];
  std::snprintf(file, sizeof file, "%.31s", f.file);
  // Replay mode ends even when the caller cannot be reloaded, so the task
  // does not go on with every command disabled.
  EndReplay();
  const int32_t slot = ScrLoad(-1, file);
  if (slot == 0) {
    Debug("IPageEnd: the script that started the replay could not be loaded");
    return;
  }
  std::snprintf(VM.curFile, sizeof VM.curFile, "%s", file);
  FlowJumpTo(slot, FlowCodeAt(slot, static_cast<uint32_t>(f.offset)));
}

void ReplayPageEnd(const MsgWinRec* w, int f) {
  HistoryListRec& h = HistoryList;
  if (h.replayOffset >= 0 && h.replayOffset < REPLAY_PAGES) {
    ReplayPageRec& r = ReplayPageTable[h.replayOffset];
    const TextRects& t = PageTextRects;
    const int32_t rect[8] = {t.left, t.top, t.right, t.bottom, t.startX, t.startY, t.endX, t.endBottom};
    for (int i = 0; i < 8; ++i) r.rect[i] = rect[i];
    if (!PageVoiceOf(r.voice)) r.voice[0] = -1;
  }
  ResetPageRects(w, f);
  const int64_t at = static_cast<int64_t>(h.viewCursor) + h.replayOffset;
  if (at >= 0 && at < h.count - 1 && (PageFlags(PageKeyId(h.keys[at + 1])) & PAGE_CONTINUES)) {
    ++h.replayOffset;
    ColourTableInUse = ReplayColourTable();
    return;
  }
  ReturnFromReplay();
}

void EndPage(MsgWinRec* w) {
  w->pageWait = 0;
  w->waitHeld = 0;
  OpenPageKey = -1;
  VM.resultFlags |= VM_YIELD;
}

// Steps of the page end before its wait, run until the wait has begun.
void PageEndOnce(MsgWinRec* w, int index, int f) {
  ResetPageRects(w, f);
  ModeStopRequests();
  if (OpenPageKey != -1) PageReadMark(PageKeyId(static_cast<uint32_t>(OpenPageKey)));
  if (EngineModeWord & MODE_TEXT_AT_ONCE) {
    if (SkipRedrawCountdown > 0) {
      --SkipRedrawCountdown;
    } else {
      RedrawRequest = 1;
      SkipRedrawCountdown = CfgSkipRedrawInterval > 0 ? CfgSkipRedrawInterval - 1 : 0;
    }
  }
  if (VM.curTask) VM.curTask->msgWindow = index;
  CurrentMsgWin = w;
  CurrentMsgWinCell = w->id;
}

void Again() { VM.resultFlags |= kAgainNextStep; }

void PageWait(MsgWinRec* w) {
  if (TxtPageWaitHides(w)) return;
  if (EngineModeWord & MODE_TEXT_AT_ONCE) return EndPage(w);
  if (!w->pageWait) {
    // An advance key held as the wait starts must be seen let go first.
    w->waitHeld = AdvanceHeld() ? 1 : 0;
    w->pageWait = 1;
    TxtPlaceWaitCursor(w, static_cast<int32_t>((PageOpenFlags() >> 8) & 0xF));
  }
  if (EngineModeWord & MODE_AUTO_IN_FORCE) {
    if (AutoStopHeld()) {
      EngineModeWord &= ~static_cast<uint32_t>(MODE_AUTO | MODE_AUTO_IN_FORCE);
      return Again();
    }
    PageAutoTimer += kFrameMs;
    if (PageAutoTimer >= ReadSettings.autoWait[PageReadState ? 1 : 0] && !VoiceBusy(-1)) return EndPage(w);
    return Again();
  }
  const bool held = AdvanceHeld();
  if (w->waitHeld) {
    if (!held) w->waitHeld = 0;
    return Again();
  }
  if (held) return EndPage(w);
  Again();
}

}  // namespace

int32_t ReplayColourTable() { return TxtIsReplayTarget() ? kColourReplayTarget : kColourReplayOther; }

// IPageStart page id, flags (the flags operand is the page index's).
void cmdIPageStart(VMargs* a) {
  const int32_t page = CmdInt(a, 0);
  CmdInt(a, 0);
  const uint32_t indexed = PageFlags(page);
  PageTextWordsReset((indexed & PAGE_CONTINUES) != 0);
  if (VMreplayGuard()) return;
  PageInstrOffset = ScrSlotCodeOffset(VM.curSlot, VM.instrStart);
  const uint32_t context = static_cast<uint32_t>(PageContextNow()) & 0xF;
  OpenPageKey = static_cast<int32_t>((context << 28) | (static_cast<uint32_t>(page) & PAGE_KEY_ID_MASK));
  const uint32_t flags = indexed | PageModeFlags;
  if (!(flags & PAGE_NO_HISTORY)) {
    const uint32_t fileKey = HistScriptKey();
    if (fileKey) HistEnter(static_cast<uint32_t>(OpenPageKey), fileKey);
  }
  StateCapture(static_cast<int32_t>(flags));
  int32_t& guard = SnapshotRing.guard;
  if (guard == -1) guard = 1;
  else if (!(indexed & PAGE_CONTINUES)) guard = 0;
  ModeStopRequests();
  PrevPageReadState = PageReadState;
  PageReadState = PageReadTest(page);
  if ((EngineModeWord & MODE_SKIP_KIND_B) && !PageReadState && PrevPageReadState) StopSkip();
  if ((EngineModeWord & MODE_SKIP_KIND_A) && !PageReadState) StopSkip();
  PageAutoTimer = 0;
  if (HookWanted(indexed)) RunPageHook();
}

// IPageEnd window cell, wait (1): ends the page, waiting for the player
// unless wait is 0; in a replay the replayed page ends instead.
void cmdIPageEnd(VMargs* a) {
  int32_t cell = CmdInt(a, 0);
  const int32_t wait = CmdInt(a, 1);
  const bool replay = VMreplayGuard() != 0;
  if (replay) cell = ReplayState.window;
  const int index = WindowOf(cell);
  MsgWinRec* w = &MsgWin[index];
  const int f = TxtDrawScale(CObjGet(w->id));
  if (replay) return ReplayPageEnd(w, f);
  if (!w->pageWait) PageEndOnce(w, index, f);
  if (wait == 0) {
    w->pageWait = 0;
    w->waitHeld = 0;
    OpenPageKey = -1;
    return;
  }
  PageWait(w);
}

// IMsgDisp page id, window cell, target (-1), flags (-1): replays a page of
// the history into the window.
void cmdIMsgDisp(VMargs* a) {
  const int32_t page = CmdInt(a, 0);
  const int32_t cell = CmdInt(a, 0);
  const int32_t target = CmdInt(a, -1);
  int32_t flags = CmdInt(a, -1);
  const int stack = FlowStack();
  if (CallDepth[stack] >= CALL_DEPTH) {
    PushReturnFrame();
    return;
  }
  // A page that cannot be found replays nothing and leaves no frame behind.
  const char* name = PageIdValid(page) ? IFileName(PageIndex.fileKey[page]) : nullptr;
  const int32_t slot = name ? ScrLoad(-1, name) : 0;
  uint32_t indexed = 0;
  const int32_t offset = slot ? PageLookup(slot, page, &indexed) : -1;
  if (offset < 0) {
    Debug("IMsgDisp: the page's script or its page start was not found");
    return;
  }
  if (PushReturnFrame() < 0) return;
  FlowJumpTo(slot, ScrSlotCodeAt(slot, static_cast<uint32_t>(offset)));
  if (flags == -1) flags = static_cast<int32_t>(indexed);
  ReplayState.kind = (flags >> 12) & 0xF;
  PageReplayKindSet(ReplayState.kind);
  EngineModeWord |= MODE_REPLAY;
  ReplayTask = VM.curTaskIndex;
  ReplayState.window = cell;
  ReplayState.target = target;
  HistoryList.replayOffset = 0;
  ColourTableInUse = ReplayColourTable();
  MsgKeyEnable &= ~kReplayKeys;
}
