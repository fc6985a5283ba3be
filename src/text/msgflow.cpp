// Flow escapes: \n breaks the line, \e / \eh / \ea clear the window for the
// next message and reset pen and attributes, \vw moves the window with an
// object, \va and \v move the pen, \t and \tk wait a number of logic steps.
#include "text/msgflow.h"

#include <algorithm>

#include "gfx/surface.h"
#include "input/input.h"
#include "script/args.h"
#include "script/cobj.h"
#include "script/interp.h"
#include "script/vm.h"
#include "text/faceslot.h"
#include "text/msgwin.h"
#include "text/nameplate.h"
#include "text/text.h"
#include "text/txtout.h"

namespace {

// Apart from \vw, which works on objects, these handlers act on CurrentMsgWin, so MsgTextPrologue
// runs before it is read. The pen (cursorX, cursorY) and lineStartX are kept multiplied by the
// draw scale f, while origins, indents and the text-extent rectangles stay unscaled. EndMessage
// puts the window back to its defaults and collapses the extents to the pen; line breaks and pen
// moves then shift extents that are still a point. StepWait spans several logic steps by keeping
// its count in the current task and asking the interpreter to run the command again.
constexpr uint32_t kAgainNextStep = 0x201;
constexpr int kStepUnits = 16;

int Scale() { return TxtDrawScale(CObjGet(CurrentMsgWinCell)); }

// Empty means both sides coincide: {5,5,5,5} moves to the pen, but {5,5,9,5} already covers text
// and is kept.
void PointIfEmpty(int32_t* r, int32_t x, int32_t y) {
  if (r[0] == r[2] && r[1] == r[3]) r[0] = x, r[1] = y, r[2] = x, r[3] = y;
}

// Callers may pass inverted or zero-size strips, which arise when the plate touches or passes an
// edge of the area.
void Fill(int surf, int32_t l, int32_t t, int32_t r, int32_t b, uint32_t key) {
  if (l >= r || t >= b) return;
  const SurfRect rect{l, t, r, b};
  DXGLfillRect(surf, &rect, key);
}

// The clear of \e: the text area of the cell's source rectangle except the
// name plate of the speaking face slot, as four rectangles; or all.
void ClearWindow(MsgWinRec* w, int f, bool all) {
  CObj* cell = CObjGet(w->id);
  if (!cell) return;
  if (all) {
    DXGLfillRect(cell->source, nullptr, cell->colourKey);
  } else {
    const int32_t x0 = cell->srcX, y0 = cell->srcY;
    // At f = 2 the area is the full srcW by srcH, at f = 1 half of each: srcW 640 gives 320.
    const int32_t x1 = x0 + cell->srcW * f / 2, y1 = y0 + cell->srcH * f / 2;
    const int s = LastFace.character ? 1 : 0;
    // The plate lies where its names are drawn: offset by the source origin.
    const SurfRect p = MsgPlateRect(w, cell, s, f);
    const int32_t pl = p.left, pt = p.top, pr = p.right, pb = p.bottom;
    // Clamping to y1 handles a plate below the area: with y1 = 100 and a plate from 120 to 140
    // both become 100, so the first strip clears everything and the other three are empty.
    const int32_t top = std::min(pt, y1), bottom = std::min(pb, y1);
    Fill(cell->source, x0, y0, x1, top, cell->colourKey);
    Fill(cell->source, x0, top, std::min(pl, x1), bottom, cell->colourKey);
    Fill(cell->source, std::max(pr, x0), top, x1, bottom, cell->colourKey);
    Fill(cell->source, x0, std::max(pb, y0), x1, y1, cell->colourKey);
  }
  cell->changed = 1;
}

void EndMessage(bool all) {
  MsgTextPrologue();
  MsgWinRec* w = CurrentMsgWin;
  const int f = Scale();
  SmoothOffNow = SmoothOffSetting;
  // A replay clears the whole surface even for \e, so no name plate is spared there.
  ClearWindow(w, f, all || VMreplayGuard());
  w->lineStartColumn = 0;
  w->lineStartX = (w->originX + NameIndent.x + ReplayTextOffset.x) * f;
  w->column = 0;
  w->cursorX = w->lineStartX;
  w->line = 0;
  w->cursorY = (w->originY + NameIndent.y + ReplayTextOffset.y) * f;
  w->curText = w->defText;
  CurrentStyle = TextSizeSetting;
  // The style must be settled before the lines below, since the size and pitch rules take it as an
  // argument. The ruby fields follow the same order with rubyStyle.
  w->style = MsgStyleRule(w->defStyle);
  w->fontWidth = MsgSizeRule(w->defFontWidth, w->style, 0);
  w->fontHeight = MsgSizeRule(w->defFontHeight, w->style, 1);
  w->pitch = MsgPitchRule(w->defPitch, w->style);
  w->lineHeight = MsgSizeRule(w->defLineHeight, w->style, 1);
  w->curRuby = w->defRuby;
  w->rubyStyle = MsgStyleRule(w->defRubyStyle);
  w->rubyPitch = MsgPitchRule(w->defRubyPitch, w->rubyStyle);
  w->rubyLineHeight = MsgSizeRule(w->defRubyLineHeight, w->rubyStyle, 1);
  w->pageWait = 0;
  MsgNameLine(w, f, 1);
  // Read after MsgNameLine, so the extents start from the pen as that call leaves it.
  const int32_t x = w->cursorX / f, y = w->cursorY / f;
  for (TextRects* r : {&MsgTextRects, &PageTextRects}) *r = TextRects{x, y, x, y, x, y, x, y};
}

// Operands count from the text origin, not from the present pen. With originX 40, face offset 10,
// x 5, no indent or replay offset and f = 2, cursorX becomes (40 - 10 + 5) * 2 = 70. lineStartX is
// untouched, so the next \n returns to the old margin.
void MovePen(VMargs* a, bool face) {
  int32_t x = 0, y = 0;
  VMgetInt(VMgetInt(a, &x), &y);
  MsgTextPrologue();
  MsgWinRec* w = CurrentMsgWin;
  const int f = Scale();
  const int32_t fx = face ? FaceSlotWord(w, FACE_LINE_X, 0) : 0, fy = face ? FaceSlotWord(w, FACE_LINE_Y, 0) : 0;
  w->cursorX = (w->originX - fx + NameIndent.x + ReplayTextOffset.x + x) * f;
  w->cursorY = (w->originY - fy + NameIndent.y + ReplayTextOffset.y + y) * f;
  MsgExtentsRule(w, f);
}

void StepWait(VMargs* a, bool keys) {
  int32_t n = 0;
  VMgetInt(a, &n);
  MsgTextPrologue();
  CObj* task = VM.curTask;
  if (!task) return;
  int32_t& counter = task->waitCounter;
  // A positive counter means the wait is already running, so reruns ignore n. The extra unit pays
  // for the first call: n = 3 starts at 64, three calls leave 48, 32 and 16, and the fourth ends
  // the wait. The 64-bit sum keeps a large n from overflowing, and a negative n ends at once.
  if (counter <= 0) counter = static_cast<int32_t>(std::clamp<int64_t>(int64_t{kStepUnits} * n + kStepUnits, 0, INT32_MAX));
  int32_t step = kStepUnits;
  // Bit 0x20 takes 16 steps' worth per call and wins over 0x10, which takes 4.
  if (keys && (ActionState.current & 0x20)) step = 256;
  else if (keys && (ActionState.current & 0x10)) step = 64;
  counter -= step;
  if (counter > 0) {
    CurrentMsgWin->waitHeld = 1;
    VM.resultFlags |= kAgainNextStep;
    return;
  }
  // Drops any overshoot, for example 16 - 256 = -240, before the counter is used again.
  counter = 0;
}

}  // namespace

