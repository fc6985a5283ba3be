// Drawing the fields: the source surface cleared to the colour key, then
// the field's text and (in the active field) the composition strings laid
// out in lines of the field's width and printed line by line.
#include <algorithm>
#include <cstring>

#include "adv/imm.h"
#include "gfx/cmd_args.h"
#include "gfx/surface.h"
#include "input/ime.h"
#include "script/cobj.h"
#include "shell/probe.h"
#include "text/printf.h"
#include "text/text.h"
#include "text/txtchar.h"

namespace {

constexpr uint32_t kFieldKey = 0xFF00FF00u;

struct Pen {
  int32_t column, line;
};

void PrintLine(const ImmFieldRec& f, int32_t surface, const int32_t* st, const char* text, Pen start) {
  alignas(char16_t) static char escaped[2 * IMM_TEXT + 4];
  std::memset(escaped, 0, 4);
  TXTescapeText(escaped, sizeof escaped - 2, text);
  const int32_t* d = f.def;
  TxtPrintBox box{};
  box.target = surface;
  box.x = d[IMMD_PITCH] * start.column / 2;
  box.y = d[IMMD_LINE_H] * start.line;
  box.width = d[IMMD_CELL_PX] * d[IMMD_WIDTH];
  box.height = d[IMMD_HEIGHT];
  box.style = d[IMMD_STYLE];
  box.pitch = d[IMMD_PITCH];
  box.lineHeight = d[IMMD_LINE_H];
  box.smooth = SmoothOffNow == 0 ? 1 : 0;
  // Smoothed text is drawn at twice its size: only the copy through the
  // record brings it back to its own.
  box.viaObject = box.smooth;
  box.textColour = st[IMMS_TEXT];
  box.backColour = st[IMMS_BACK];
  if (st[IMMS_SHADOW2] >= 0) {
    box.shadowFirst = d[IMMD_SHADOW2], box.shadowLast = d[IMMD_SHADOW2 + 1], box.shadowColour = st[IMMS_SHADOW2];
  } else if (st[IMMS_SHADOW1] >= 0) {
    box.shadowFirst = d[IMMD_SHADOW1], box.shadowLast = d[IMMD_SHADOW1 + 1], box.shadowColour = st[IMMS_SHADOW1];
  } else {
    box.shadowFirst = box.shadowLast = box.shadowColour = -1;
  }
  if (ImeWideMode) TxtPrintfW(box, u"%s", reinterpret_cast<const char16_t*>(escaped));
  else TxtPrintfA(box, "%s", escaped);
}

// Lays out `bytes` bytes of text from the pen on, printing each line as it
// fills and the last when the text ends; the pen ends after the text.
void Layout(const ImmFieldRec& f, int32_t surface, const int32_t* st, const char* text, int bytes, Pen* pen) {
  alignas(char16_t) static char line[IMM_TEXT + 4];
  int used = 0;
  Pen start = *pen;
  const int32_t width = f.def[IMMD_WIDTH];
  for (int at = 0; at < bytes;) {
    int n = 0, cells = 0;
    TXTcharAt(&n, &cells, text, at);
    if (n == 0) break;
    if (pen->column + cells > width && used > 0) {
      std::memset(line + used, 0, 2);
      PrintLine(f, surface, st, line, start);
      used = 0;
      pen->column = 0, pen->line += 1;
      start = *pen;
    } else if (pen->column + cells > width) {
      pen->column = 0, pen->line += 1;
      start = *pen;
    }
    std::memcpy(line + used, text + at, static_cast<size_t>(n));
    used += n, at += n;
    pen->column += cells;
  }
  if (used > 0) {
    std::memset(line + used, 0, 2);
    PrintLine(f, surface, st, line, start);
  }
}

void Draw(ImmFieldRec* f, bool active) {
  CObj* o = CmdObj(f->def[IMMD_OBJECT]);
  if (!o || !DXGLsurf(o->source)) return;
  o->changed = 1;  // its pixels change
  const int32_t surface = o->source;
  DXGLfillRect(surface, nullptr, kFieldKey);
  Pen pen{0, 0};
  Layout(*f, surface, f->style[IMM_OWN_STYLE], f->text, IMMtextBytes(f->text), &pen);
  if (active) {
    static char seg[IME_BUFFER + 4];
    pen = {f->column, f->line};
    const int unit = ImeWideMode ? 2 : 1;
    for (int s = 0; s < IMM_COMP_STRINGS; ++s) {
      const ImePart& p = ImeComposition.segment[s];
      const int bytes = std::min(std::max(p.length, 0) * unit, IME_BUFFER);
      std::memcpy(seg, p.data, static_cast<size_t>(bytes));
      std::memset(seg + bytes, 0, 4);
      Layout(*f, surface, f->style[s], seg, bytes, &pen);
    }
  }
  f->drawnColumn = f->column;
  f->drawnLine = f->line;
}

}  // namespace

void IMMdrawAll() {
  for (int i = 0; i < IMM_FIELDS; ++i)
    if (IMMField[i].def[IMMD_OBJECT] > 0) Draw(&IMMField[i], i == ImmActiveField);
  ImeState.redraw = 0;
}
