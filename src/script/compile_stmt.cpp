// The statement compiler: the line loop and the walk of each line through
// the compiler contexts, with string literals, numbers, labels and message
// text.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "common/cnum.h"
#include "common/sjis.h"
#include "script/cmdtable.h"
#include "script/compile_state.h"
#include "script/vm.h"

namespace {

constexpr uint32_t kSkipAll = SKIP_SPACE | SKIP_TAB | SKIP_BREAK | SKIP_COMMENT;
// Leaves out SKIP_SPACE: once a run has started, spaces belong to the text, whereas StepText drops
// those in front of it.
constexpr uint32_t kSkipInRun = SKIP_TAB | SKIP_BREAK | SKIP_COMMENT;
constexpr uint32_t kTextStates = CTX_TEXT | CTX_TEXTRUN | CTX_ESC_AFTER | CTX_ESC_OPERAND;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

uint32_t PoolPos() { return static_cast<uint32_t>(gScr.out.pool.size()); }

// Copies the character at p as it stands (a double-byte character whole):
// what a '\' that starts no escape keeps.
const char* CopyPlainChar(const char* p) {
  // The p[1] test keeps a lead byte at the end of the line from taking the terminator along, which
  // would send the walk past the buffer.
  const size_t n = (SjisIsLead(*p) && p[1]) ? 2 : 1;
  gScr.out.pool.append(p, n);
  return p + n;
}

// Copies one character of message text at p into the pool; a double-byte
// character goes whole, and '#' takes the character after it along.
// Returns the position after what was copied.
const char* CopyTextChar(const char* p) {
  if (*p == '#') {
    // Taking the next character along hides it from StepTextRun: in "#}" both characters reach the
    // pool and the message stays open.
    gScr.out.pool += *p++;
    if (!*p) return p;
  }
  return CopyPlainChar(p);
}

// The cell holds only a pool offset, so callers pass PoolPos() before they append the text.
void PushString(uint32_t at) {
  const ScrCode t{CELL_POOL, 0, OP_STR, at};
  ScrPushToken(&t);
}

// Two operands in a row imply a comma: in "1 2" the state after 1 is CTX_AFTER, so a comma row is
// pushed before 2. After an operator or a command that awaits an operand, nothing is added.
void ImplicitComma() {
  if (gScr.state & (CTX_AFTER | CTX_ESC_AFTER)) ScrParse(specialRow[SPC_COMMA], nullptr);
}

const char* StringLiteral(const char* p) {
  PushString(PoolPos());
  std::string& pool = gScr.out.pool;
  ++p;
  while (*p && *p != '"') {
    // Double-byte characters are tested first because a Shift_JIS trail byte can equal '\\' and
    // would otherwise be read as an escape.
    if (SjisIsLead(*p) && p[1]) {
      pool.append(p, 2);
      p += 2;
    } else if (*p == '\\') {
      ++p;
      if (!*p) break;
      // Only \n is translated; otherwise the backslash is dropped and the character kept, so \"
      // gives a quote that does not end the literal.
      if (*p == 'n') {
        pool += '\n';
        ++p;
      } else if (SjisIsLead(*p) && p[1]) {
        pool.append(p, 2);
        p += 2;
      } else {
        pool += *p++;
      }
    } else {
      pool += *p++;
    }
  }
  pool += '\0';
  if (*p == '"') return p + 1;
  ScrWarn("String not closed: it ends with the line");
  return p;
}

// A number in automatic base (0x hexadecimal, a leading 0 octal, else
// decimal); values above the signed range that fit 32 bits are taken as
// unsigned.
const char* Number(const char* p) {
  const char* end = p;
  const uint64_t v = CNUMmagnitude(p, &end);
  p = end;
  // 4294967295 passes and is stored as -1; 4294967296 is an error.
  if (v > 0xFFFFFFFFull) {
    ScrError("Number too large: it does not fit 32 bits", true);
    return p;
  }
  ScrPushInt(static_cast<int32_t>(static_cast<uint32_t>(v)));
  return p;
}

void Label(const char* p) {
  const char* name = p + 1;
  const size_t n = ScrIdentLen(name);
  if (n == 0) {
    ScrError("A label needs a name after ':'", true);
    return;
  }
  if (n > kScrMaxLabel) {
    char msg[96];
    std::snprintf(msg, sizeof msg, "Label too long: %zu bytes, at most %zu", n, kScrMaxLabel);
    ScrError(msg);
    return;
  }
  // A repeated name only warns and is still recorded; the set serves this test and the reference
  // check in Finish.
  if (!gScr.labelNames.emplace(name, n).second) ScrWarn("Label defined twice: the later one is the one found");
  // Both positions are taken before anything is appended: the name starts at the present pool end,
  // and the target is the cell written next.
  gScr.out.labels.push_back(ScrLabelRec{0, PoolPos(), 0, ScrCodePos()});
  gScr.out.pool.append(name, n);
  gScr.out.pool += '\0';
}

// Opens a text output whose string grows in the pool as characters are copied. Until EndRun,
// nothing else may append to the pool. A line end does not close the run, so text on the following
// line continues the same string.
void StartRun() {
  ScrParse(specialRow[SPC_MSGOUT], nullptr);
  PushString(PoolPos());
  gScr.state = CTX_TEXTRUN;
}

// Terminates the pool string and closes the row StartRun opened. It has to come before an escape
// is parsed, or the escape's own strings would land inside the run.
void EndRun() {
  gScr.out.pool += '\0';
  ScrPushRow(specialRow[SPC_CLOSEPAREN]);
}

// Picks the context after an escape. With no operand to come, a row already closed by ScrParse
// returns to text, while the others still wait for their ")" or ";".
void EscapeState(int row) {
  const ScrCmdDef& d = ScrCmdTable[row];
  if (d.flags & CMD_NOARGLIST) {
    gScr.state = d.maxRight > 0 ? CTX_ESC_OPERAND : CTX_TEXT;
  } else {
    gScr.state = d.maxRight > 0 ? CTX_ESC_OPERAND : CTX_ESC_AFTER;
  }
}

// One step of the walk in each context; null ends the line.
const char* StepStatement(const char* p) {
  p = ScrSkipBlanks(p, kSkipAll);
  const char c = *p;
  if (!c) return nullptr;
  if (c == ':') {
    Label(p);
    return nullptr;
  }
  if (c == '{') {
    ScrParse(specialRow[SPC_BLOCKOPEN], nullptr);
    // Marks that the operand directly behind "{" is being read; WalkLine ends it at the first
    // blank or line end.
    gScr.inText = 1;
    gScr.textLine = ScrLineOf(gScr.lineContent);
    gScr.state = CTX_OPERAND;
    return p + 1;
  }
  if (IsDigit(c) || c == '"') {
    ScrError("Script Compile Error:Invalid char.", true);
    return nullptr;
  }
  int row = 0;
  if (!ScrFindCommand(&row, CTX_STATEMENT, p)) {
    ScrError("Script Compile Error:Undefined command.", true);
    return nullptr;
  }
  p = ScrParse(row, p);
  // A row that takes something on its right needs an operand next; otherwise an operand that
  // follows gets an implicit comma.
  gScr.state = ScrCmdTable[row].maxRight > 0 ? CTX_OPERAND : CTX_AFTER;
  return p;
}

// Operands of statements (after = false/true picks the implicit comma) and
// of text escapes.
const char* StepOperand(const char* p, bool escape) {
  p = ScrSkipBlanks(p, kSkipAll);
  const char c = *p;
  const uint32_t after = escape ? CTX_ESC_AFTER : CTX_AFTER;
  if (!c) {
    if (escape) {
      gScr.state = CTX_TEXT;
    } else {
      // The line end closes a statement, so the source needs no ";" of its own.
      ScrPushRow(specialRow[SPC_STMTEND]);
      gScr.state = CTX_STATEMENT;
    }
    return nullptr;
  }
  if (c == ':' || c == '{') {
    ScrError("Script Compile Error:Invalid char.", true);
    return nullptr;
  }
  if (escape && (c == ')' || c == ';')) {
    // While an operand is still due, a closing character is an error; it is accepted only in
    // CTX_ESC_AFTER.
    if (gScr.state != CTX_ESC_AFTER) {
      ScrError("Script Compile Error:Invalid char.", true);
      return nullptr;
    }
    ScrPushRow(specialRow[SPC_CLOSEPAREN]);
    gScr.state = CTX_TEXT;
    return p + 1;
  }
  if (c == '"') {
    ImplicitComma();
    p = StringLiteral(p);
    gScr.state = after;
    return p;
  }
  if (IsDigit(c)) {
    ImplicitComma();
    p = Number(p);
    gScr.state = after;
    return p;
  }
  int32_t value = 0;
  // Symbols are looked up before commands, so a symbol wins over a command of the same spelling,
  // and its value is compiled in as a plain integer.
  if (ScrIdentLen(p) > 0 && ScrFindSymbol(&value, gScr.slot, p)) {
    ImplicitComma();
    ScrPushInt(value);
    gScr.state = after;
    return p + ScrIdentLen(p);
  }
  int row = 0;
  // The current state is passed along, so the lookup can tell a place that needs an operand from
  // one behind an operand.
  if (!ScrFindCommand(&row, gScr.state, p)) {
    ScrError("Script Compile Error:Undefined command or macro.", true);
    return nullptr;
  }
  p = ScrParse(row, p);
  if (row == specialRow[SPC_BLOCKCLOSE]) {
    // A message closed inside an escape's arguments: statements follow.
    gScr.state = CTX_STATEMENT;
  } else if (escape) {
    gScr.state = ScrCmdTable[row].maxRight > 0 ? CTX_ESC_OPERAND : CTX_ESC_AFTER;
  } else {
    gScr.state = ScrCmdTable[row].maxRight > 0 ? CTX_OPERAND : CTX_AFTER;
  }
  return p;
}

const char* StepText(const char* p) {
  p = ScrSkipBlanks(p, kSkipAll);
  const char c = *p;
  if (!c) return nullptr;
  if (c == '\\') {
    int row = 0;
    if (ScrFindCommand(&row, CTX_TEXT, p)) {
      p = ScrParse(row, p);
      EscapeState(row);
      return p;
    }
    if (!p[1]) return nullptr;
    // A backslash that starts no known escape is dropped and the character behind it opens a run
    // as plain text, even if it is '}'.
    StartRun();
    return CopyPlainChar(p + 1);
  }
  if (c == '}') {
    // No ";" is pushed here, unlike in StepTextRun; the listing therefore also accepts a bare "}"
    // as the end of a statement.
    ScrPushRow(specialRow[SPC_BLOCKCLOSE]);
    gScr.state = CTX_STATEMENT;
    return p + 1;
  }
  StartRun();
  return CopyTextChar(p);
}

const char* StepTextRun(const char* p) {
  p = ScrSkipBlanks(p, kSkipInRun);
  const char c = *p;
  if (!c) return nullptr;
  if (c == '\\') {
    int row = 0;
    if (ScrFindCommand(&row, CTX_TEXTRUN, p)) {
      EndRun();
      p = ScrParse(row, p);
      EscapeState(row);
      return p;
    }
    if (!p[1]) return nullptr;
    return CopyPlainChar(p + 1);
  }
  if (c == '}') {
    EndRun();
    ScrPushRow(specialRow[SPC_BLOCKCLOSE]);
    ScrPushRow(specialRow[SPC_STMTEND]);
    gScr.state = CTX_STATEMENT;
    return p + 1;
  }
  return CopyTextChar(p);
}

// Drops the half-built expression so that compiling can go on with the next line. Errors inside
// message text stay in the message, which keeps its remaining lines from being read as statements.
void Recover() {
  ScrClearStacks();
  gScr.state = (gScr.state & kTextStates) ? CTX_TEXT : CTX_STATEMENT;
  if (gScr.state == CTX_STATEMENT) gScr.inText = 0;
  gScr.failed = 0;
}

void WalkLine() {
  const char* p = gScr.line;
  for (;;) {
    // Tested before each step, since StepOperand would skip the blank. In "{1 Hello" the 1 is the
    // operand, the space closes it, and Hello is message text.
    if (gScr.inText && (*p == '\0' || *p == '\r' || *p == '\n' || *p == '\t' || *p == ' ')) {
      ScrParse(specialRow[SPC_CLOSEPAREN], nullptr);
      gScr.inText = 0;
      // A message whose window operand is wrong never opens: statements follow.
      gScr.state = gScr.failed ? CTX_STATEMENT : CTX_TEXT;
      if (gScr.failed) {
        Recover();
        return;
      }
    }
    switch (gScr.state) {
      case CTX_STATEMENT:
        p = StepStatement(p);
        break;
      case CTX_AFTER:
      case CTX_OPERAND:
        p = StepOperand(p, false);
        break;
      case CTX_TEXT:
        p = StepText(p);
        break;
      case CTX_TEXTRUN:
        p = StepTextRun(p);
        break;
      default:
        p = StepOperand(p, true);
        break;
    }
    // Tested before p, because a failed step may return either null or a position; both give up
    // the rest of the line.
    if (gScr.failed) {
      Recover();
      return;
    }
    if (!p) return;
  }
}

void Finish() {
  if (gScr.state & kTextStates) {
    // A run still open at the end has no terminator yet, so its string is ended here.
    if (gScr.state == CTX_TEXTRUN) gScr.out.pool += '\0';
    ScrErrorAt(gScr.textLine, "Message text not closed: '}' is missing");
  }
  for (const ScrOpenBlock& b : gScr.blocks) {
    ScrErrorAt(b.line, b.kind == BLK_IF2 ? "If2 without EndIf" : "Switch without EndSwitch");
  }
  const std::string& pool = gScr.out.pool;
  // References are checked only after the whole source has been read, so a jump may name a label
  // defined further down.
  for (const ScrLabelRef& r : gScr.labelRefs) {
    const char* want = pool.data() + r.name;
    const size_t n = ScrIdentLen(want);
    const bool found = gScr.labelNames.count(std::string(want, n)) != 0;
    if (!found) {
      std::string msg = "Label ";
      msg.append(want, n);
      msg += " not found.";
      ScrErrorAt(r.line, msg.c_str());
    }
  }
  // The checks above report lines already passed, hence the sort; being stable, it keeps messages
  // of one line in the order they were raised.
  std::stable_sort(gScr.diags.begin(), gScr.diags.end(),
                   [](const ScrDiag& a, const ScrDiag& b) { return a.line < b.line; });
  // Pads the pool with zeros to a multiple of 8: 13 bytes become 16, and 16 stay 16.
  gScr.out.pool.resize((gScr.out.pool.size() + 7) & ~static_cast<size_t>(7), '\0');
  ScrClearStacks();
}

}  // namespace

