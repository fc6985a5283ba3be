// The command table: every statement command, block keyword, operator,
// punctuation mark, expression function, text escape and the message-text
// command of the script language, one row each, in a fixed order. The row
// index is the opcode of compiled code, and ScrStamp, hashed from every row,
// is written into each compiled file so that code compiled against another
// table is refused.
#pragma once
#include <cstdint>

struct VMargs;
using ScrHandler = void (*)(VMargs* args);

// Which of the compiler's parsers a row uses when it is found by name.
enum ScrParserKind : int32_t {
  PARSE_CMD = 0,    // the generic parser: every row but the block keywords
  PARSE_IF2,
  PARSE_ELSE,
  PARSE_ENDIF,
  PARSE_SWITCH,
  PARSE_CASE,
  PARSE_ENDSWITCH,
  PARSE_LOOPEXIT,   // Continue and Break
};

struct ScrCmdDef {
  const char* name;      // Shift-JIS; null on the end row
  ScrParserKind parser;
  ScrHandler handler;    // null for rows that never become cells
  uint32_t flags;        // CMD_*
  int32_t specialId;     // 0..20 on the structural rows, -1 otherwise
  uint32_t contexts;     // CTX_* where the name can be found
  int32_t precedence;    // 1..15, or a PREC_* sentinel
  int32_t leftCount;     // operands from the left (0 or 1)
  int32_t minRight;
  int32_t maxRight;      // SCR_ANY_RIGHT: no limit
  int32_t resultCount;   // values left on the operand stack (0 or 1)
};

enum : uint32_t {
  CMD_SPECIAL = 0x1,
  CMD_PUSHED = 0x100,
  CMD_NOFOLD = 0x10000,
  CMD_NOEMIT = 0x20000,
  CMD_RIGHTASSOC = 0x1000000,
  CMD_NOARGLIST = 0x2000000,
};

enum : uint32_t {
  CTX_STATEMENT = 0x1,
  CTX_AFTER = 0x100,
  CTX_OPERAND = 0x1000,
  CTX_TEXT = 0x10000,
  CTX_TEXTRUN = 0x100000,
  CTX_ESC_AFTER = 0x1000000,
  CTX_ESC_OPERAND = 0x10000000,
};

enum : int32_t {
  PREC_OPEN = -997,
  PREC_CLOSE = -998,
  PREC_END = -999,
  PREC_SEP = -996,
};

constexpr int32_t SCR_ANY_RIGHT = 999;
constexpr int SCR_ROW_COUNT = 408;
constexpr int SCR_SPECIAL_COUNT = 21;

// Special ids of the structural rows.
enum : int32_t {
  SPC_MSGOUT = 0, SPC_BLOCKOPEN, SPC_BLOCKCLOSE, SPC_STMTEND, SPC_PAREN, SPC_BRACKET,
  SPC_CLOSEPAREN, SPC_CLOSEBRACKET, SPC_ESCSEMI, SPC_COMMA, SPC_LOCALVAR, SPC_GLOBALVAR,
  SPC_IF2, SPC_ELSE, SPC_ENDIF, SPC_SWITCH, SPC_CASE, SPC_ENDSWITCH, SPC_CONTINUE,
  SPC_BREAK, SPC_IPAGESTART,
};

// The 408 rows and the end row (null name).
extern const ScrCmdDef ScrCmdTable[SCR_ROW_COUNT + 1];

// (table hash << 16) + row count; a constant, so it is valid before any
// dynamic initialisation runs.
extern const uint32_t ScrStamp;
// Row index of each special id.
extern const int32_t specialRow[SCR_SPECIAL_COUNT];

// The hash of the first `count` rows (0..4013); 0 when count < 1.
uint32_t ScrCmdTableHash(const ScrCmdDef* rows, int count);
// Stamp of a table ended by a null name: (hash << 16) + rows; 0 when empty.
uint32_t ScrCmdTableStamp(const ScrCmdDef* rows);

// The row of an opcode, or null when the opcode is not a row.
const ScrCmdDef* ScrCmdRow(int32_t opcode);

// The handler of rows whose module is not built yet (the list is in
// common/pending.h): it takes its operands and does nothing else.
void cmdPending(VMargs* args);
// The handler of the rows that the engine accepts and ignores.
void cmdDebugLogNop(VMargs* args);
