// A readable listing of compiled code, for the compiler tool and its tests.
#include <cstdio>

#include "script/cmdtable.h"
#include "script/compile_core.h"

// Walks the cells once in code order. With byStatement nonzero, labels and byte offsets are shown
// and each statement gets its own line; with zero, everything goes on one line separated by spaces
// and labels are left out.
std::string ScrListCells(const TRXsections& s, int byStatement) {
  std::string out;
  size_t label = 0;
  bool lineStart = true;
  for (size_t i = 0; i < s.code.size(); ++i) {
    const uint32_t at = static_cast<uint32_t>(i * sizeof(ScrCode));
    if (byStatement) {
      // The label cursor only moves forward, which relies on labels being sorted by target; the
      // compiler appends them in code order. Using <= lets several labels at one offset each get a
      // line.
      for (; label < s.labels.size() && s.labels[label].target <= at; ++label) {
        if (s.labels[label].name < s.pool.size()) out.append(":").append(s.pool.c_str() + s.labels[label].name);
        out += '\n';
      }
    }
    if (!lineStart || (!byStatement && i > 0)) out += ' ';
    if (byStatement && lineStart) {
      char pos[16];
      std::snprintf(pos, sizeof pos, "%6u  ", at);
      out += pos;
    }
    lineStart = false;
    const ScrCode& c = s.code[i];
    char buf[64];
    switch (c.opcode) {
      case OP_INT: std::snprintf(buf, sizeof buf, "INT:%d", static_cast<int32_t>(c.value)); break;
      case OP_FLOAT: std::snprintf(buf, sizeof buf, "FLOAT:%08x", c.value); break;
      case OP_GVAR: std::snprintf(buf, sizeof buf, "GVAR:%u", c.value); break;
      case OP_GVARF: std::snprintf(buf, sizeof buf, "GVARF:%u", c.value); break;
      case OP_LVAR: std::snprintf(buf, sizeof buf, "LVAR:%u", c.value); break;
      case OP_LVARF: std::snprintf(buf, sizeof buf, "LVARF:%u", c.value); break;
      case OP_STR:
        out += "STR:";
        out += c.value < s.pool.size() ? s.pool.c_str() + c.value : "?";
        // Pool text can be longer than buf, so it goes straight to out; continue then skips the
        // shared append, as buf holds nothing for this cell.
        continue;
      default:
        if (c.opcode & OP_OPERAND) {
          std::snprintf(buf, sizeof buf, "OP%04x:%u", c.opcode, c.value);
        } else if (c.opcode < SCR_ROW_COUNT) {
          std::snprintf(buf, sizeof buf, "%s/%u", ScrCmdTable[c.opcode].name, c.argCount);
          // A statement ends with ";", or with "}" when no ";" follows.
          if (byStatement && (c.opcode == specialRow[SPC_STMTEND] ||
                              (c.opcode == specialRow[SPC_BLOCKCLOSE] &&
                               (i + 1 == s.code.size() || s.code[i + 1].opcode != specialRow[SPC_STMTEND])))) {
            // For "}" followed by ";" the break waits for the ";", so the pair stays on one line.
            lineStart = true;
          }
        } else {
          std::snprintf(buf, sizeof buf, "ROW%u/%u", c.opcode, c.argCount);
        }
    }
    out += buf;
    if (lineStart) out += '\n';
  }
  if (byStatement) {
    if (!lineStart) out += '\n';
    // Labels that point at the end of the code have no cell to stand before, so they are written
    // here.
    for (; label < s.labels.size(); ++label) {
      if (s.labels[label].name < s.pool.size()) out.append(":").append(s.pool.c_str() + s.labels[label].name);
      out += '\n';
    }
  }
  return out;
}
