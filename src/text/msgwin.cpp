// Message-window records, the style and size rules, TSet and the
// text-handler prologue.
#include "text/msgwin.h"

#include <cstring>

#include "input/input.h"
#include "input/modeword.h"
#include "input/msgkeys.h"
#include "script/args.h"
#include "script/cobj.h"
#include "script/interp.h"
#include "script/vm.h"
#include "text/text.h"

MsgWinRec MsgWin[MSGWIN_COUNT];
MsgWinRec* CurrentMsgWin = nullptr;
int32_t CurrentMsgWinCell = 0;
TextOffset ReplayTextOffset = {};
TextOffset NameIndent = {};
LastFaceRec LastFace = {};

#define ROWS3(h, w) {h, w}, {h, w}, {h, w}
// Up to style 38 each three styles share one size, height first and width half of it: styles 12 to
// 14 are 16 high and 8 wide. A step of three in MsgStyleRule therefore changes the size and keeps
// the place within the group.
const int32_t StyleSizeTable[64][2] = {
    ROWS3(6, 3),   ROWS3(8, 4),   ROWS3(10, 5),  ROWS3(12, 6),  ROWS3(16, 8),  ROWS3(20, 10), ROWS3(24, 12),
    ROWS3(30, 15), ROWS3(40, 20), ROWS3(60, 30), ROWS3(80, 40), ROWS3(90, 45), ROWS3(120, 60),
    // Styles 39-63 have no row of their own: they repeat row 38.
    ROWS3(120, 60), ROWS3(120, 60), ROWS3(120, 60), ROWS3(120, 60), ROWS3(120, 60), ROWS3(120, 60),
    ROWS3(120, 60), ROWS3(120, 60), {120, 60}};
#undef ROWS3

int32_t MsgStyleRule(int32_t style) {
  int64_t s = style;
  // Integer division drops the fraction: with CurrentStyle 10, styles -1 and -2 give 10, -3 gives
  // 13 and -7 gives 16. The 64-bit sum keeps a large negative style from overflowing before the
  // clamp.
  if (s < 0) s = static_cast<int64_t>(CurrentStyle) - 3 * (s / 3);
  return static_cast<int32_t>(s < 0 ? 0 : s > 63 ? 63 : s);
}

int32_t MsgSizeRule(int32_t value, int32_t style, int height) {
  if (value >= 1) return value;
  const int32_t s = style < 0 ? 0 : style > 63 ? 63 : style;
  return StyleSizeTable[s][height ? 0 : 1];
}

int32_t MsgPitchRule(int32_t value, int32_t style) {
  return value >= 1 ? value : 2 * MsgSizeRule(0, style, 0);
}

int MsgWinRecSafe(const MsgWinRec* r) {
  const bool markEnds = std::memchr(r->rubyMark, 0, sizeof r->rubyMark) != nullptr;
  const bool styles = r->style >= 0 && r->style <= 63 && r->rubyStyle >= 0 && r->rubyStyle <= 63;
  return markEnds && styles;
}

void MsgPrologueRequests() {
  ModeStopRequests();
  ReplayTextOffset = {};
  NameIndent = {};
}

void MsgChooseWindow() {
  const CObj* task = VM.curTask;
  int32_t index = task ? task->msgWindow : 0;
  // Without a task, or with an index outside the table, record 0 serves, so CurrentMsgWin is never
  // null after this.
  if (index < 0 || index >= MSGWIN_COUNT) index = 0;
  CurrentMsgWin = &MsgWin[index];
  CurrentMsgWinCell = CurrentMsgWin->id;
}

void MsgTextPrologue() {
  MsgChooseWindow();
  if (!VMreplayGuard()) MsgPrologueRequests();
}

void cmdTSet(VMargs* a) {
  int32_t v[8] = {};
  for (int32_t& x : v) VMgetInt(a, &x);
  // The arguments are consumed even when the guard stops the command.
  if (VMreplayGuard()) return;
  const int32_t id = v[0];
  MsgWinRec* w = nullptr;
  for (MsgWinRec& r : MsgWin)
    if (r.id == id) {
      w = &r;
      break;
    }
  // An id that has no record yet takes the first free one; with all 32 in use the command changes
  // nothing.
  if (!w)
    for (MsgWinRec& r : MsgWin)
      if (r.id == 0) {
        w = &r;
        break;
      }
  if (!w) return;
  w->id = id;
  w->defStyle = v[1];
  w->tsetA = v[2], w->tsetB = v[3], w->tsetC = v[4];
  w->defText = TextAttr{v[5], -1, 0, -1, -1, 0, 0};
  w->winFlags = v[7];
  // The style must be settled first, since the sizes below may come from its row. The ruby fields
  // keep their values.
  w->style = MsgStyleRule(v[1]);
  w->fontWidth = MsgSizeRule(w->defFontWidth, w->style, 0);
  w->fontHeight = MsgSizeRule(w->defFontHeight, w->style, 1);
  w->pitch = MsgPitchRule(w->defPitch, w->style);
  w->lineHeight = MsgSizeRule(w->defLineHeight, w->style, 1);
  w->curText = w->defText;
}
