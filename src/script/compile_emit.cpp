// The operator-precedence builder: tokens in, postfix code cells out, with
// constant folding on the interpreter's operand stack.
#include <cstdio>
#include <cstring>

#include "common/debuglog.h"
#include "script/args.h"
#include "script/cmdtable.h"
#include "script/compile_state.h"
#include "script/vm.h"

// The builder's state spans this record and VM.opStack. Each open row in ops has in opBase the
// operand height at its push, and flushed is the height below which operands are already in
// out.code.
ScrCompilerState gScr;

namespace {

// A kind that stands for a value known only at run time: a variable or the
// result of a row written to the code.
bool IsRuntimeKind(uint16_t kind) { return (kind & 0x30) != 0; }

// Commands that name a label of their own script, and which of their
// operands do (-1: every operand from the given index on).
struct LabelUse {
  const char* name;
  int first;
  int all;
};
constexpr LabelUse kLabelUses[] = {
    {"Jump", 0, 0}, {"Call", 0, 0}, {"CallSub", 0, 0}, {"If", 1, 0}, {"Loop", 1, 0}, {"On", 1, 1},
};

// Returns an index into kLabelUses, or -1 for other rows. The names are looked up once, since the
// table is constant; only statement rows match, so a row of the same name in another context is
// not taken for the command.
int LabelUseOf(int row) {
  static int rows[sizeof kLabelUses / sizeof kLabelUses[0]];
  static bool ready = false;
  if (!ready) {
    for (size_t i = 0; i < sizeof kLabelUses / sizeof kLabelUses[0]; ++i) {
      rows[i] = -1;
      for (int r = 0; r < SCR_ROW_COUNT; ++r) {
        if ((ScrCmdTable[r].contexts & CTX_STATEMENT) && std::strcmp(ScrCmdTable[r].name, kLabelUses[i].name) == 0) {
          rows[i] = r;
          break;
        }
      }
    }
    ready = true;
  }
  for (size_t i = 0; i < sizeof kLabelUses / sizeof kLabelUses[0]; ++i) {
    if (rows[i] == row) return static_cast<int>(i);
  }
  return -1;
}

// Notes the constant label operands of a command about to be written.
void NoteLabelRefs(int row, int first, int count) {
  const int use = LabelUseOf(row);
  if (use < 0) return;
  const LabelUse& u = kLabelUses[use];
  for (int i = u.first; i < count && (u.all || i == u.first); ++i) {
    // Indices count from the command's first operand: If notes only operand 1, while On notes
    // operand 1 and all after it. Labels computed at run time are not strings here and are passed
    // over.
    const ScrCode& c = VM.opStack[first + i];
    if (c.opcode == OP_STR) gScr.labelRefs.push_back({c.value, ScrLineOf(gScr.lineContent)});
  }
}

bool NameEndsInParen(const ScrCmdDef& d) {
  const size_t n = std::strlen(d.name);
  return n > 0 && d.name[n - 1] == '(' && !(d.flags & CMD_NOARGLIST);
}

void WriteCell(const ScrCode& c) { gScr.out.code.push_back(c); }

// Takes the row on top of the operator stack off and folds or writes it.
// `by` is the row whose push caused the reduction.
int Reduce(int by) {
  const int32_t top = gScr.opCount - 1;
  const ScrCode t = gScr.ops[top];
  const int32_t base = gScr.opBase[top];
  const ScrCmdDef& d = ScrCmdTable[t.opcode];
  // Operands above the base are the right ones; a left operand lies just below it. For 5 - 3 the
  // minus is pushed at height 1, so after the 3 arrives n is 1, total is 2 and first is 0.
  const int32_t n = VM.opTop - base;
  if (n < d.minRight || n > d.maxRight) {
    char msg[160];
    if (d.minRight == d.maxRight) {
      std::snprintf(msg, sizeof msg, "Script Compile Error:Invalid right param num. (%s takes %d, given %d)", d.name,
                    d.minRight, n);
    } else if (d.maxRight == SCR_ANY_RIGHT) {
      std::snprintf(msg, sizeof msg, "Script Compile Error:Invalid right param num. (%s takes %d or more, given %d)",
                    d.name, d.minRight, n);
    } else {
      std::snprintf(msg, sizeof msg, "Script Compile Error:Invalid right param num. (%s takes %d to %d, given %d)",
                    d.name, d.minRight, d.maxRight, n);
    }
    ScrError(msg);
    return 0;
  }
  const int32_t total = n + d.leftCount;
  if (total > TRX_MAX_ARGS) {
    char msg[120];
    std::snprintf(msg, sizeof msg, "Too many operands: %s is given %d, at most %d fit one command", d.name, total,
                  TRX_MAX_ARGS);
    ScrError(msg);
    return 0;
  }
  // An opening bracket that only the statement's end closes.
  const int stmtEnd = specialRow[SPC_STMTEND];
  // A closing row reduces its own opening row, so reaching one here on behalf of the statement end
  // means that its bracket never came.
  if (by == stmtEnd && (t.opcode == specialRow[SPC_PAREN] || t.opcode == specialRow[SPC_BRACKET] || NameEndsInParen(d))) {
    char msg[96];
    std::snprintf(msg, sizeof msg, "Missing '%s' to close '%s'", t.opcode == specialRow[SPC_BRACKET] ? "]" : ")",
                  d.name);
    ScrError(msg);
    return 0;
  }
  const int32_t first = VM.opTop - total;
  // Folding needs a handler that really computes, and operands that are all still unwritten: cells
  // below flushed are already in the code and cannot be taken back.
  bool fold = !(d.flags & CMD_NOFOLD) && d.handler && d.handler != cmdPending && first >= gScr.flushed;
  for (int32_t i = first; fold && i < VM.opTop; ++i) {
    if (IsRuntimeKind(VM.opStack[i].opcode)) fold = false;
  }
  --gScr.opCount;
  if (fold) {
    // Only a constant index reaches this check; an index known at run time has already stopped the
    // fold.
    if ((t.opcode == specialRow[SPC_LOCALVAR] || t.opcode == specialRow[SPC_GLOBALVAR]) && total == 1 &&
        VM.opStack[first].opcode == OP_INT) {
      const int32_t index = static_cast<int32_t>(VM.opStack[first].value);
      const int32_t limit = t.opcode == specialRow[SPC_LOCALVAR] ? VM_LOCALS : VM_GLOBALS;
      if (index < 0 || index >= limit) {
        char msg[96];
        std::snprintf(msg, sizeof msg, "Variable %s%d is outside 0 to %d", d.name, index, limit - 1);
        ScrError(msg);
        return 0;
      }
    }
    // Nothing is written to the code here. Adding 2 and 3 leaves 5 on the operand stack, where the
    // enclosing row can fold it again.
    VMargs a = VMtakeArgs(total, t.opcode, t.value);
    d.handler(&a);
    return 1;
  }
  // Has to come before the results are pushed, because they overwrite the operand cells from first
  // upward.
  if (!(d.flags & CMD_NOEMIT)) NoteLabelRefs(t.opcode, first, total);
  // Writes the pending operands of outer rows too, to keep postfix order. With a variable x,
  // reducing the product in 1 + x * 2 writes 1, x, 2, * and sets flushed to 1; the sum then finds
  // only a result marker to skip and writes its own cell.
  for (int32_t i = gScr.flushed; i < VM.opTop; ++i) {
    if (VM.opStack[i].opcode != OP_RESULT) WriteCell(VM.opStack[i]);
  }
  VM.opTop = first;
  gScr.flushed = first;
  if (!(d.flags & CMD_NOEMIT)) {
    ScrCode c = t;
    // Counts the right operands only; the left one follows from the row's leftCount.
    c.argCount = static_cast<uint8_t>(n);
    WriteCell(c);
  }
  // The markers keep the operand counts of outer rows correct and, being a run-time kind, stop
  // those rows from folding.
  for (int32_t i = 0; i < d.resultCount && VM.opTop < VM_OPSTACK; ++i) {
    VM.opStack[VM.opTop++] = ScrCode{0, 0, OP_RESULT, static_cast<uint32_t>(i)};
  }
  return 1;
}

}  // namespace

