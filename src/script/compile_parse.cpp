// The row parsers: the generic one and those of the block keywords, which
// also write block-table entries.
#include <cstring>

#include "script/cmdtable.h"
#include "script/compile_state.h"

namespace {

// An entry's index is its position in the vector. Callers therefore read BlockCount() for the
// operand before they call this, and set the depth they want recorded first.
void AddBlock(uint16_t kind, uint32_t target) {
  gScr.out.blocks.push_back(ScrBlockEntry{static_cast<int16_t>(gScr.depth), kind, target});
}

int32_t BlockCount() { return static_cast<int32_t>(gScr.out.blocks.size()); }

// Pushes a complete one-operand block statement: the row, its entry index,
// ")" and ";".
void PushClosedStatement(int row) {
  ScrPushRow(row);
  ScrPushInt(BlockCount());
  ScrPushRow(specialRow[SPC_CLOSEPAREN]);
  ScrPushRow(specialRow[SPC_STMTEND]);
}

// The pointer goes into the vector, so it holds only until the next push or pop of an open block.
ScrOpenBlock* Innermost() { return gScr.blocks.empty() ? nullptr : &gScr.blocks.back(); }

void BlockError(const char* what) { ScrError(what, true); }

// A null text means the row was not read from the source, so there is no position to advance and
// null comes back.
const char* Behind(int row, const char* text) { return text ? text + std::strlen(ScrCmdTable[row].name) : nullptr; }

}  // namespace

// Writes the cells for one row and returns the position behind its name. A block error writes no
// cells and still returns that position; callers learn of it from gScr.failed.
const char* ScrParse(int row, const char* text) {
  const ScrCmdDef& d = ScrCmdTable[row];
  switch (d.parser) {
    case PARSE_IF2:
    case PARSE_SWITCH: {
      const uint16_t kind = d.parser == PARSE_IF2 ? BLK_IF2 : BLK_SWITCH;
      // Block entries store the depth as int16_t: at 32766 one more level still fits, at 32767 it
      // is refused.
      if (gScr.depth >= INT16_MAX) {
        BlockError("Blocks nested too deep");
        return Behind(row, text);
      }
      // Taken before the row is pushed, so the entry of an opening If2 or Switch points at its own
      // row cell.
      const uint32_t target = ScrCodePos();
      ScrPushRow(row);
      ScrPushInt(BlockCount());
      // Raised before AddBlock, while the closing rows lower it after theirs, so all entries of
      // one block carry the same depth; an outermost block has depth 1.
      ++gScr.depth;
      AddBlock(kind, target);
      gScr.blocks.push_back({kind, ScrLineOf(gScr.lineContent), 0});
      return Behind(row, text);
    }
    case PARSE_ELSE:
    case PARSE_ENDIF:
    case PARSE_ENDSWITCH: {
      const uint16_t want = d.parser == PARSE_ENDSWITCH ? BLK_SWITCH : BLK_IF2;
      ScrOpenBlock* b = Innermost();
      if (!b || b->kind != want) {
        BlockError(d.parser == PARSE_ELSE    ? "Else without an open If2"
                   : d.parser == PARSE_ENDIF ? "EndIf without an open If2"
                                             : "EndSwitch without an open Switch");
        return Behind(row, text);
      }
      if (d.parser == PARSE_ELSE) {
        if (b->sawElse) {
          BlockError("A second Else in one If2 block");
          return Behind(row, text);
        }
        b->sawElse = 1;
      }
      PushClosedStatement(row);
      const uint16_t kind = d.parser == PARSE_ELSE ? BLK_ELSE : d.parser == PARSE_ENDIF ? BLK_ENDIF : BLK_ENDSWITCH;
      // Here the position is read after the closed statement, so the target is the first cell
      // behind its ";".
      AddBlock(kind, ScrCodePos());
      if (d.parser != PARSE_ELSE) {
        --gScr.depth;
        gScr.blocks.pop_back();
      }
      return Behind(row, text);
    }
    case PARSE_CASE: {
      ScrOpenBlock* b = Innermost();
      if (!b || b->kind != BLK_SWITCH) {
        BlockError("Case without an open Switch");
        return Behind(row, text);
      }
      // A Break statement goes before every Case, the first one included. It adds no entry, so
      // Break and Case carry the same index, and the Case target lies behind the Break.
      PushClosedStatement(specialRow[SPC_BREAK]);
      const uint32_t target = ScrCodePos();
      ScrPushRow(row);
      ScrPushInt(BlockCount());
      AddBlock(BLK_CASE, target);
      return Behind(row, text);
    }
    case PARSE_LOOPEXIT:
      if (!Innermost()) {
        BlockError(row == specialRow[SPC_BREAK] ? "Break outside a block" : "Continue outside a block");
        return Behind(row, text);
      }
      PushClosedStatement(row);
      return Behind(row, text);
    case PARSE_CMD:
    default:
      ScrPushRow(row);
      // Such a row gets its ")" at once; EscapeState relies on this when it goes straight back to
      // text.
      if (d.flags & CMD_NOARGLIST) ScrPushRow(specialRow[SPC_CLOSEPAREN]);
      return Behind(row, text);
  }
}