int ScrCompilerReset() {
  gScr.src.clear();
  gScr.src.shrink_to_fit();
  gScr.pos = nullptr;
  gScr.line[0] = '\0';
  gScr.kind = LINE_PLAIN;
  gScr.lineStart = gScr.lineContent = 0;
  gScr.state = CTX_STATEMENT;
  gScr.inText = 0;
  gScr.slot = 0;
  gScr.out = TRXsections{};
  gScr.depth = 0;
  gScr.opCount = 0;
  gScr.flushed = 0;
  gScr.diags.clear();
  gScr.errors = 0;
  gScr.failed = 0;
  gScr.countedPos = 0;
  gScr.countedLine = 1;
  gScr.textLine = 0;
  gScr.blocks.clear();
  gScr.labelRefs.clear();
  gScr.labelNames.clear();
  return 1;
}

int ScrCompile(int slot, const char* text, uint32_t size) {
  // Folding runs on the interpreter's operand stack; whatever a caller had on
  // it comes back when the compile is done.
  static ScrCode saved[VM_OPSTACK];
  const int32_t savedTop = VM.opTop;
  std::memcpy(saved, VM.opStack, sizeof saved);
  ScrCompilerReset();
  // The reset clears only gScr's counters; the operand stack lives in VM and is emptied here,
  // after its contents were saved.
  ScrClearStacks();
  if (text && size) gScr.src.assign(text, size);
  gScr.slot = slot;
  const size_t zero = gScr.src.find('\0');
  if (zero != std::string::npos) {
    ScrErrorAt(ScrLineOf(static_cast<uint32_t>(zero)), "The source holds a zero byte: the text after it is not read");
    // The error belongs to no step; left set, the flag would make the first step of the walk look
    // failed.
    gScr.failed = 0;
    gScr.src.resize(zero);
  }
  // Offsets are measured from this pointer, so src must not change while the loop runs.
  const char* base = gScr.src.c_str();
  gScr.pos = base;
  for (;;) {
    gScr.lineStart = static_cast<uint32_t>(gScr.pos - base);
    // Found before the line is read, so messages name the line where the content starts and not
    // blank or comment lines ahead of it.
    gScr.lineContent = static_cast<uint32_t>(ScrSkipBlanks(gScr.pos, kSkipAll) - base);
    int overflow = 0;
    gScr.pos = ScrReadLine(gScr.pos, gScr.line, sizeof gScr.line, &gScr.kind, &overflow);
    if (overflow) {
      char msg[96];
      std::snprintf(msg, sizeof msg, "Line too long: more than %zu bytes", kScrLineBufSize - 1);
      ScrError(msg);
      gScr.failed = 0;
      while (*gScr.pos && *gScr.pos != '\r' && *gScr.pos != '\n') ++gScr.pos;
      // The oversized line is dropped whole and the walk state stays as it was; the LINE_END test
      // is passed over, so another read follows.
      continue;
    }
    if (gScr.kind == LINE_INCLUDE) {
      ScrWarn("Script Compile Error:Invalid include exist.");
    } else if (gScr.kind == LINE_INCDEF || gScr.kind == LINE_DEFINE) {
      ScrWarn("Directive not supported: the line is skipped");
    } else {
      // Also runs for LINE_END, before the loop stops, so a last line without a line break is
      // still compiled.
      WalkLine();
    }
    if (gScr.kind == LINE_END) break;
  }
  Finish();
  std::memcpy(VM.opStack, saved, sizeof saved);
  VM.opTop = savedTop;
  // Returns 1 even when errors were recorded; callers have to ask ScrCompileErrors().
  return 1;
}

// The references lead into gScr, so the next reset or compile replaces what they show.
const TRXsections& ScrCompiled() { return gScr.out; }
const std::vector<ScrDiag>& ScrCompileDiags() { return gScr.diags; }
int ScrCompileErrors() { return gScr.errors; }