int32_t ScrLineOf(uint32_t offset) {
  if (offset < gScr.countedPos) {
    gScr.countedPos = 0;
    gScr.countedLine = 1;
  }
  const char* s = gScr.src.data();
  const uint32_t end = offset < gScr.src.size() ? offset : static_cast<uint32_t>(gScr.src.size());
  for (uint32_t i = gScr.countedPos; i < end; ++i) {
    // A CR directly before an LF is not counted, so the pair makes one line break, while a lone CR
    // makes one by itself.
    if (s[i] == '\n' || (s[i] == '\r' && s[i + 1] != '\n')) ++gScr.countedLine;
  }
  gScr.countedPos = end;
  return gScr.countedLine;
}

static void Report(int32_t line, const char* text, bool withLine, int error) {
  std::string t = text;
  if (withLine) {
    t += " [";
    t += gScr.line;
    t += "]";
  }
  if (error) DebugLogNop(-1, LOG_SCRIPT, "%s\n", t.c_str());
  gScr.diags.push_back({line, error, std::move(t)});
  // Warnings are only added to the list; they leave the error count and the failed mark alone.
  if (error) {
    ++gScr.errors;
    gScr.failed = 1;
  }
}

void ScrError(const char* text, bool withLine) { Report(ScrLineOf(gScr.lineContent), text, withLine, 1); }
void ScrErrorAt(int32_t line, const char* text) { Report(line, text, false, 1); }
void ScrWarn(const char* text) { Report(ScrLineOf(gScr.lineContent), text, true, 0); }