void MsgExtentsRule(const MsgWinRec* w, int f) {
  const int32_t x = w->cursorX / f, y = w->cursorY / f;
  for (TextRects* r : {&MsgTextRects, &PageTextRects}) {
    PointIfEmpty(&r->left, x, y);
    // The start rectangle is tested apart from the extents. Both calls rely on four consecutive
    // int32_t fields from the one named.
    PointIfEmpty(&r->startX, x, y);
  }
}

void escNewLine(VMargs*) {
  MsgTextPrologue();
  MsgWinRec* w = CurrentMsgWin;
  const int f = Scale();
  w->column = w->lineStartColumn;
  w->cursorX = w->lineStartX;
  w->line += 1;
  w->cursorY += w->lineHeight * f;
  MsgNameLine(w, f, 0);
  MsgExtentsRule(w, f);
}

void escEnd(VMargs*) { EndMessage(false); }
void escEndAll(VMargs*) { EndMessage(true); }

void escMoveWin(VMargs* a) {
  int32_t object = 0, x = 0, y = 0, order = 0;
  VMgetInt(VMgetInt(VMgetInt(VMgetInt(a, &object), &x), &y), &order);
  MsgTextPrologue();
  CObj* o = CObjGet(object);
  CObj* cell = CObjGet(CurrentMsgWinCell);
  if (!o) return;
  // The differences must be taken before the object is overwritten. If it goes from x 100 to 120,
  // a cell at 30 goes to 50.
  const int32_t dx = x - o->x, dy = y - o->y, dorder = order - o->order;
  o->x = x, o->y = y, o->order = order;
  // When the object is the cell itself it has already moved, and adding the difference would move
  // it twice.
  if (cell && cell != o) cell->x += dx, cell->y += dy, cell->order += dorder;
}

void escMoveFace(VMargs* a) { MovePen(a, true); }
void escMove(VMargs* a) { MovePen(a, false); }
void escStepWait(VMargs* a) { StepWait(a, false); }
void escStepWaitK(VMargs* a) { StepWait(a, true); }
