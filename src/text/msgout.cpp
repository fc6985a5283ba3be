// Message blocks and typewriter output: "{" selects the task's window,
// MsgOut types its run one unit per pace step, "}" lets the window go; the
// speed escapes \TextWait(, \w and \r, and the colour escapes \FontCol( and
// \Col(.
#include <cstring>
#include <vector>

#include "adv/history.h"
#include "common/sjis.h"
#include "input/input.h"
#include "input/modeword.h"
#include "input/msgkeys.h"
#include "script/args.h"
#include "script/cobj.h"
#include "script/interp.h"
#include "script/trx.h"
#include "script/vm.h"
#include "sim/stand.h"
#include "text/msgout.h"
#include "text/msgwin.h"
#include "text/text.h"
#include "text/txtout.h"

namespace {

constexpr int32_t kFrameMs = 16;
constexpr uint32_t kAgainNow = 0x200, kAgainNextStep = 0x201;

// The pace accumulator: the window cell's wait counter.
int32_t* Accumulator(const MsgWinRec* w) {
  static int32_t none = 0;
  CObj* cell = CObjGet(w->id);
  return cell ? &cell->waitCounter : &none;
}

bool TextKind(uint16_t kind) {
  return kind == OP_STR || kind == OP_INT || kind == OP_FLOAT || kind == OP_GVAR || kind == OP_GVARF ||
         kind == OP_LVAR || kind == OP_LVARF;
}

// The end of the unit at p: a pair for "#", "\" and a lead byte unless the
// terminator follows.
const char* NextUnit(const char* p) {
  if (!*p) return p;
  const bool pair = *p == '#' || *p == '\\' || SjisIsLead(*p);
  return p + (pair && p[1] ? 2 : 1);
}

}  // namespace

void cmdBlockOpen(VMargs* a) {
  int32_t id = 0;
  VMgetInt(a, &id);
  // A replayed page's text goes into the replay window.
  if (!VMreplayGuard()) MsgPrologueRequests();
  else id = ReplayState.window;
  int index = 0;
  for (int i = 0; i < MSGWIN_COUNT; ++i)
    if (MsgWin[i].id == id) {
      index = i;
      break;
    }
  if (VM.curTask) VM.curTask->msgWindow = index;
  MsgWinRec* w = &MsgWin[index];
  CurrentMsgWin = w;
  CurrentMsgWinCell = w->id;
  w->charWait = ReadSettings.textWait[PageReadState ? 1 : 0];
  w->waitHeld = 0;
  w->showAll = 0;
}

void cmdBlockClose(VMargs*) {
  MsgTextPrologue();
  CurrentMsgWin = nullptr;
  CurrentMsgWinCell = 0;
}

void cmdMsgOut(VMargs* a) {
  CObj* task = VM.curTask;
  if (!task) return;
  // Prologue part 1: the task's window.
  int32_t index = task->msgWindow;
  if (index < 0 || index >= MSGWIN_COUNT) index = 0;
  MsgWinRec* w = CurrentMsgWin = &MsgWin[index];
  CurrentMsgWinCell = w->id;

  // The run is read again from its operand on every call; msgText keeps the
  // position reached as 1 + its byte offset.
  ScrCode cell{};
  VMargs peek = *a;
  VMgetCell(&peek, &cell);
  if (a->next >= a->count || !TextKind(cell.opcode)) {
    task->msgText = 0;
    return;
  }
  std::vector<char> run(static_cast<size_t>(VM_GLOBALS) * 4 + 1, 0);
  VMgetStr(a, run.data(), run.size());
  const size_t length = std::strlen(run.data());
  size_t pos = task->msgText ? task->msgText - 1 : 0;
  if (pos > length) pos = length;

  const bool replay = VMreplayGuard() != 0;
  if (!replay) MsgPrologueRequests();
  const bool atOnce = MsgTextAtOnce(w) != 0;
  int32_t* acc = Accumulator(w);
  if (!atOnce && w->charWait > *acc) {
    *acc += kFrameMs;
    task->msgText = static_cast<uint32_t>(pos + 1);
    VM.resultFlags |= kAgainNextStep;
    return;
  }
  const char* start = run.data() + pos;
  const char* end = atOnce ? run.data() + length : NextUnit(start);
  const std::string piece(start, end);
  TxtOutA(piece.c_str());
  if (w->charWait <= 0) *acc = 0;
  else if (w->charWait <= *acc) *acc -= w->charWait;
  if (CObj* c = CObjGet(w->id)) c->changed = 1;
  if (!atOnce && *end) {
    task->msgText = static_cast<uint32_t>(end - run.data() + 1);
    VM.resultFlags |= kAgainNow;
    return;
  }
  task->msgText = 0;
  if (atOnce) StandTextDone();
}

int MsgTextAtOnce(const MsgWinRec* w) {
  return w->charWait <= 0 ||
         ((MsgKeyEnable & MSGKEY_SHOW_AT_ONCE) && (ActionState.slowRepeat & MsgKeyMasks.kShow)) ||
         w->showAll != 0 || (EngineModeWord & MODE_TEXT_AT_ONCE) || VMreplayGuard();
}

void escTextWait(VMargs* a) {
  int32_t n = 0;
  VMgetInt(a, &n);
  MsgTextPrologue();
  MsgWinRec* w = CurrentMsgWin;
  w->charWait = n >= 0 ? n : ReadSettings.textWait[PageReadState ? 1 : 0];
  *Accumulator(w) = 0;
}

void escShowAll(VMargs*) {
  MsgTextPrologue();
  CurrentMsgWin->showAll = 1;
}

void escShowTyped(VMargs*) {
  MsgTextPrologue();
  CurrentMsgWin->showAll = 0;
}

void escFontCol(VMargs* a) {
  int32_t n = -1, c[7] = {};
  VMgetInt(a, &n);
  for (int32_t& v : c) VMgetInt(a, &v);
  MsgTextPrologue();
  if (n < 0 || n > 255) return;
  for (int k = 0; k < 7; ++k) ColourTables[k][n] = static_cast<uint32_t>(c[k]);
}

void escCol(VMargs* a) {
  MsgTextPrologue();
  MsgWinRec* w = CurrentMsgWin;
  int32_t colour = w->curText.textColour, ruby = w->curRuby.textColour;
  VMgetInt(VMgetInt(a, &colour), &ruby);
  w->curText.textColour = colour >= 0 ? colour : w->defText.textColour;
  w->curRuby.textColour = ruby >= 0 ? ruby : w->defRuby.textColour;
}