ScrCode ScrRowToken(int row) { return ScrCode{CELL_SRC, 0, static_cast<uint16_t>(row), gScr.lineStart}; }

void ScrPushRow(int row) {
  const ScrCode t = ScrRowToken(row);
  ScrPushToken(&t);
}

void ScrPushInt(int32_t value) {
  const ScrCode t{0, 0, OP_INT, static_cast<uint32_t>(value)};
  ScrPushToken(&t);
}

void ScrClearStacks() {
  gScr.opCount = 0;
  VM.opTop = 0;
  // Must fall together with opTop: a flushed of 2 left over from one statement would keep the
  // first two operands of the next out of the code.
  gScr.flushed = 0;
}

int ScrPushToken(const ScrCode* token) {
  if (!token) return 0;
  if (token->opcode & OP_OPERAND) {
    if (VM.opTop >= VM_OPSTACK) {
      ScrError("Statement too long: more than 256 operands are pending", true);
      return 0;
    }
    VM.opStack[VM.opTop++] = *token;
    return 1;
  }
  const int row = token->opcode;
  const ScrCmdDef* r = ScrCmdRow(row);
  if (!r) return 0;
  const bool closing = r->precedence == PREC_CLOSE;
  // Without an open row the loop below would find nowhere to stop and would reduce the whole
  // stack.
  if (closing && (gScr.state & (CTX_AFTER | CTX_OPERAND))) {
    bool open = false;
    for (int32_t i = 0; i < gScr.opCount && !open; ++i) open = ScrCmdTable[gScr.ops[i].opcode].precedence == PREC_OPEN;
    if (!open) {
      ScrError("Unbalanced ')': nothing is open", true);
      return 0;
    }
  }
  while (gScr.opCount > 0) {
    const ScrCmdDef& t = ScrCmdTable[gScr.ops[gScr.opCount - 1].opcode];
    if (closing) {
      if (!Reduce(row)) return 0;
      // The opening row itself has just been reduced, which checks its operand count and folds or
      // writes it; rows outside the bracket stay open.
      if (t.precedence == PREC_OPEN) break;
      continue;
    }
    // An opening row starts a nested expression, so the rows before it must wait, although its low
    // sentinel would otherwise reduce them.
    if (r->precedence == PREC_OPEN) break;
    // Equal precedence reduces, which groups to the left: 8 - 3 - 2 gives 5 - 2. CMD_RIGHTASSOC
    // rows wait instead. PREC_SEP stops at an opening row, while PREC_END lies below the other
    // sentinels and empties the stack.
    if (t.precedence < r->precedence) break;
    if ((r->flags & CMD_RIGHTASSOC) && t.precedence == r->precedence) break;
    if (!Reduce(row)) return 0;
  }
  // Rows without this flag have done their work by causing the reductions and are not stacked
  // themselves.
  if (!(r->flags & CMD_PUSHED)) return 1;
  if (VM.opTop < r->leftCount) {
    ScrError("Script Compile Error:Invalid left param num.", true);
    return 0;
  }
  if (r->precedence == PREC_END) {
    const std::vector<ScrCode>& code = gScr.out.code;
    // No end cell is written at the start of the code or straight after another one, so empty
    // statements add nothing.
    if (!code.empty() && !(code.back().opcode == row && !(code.back().opcode & OP_OPERAND))) {
      ScrCode c = *token;
      c.argCount = 0;
      gScr.out.code.push_back(c);
    }
    ScrClearStacks();
    return 1;
  }
  if (gScr.opCount >= kScrOpStack) {
    ScrError("Statement nested too deep: more than 256 rows are open", true);
    return 0;
  }
  ScrCode c = *token;
  c.argCount = 0;
  gScr.ops[gScr.opCount] = c;
  gScr.opBase[gScr.opCount] = VM.opTop;
  ++gScr.opCount;
  return 1;
}
