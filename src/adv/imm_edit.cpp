// The field editor: the input method's result typed in at the cursor, the
// cursor keys, deletions and the end keys, and the redraw they ask for.
#include <algorithm>
#include <cstring>

#include "adv/imm.h"
#include "input/ime.h"
#include "input/input.h"
#include "shell/frame.h"
#include "script/vm.h"
#include "shell/probe.h"
#include "text/txtchar.h"

namespace {

constexpr uint32_t kBack = 1u << 0, kForward = 1u << 1, kUp = 1u << 2, kDown = 1u << 3;
constexpr uint32_t kDelete = 1u << 24, kBackspace = 1u << 25;
constexpr uint32_t kTab = 1u << 26, kEnter = 1u << 27, kEscape = 1u << 28;

int Unit() { return ImeWideMode ? 2 : 1; }

void AskRedraw() { ImeState.redraw = 1; }

// Room for the text: the field's maximum, never past the buffer.
int Room(const ImmFieldRec& f) {
  const int buffer = IMM_TEXT - Unit();
  const int32_t max = f.def[IMMD_MAX];
  return max < 0 ? 0 : max < buffer ? max : buffer;
}

// Inserts the result string's characters while the text stays within its
// room; the first that does not fit ends the insertion.
void TypeResult(ImmFieldRec* f) {
  ImePart& r = ImeComposition.result;
  static char chars[IME_BUFFER + 4];
  const int bytes = std::min(std::max(r.length, 0) * Unit(), IME_BUFFER);
  std::memset(chars, 0, sizeof chars);
  std::memcpy(chars, r.data, static_cast<size_t>(bytes));
  int len = IMMtextBytes(f->text);
  for (int at = 0; at < bytes;) {
    int n = 0;
    TXTcharAt(&n, nullptr, chars, at);
    if (n == 0 || len + n > Room(*f)) break;
    std::memmove(f->text + f->pos + n, f->text + f->pos, static_cast<size_t>(len - f->pos));
    std::memcpy(f->text + f->pos, chars + at, static_cast<size_t>(n));
    f->pos += n, len += n, at += n;
    f->text[len] = 0, f->text[len + 1] = 0;
  }
  r.length = 0;
  IMMmeasure(f);
  AskRedraw();
  ImeLatchClear = 1;
}

void Remove(ImmFieldRec* f, int at, int n) {
  const int len = IMMtextBytes(f->text);
  if (n <= 0 || at < 0 || at + n > len) return;
  std::memmove(f->text + at, f->text + at + n, static_cast<size_t>(len - at - n));
  std::memset(f->text + len - n, 0, static_cast<size_t>(n));
}

int Next(const ImmFieldRec& f, int pos) { return TXTcharAt(nullptr, nullptr, f.text, pos); }
int Previous(const ImmFieldRec& f, int pos) { return TXTcharBefore(nullptr, nullptr, f.text, pos); }

// A line up: back until the line changed and the column is not past the old one.
void Up(ImmFieldRec* f) {
  const int32_t col = f->column, line = f->line;
  while (f->pos > 0) {
    f->pos = Previous(*f, f->pos);
    IMMmeasure(f);
    if (f->line != line && f->column <= col) break;
  }
}

// A line down: forward until the line changed and the column is not before
// the old one, or the new line ends there (a shorter line is not skipped).
void Down(ImmFieldRec* f) {
  const int32_t col = f->column, line = f->line;
  for (;;) {
    const int next = Next(*f, f->pos);
    if (next == f->pos) break;
    ImmFieldRec probe = *f;
    probe.pos = next;
    IMMmeasure(&probe);
    if (f->line != line && probe.line != f->line) break;
    f->pos = next;
    IMMmeasure(f);
    if (f->line != line && f->column >= col) break;
  }
}

void Keys(ImmFieldRec* f) {
  const uint32_t r = ActionState.repeat;
  const int before = f->pos;
  if (r & kBack) f->pos = Previous(*f, f->pos);
  if (r & kForward) f->pos = Next(*f, f->pos);
  IMMmeasure(f);
  if (r & kUp) Up(f);
  if (r & kDown) Down(f);
  if (f->pos != before) AskRedraw();
  if (r & kDelete) {
    int n = 0;
    TXTcharAt(&n, nullptr, f->text, f->pos);
    Remove(f, f->pos, n);
    AskRedraw();
  }
  if (r & kBackspace) {
    int n = 0;
    TXTcharBefore(&n, nullptr, f->text, f->pos);
    Remove(f, f->pos - n, n);
    f->pos -= n;
    AskRedraw();
  }
  IMMmeasure(f);
}

int32_t EndKeys(uint32_t flags) {
  const uint32_t p = ActionState.pressed;
  int32_t result = 0;
  if ((p & kTab) && (flags & IMMF_TAB_ENDS)) result = 1, AskRedraw();
  if ((p & kEnter) && (flags & IMMF_ENTER_ENDS)) result = 0x10, AskRedraw();
  if ((p & kEscape) && (flags & IMMF_ESCAPE_ENDS)) result = 0x10000000, AskRedraw();
  return result;
}

bool Composing() {
  for (int s = 0; s < IMM_COMP_STRINGS; ++s)
    if (ImeComposition.segment[s].length > 0) return true;
  return false;
}

}  // namespace

int32_t IMMedit(uint32_t flags, int32_t xVar, int32_t yVar) {
  ImmFieldRec* f = &IMMField[ImmActiveField];
  int32_t result = 0;
  if (ImeComposition.result.length > 0) TypeResult(f);
  if (!Composing()) {
    if (ImeLatchClear) {
      KeyClearLatches(1, 1, 0, 0);
      ImeLatchClear = 0;
    } else if (IMEgetOpen() && !(flags & IMMF_NO_KEYS)) {
      Keys(f);
      result = EndKeys(flags);
    }
    if (f->column != f->drawnColumn || f->line != f->drawnLine) AskRedraw();
  } else {
    AskRedraw();
    ImeLatchClear = 1;
  }
  if (ImeState.redraw) IMMdrawAll();
  const int32_t pitch = f->def[IMMD_PITCH], lineH = f->def[IMMD_LINE_H];
  if (xVar >= 0) VMvarSet(xVar, pitch * f->column / 2);
  if (yVar >= 0) VMvarSet(yVar, lineH * f->line);
  return result;
}
