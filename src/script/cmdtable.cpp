/*
 * Holds the script command table, where a row's position is its opcode, and derives from it a
 * stamp and a reverse index. Each row gives a name, a parse kind, a handler, the contexts it is
 * listed for and its argument counts. Constant evaluation walks the rows up to the one with a null
 * name: tableHash and tableStamp condense them into ScrStamp, and specialRows maps each specialId
 * back to its row for specialRow. ScrCmdRow goes from opcode to row. Adding or removing a row in
 * the middle shifts the opcodes after it.
 */
#include "script/cmdtable.h"

#include <array>

#include "adv/menu.h"
#include "gfx/clip.h"
#include "gfx/cmd_chips.h"
#include "gfx/cmd_cobj.h"
#include "gfx/cmd_fx.h"
#include "gfx/cmd_disp.h"
#include "gfx/cmd_filter.h"
#include "gfx/cmd_surf.h"
#include "adv/cmd_state.h"
#include "adv/cmd_ui.h"
#include "adv/cmd_saves.h"
#include "adv/history.h"
#include "adv/pagecmd.h"
#include "adv/pageflow.h"
#include "adv/pageindex.h"
#include "adv/selmem.h"
#include "adv/excmd.h"
#include "adv/imm.h"
#include "adv/menus.h"
#include "gfx/tables.h"
#include "script/args.h"
#include "script/cmddebug.h"
#include "script/expr_ops.h"
#include "script/flow.h"
#include "script/flow_cmds.h"
#include "script/regcmd.h"
#include "script/taskcmd.h"
#include "sim/dbtable.h"
#include "sim/evtctrl.h"
#include "sim/stand.h"
#include "sim/slg.h"
#include "sound/bgm.h"
#include "sound/cmd_snd.h"
#include "text/font.h"
#include "text/histctrl.h"
#include "text/msgescapes.h"
#include "text/msgflow.h"
#include "text/msghide.h"
#include "text/msgpage.h"
#include "text/msgsettings.h"
#include "text/msgout.h"
#include "text/printf.h"
#include "text/speakeresc.h"
#include "text/msgwin.h"

namespace {
// Carried by rows that can begin a value: the opening parenthesis, the unary operators, the
// variable signs and the % functions. Some symbols stand in the table twice, and the context sets
// keep the two rows apart. The plus sign with this set is row 10, opIdentity with no left operand;
// with kAfter it is row 19, opAdd with one. The minus sign is split the same way into rows 13 and
// 20.
constexpr uint32_t kOperand = CTX_OPERAND | CTX_ESC_OPERAND;
// Carried by rows that come after a complete value: the binary operators, both square brackets and
// the comma. The opening bracket is an operator in its own right, with one left operand and opAdd
// as its handler, so an index is added to what stands before it. The closing parenthesis lists all
// four flags of kOperand and kAfter, which puts it in both positions.
constexpr uint32_t kAfter = CTX_AFTER | CTX_ESC_AFTER;
}  // namespace

// Rows whose handler belongs to a module still to be built point at
// cmdPending; the comment names the handler that replaces it.
constexpr ScrCmdDef ScrCmdTable[SCR_ROW_COUNT + 1] = {
    {"MsgOut", PARSE_CMD, cmdMsgOut, 0x10101, 0, 0, PREC_OPEN, 0, 1, 1, 0},  // 0
    {"{", PARSE_CMD, cmdBlockOpen, 0x10101, 1, CTX_STATEMENT, PREC_OPEN, 0, 1, 1, 0},  // 1
    {"}", PARSE_CMD, cmdBlockClose, 0x10101, 2, CTX_TEXT | CTX_TEXTRUN | CTX_ESC_AFTER | CTX_ESC_OPERAND, PREC_END, 0, 0, 0, 0},  // 2
    {";", PARSE_CMD, cmdStmtEnd, 0x10101, 3, CTX_STATEMENT | CTX_AFTER | CTX_OPERAND, PREC_END, 0, 0, 0, 0},  // 3
    {"(", PARSE_CMD, opIdentity, 0x20101, 4, kOperand, PREC_OPEN, 0, 0, SCR_ANY_RIGHT, 1},  // 4 opIdentity
    {"[", PARSE_CMD, opAdd, 0x101, 5, kAfter, PREC_OPEN, 1, 1, 1, 1},  // 5 opAdd
    {")", PARSE_CMD, nullptr, 0x1, 6, CTX_AFTER | CTX_OPERAND | CTX_ESC_AFTER | CTX_ESC_OPERAND, PREC_CLOSE, 0, 0, 0, 0},  // 6
    {"]", PARSE_CMD, nullptr, 0x1, 7, kAfter, PREC_CLOSE, 0, 0, 0, 0},  // 7
    {";", PARSE_CMD, nullptr, 0x1, 8, CTX_ESC_AFTER | CTX_ESC_OPERAND, PREC_OPEN, 0, 0, 0, 0},  // 8
    {",", PARSE_CMD, nullptr, 0x1, 9, kAfter, PREC_SEP, 0, 1, 1, 1},  // 9
    {"+", PARSE_CMD, opIdentity, 0x1000100, -1, kOperand, 15, 0, 1, 1, 1},  // 10 opIdentity
    {"~", PARSE_CMD, opBitNot, 0x1000100, -1, kOperand, 15, 0, 1, 1, 1},  // 11 opBitNot
    {"!", PARSE_CMD, opNot, 0x1000100, -1, kOperand, 15, 0, 1, 1, 1},  // 12 opNot
    {"-", PARSE_CMD, opNeg, 0x1000100, -1, kOperand, 15, 0, 1, 1, 1},  // 13 opNeg
    {"@@", PARSE_CMD, opLocalVar, 0x1000101, 10, CTX_STATEMENT | kOperand, 15, 0, 1, 1, 1},  // 14 opLocalVar
    {"@", PARSE_CMD, opGlobalVar, 0x1000101, 11, CTX_STATEMENT | kOperand, 15, 0, 1, 1, 1},  // 15 opGlobalVar
    {"*", PARSE_CMD, opMul, 0x100, -1, kAfter, 12, 1, 1, 1, 1},  // 16 opMul
    {"/", PARSE_CMD, opDiv, 0x100, -1, kAfter, 12, 1, 1, 1, 1},  // 17 opDiv
    {"%", PARSE_CMD, opMod, 0x100, -1, kAfter, 12, 1, 1, 1, 1},  // 18 opMod
    {"+", PARSE_CMD, opAdd, 0x100, -1, kAfter, 11, 1, 1, 1, 1},  // 19 opAdd
    {"-", PARSE_CMD, opSub, 0x100, -1, kAfter, 11, 1, 1, 1, 1},  // 20 opSub
    {"<<", PARSE_CMD, fnBitSHL, 0x100, -1, kAfter, 10, 1, 1, 1, 1},  // 21 fnBitSHL
    {">>", PARSE_CMD, opShr, 0x100, -1, kAfter, 10, 1, 1, 1, 1},  // 22 opShr
    {"<=", PARSE_CMD, opLe, 0x1000100, -1, kAfter, 9, 1, 1, 1, 1},  // 23 opLe
    {"<", PARSE_CMD, opLt, 0x1000100, -1, kAfter, 9, 1, 1, 1, 1},  // 24 opLt
    {">=", PARSE_CMD, opGe, 0x1000100, -1, kAfter, 9, 1, 1, 1, 1},  // 25 opGe
    {">", PARSE_CMD, opGt, 0x1000100, -1, kAfter, 9, 1, 1, 1, 1},  // 26 opGt
    {"==", PARSE_CMD, opEq, 0x1000100, -1, kAfter, 8, 1, 1, 1, 1},  // 27 opEq
    {"!=", PARSE_CMD, opNe, 0x1000100, -1, kAfter, 8, 1, 1, 1, 1},  // 28 opNe
    {"&", PARSE_CMD, opBitAnd, 0x100, -1, kAfter, 7, 1, 1, 1, 1},  // 29 opBitAnd
    {"^", PARSE_CMD, opBitXor, 0x100, -1, kAfter, 6, 1, 1, 1, 1},  // 30 opBitXor
    {"|", PARSE_CMD, opBitOr, 0x100, -1, kAfter, 5, 1, 1, 1, 1},  // 31 opBitOr
    {"&&", PARSE_CMD, opAnd, 0x100, -1, kAfter, 4, 1, 1, 1, 1},  // 32 opAnd
    {"||", PARSE_CMD, opOr, 0x100, -1, kAfter, 3, 1, 1, 1, 1},  // 33 opOr
    {"=", PARSE_CMD, opAssign, 0x1010100, -1, kAfter, 1, 1, 1, 1, 1},  // 34 opAssign
    {"%MouseX", PARSE_CMD, fnMouseX, 0x2010100, -1, kOperand, PREC_OPEN, 0, 0, 0, 1},  // 35 fnMouseX
    {"%MouseY", PARSE_CMD, fnMouseY, 0x2010100, -1, kOperand, PREC_OPEN, 0, 0, 0, 1},  // 36 fnMouseY
    {"%MouseBL", PARSE_CMD, fnMouseBL, 0x2010100, -1, kOperand, PREC_OPEN, 0, 0, 0, 1},  // 37 fnMouseBL
    {"%MouseBR", PARSE_CMD, fnMouseBR, 0x2010100, -1, kOperand, PREC_OPEN, 0, 0, 0, 1},  // 38 fnMouseBR
    {"%Random(", PARSE_CMD, fnRandom, 0x10100, -1, kOperand, PREC_OPEN, 0, 1, 1, 1},  // 39 fnRandom
    {"%Random2(", PARSE_CMD, fnRandom2, 0x10100, -1, kOperand, PREC_OPEN, 0, 1, 1, 1},  // 40 fnRandom2
    {"%AINBOX(", PARSE_CMD, fnAINBOX, 0x10100, -1, kOperand, PREC_OPEN, 0, 4, 4, 1},  // 41 fnAINBOX
    {"%FileFlag", PARSE_CMD, fnFileFlag, 0x2010100, -1, kOperand, PREC_OPEN, 0, 0, 0, 1},  // 42 fnFileFlag
    {"%PADALL", PARSE_CMD, fnPADALL, 0x2010100, -1, kOperand, PREC_OPEN, 0, 0, 0, 1},  // 43 fnPADALL
    {"%BitMask(", PARSE_CMD, fnBitMask, 0x100, -1, kOperand, PREC_OPEN, 0, 2, 2, 1},  // 44 fnBitMask
    {"%SinMul(", PARSE_CMD, fnSinMul, 0x100, -1, kOperand, PREC_OPEN, 0, 2, 2, 1},  // 45 fnSinMul
    {"%CosMul(", PARSE_CMD, fnCosMul, 0x100, -1, kOperand, PREC_OPEN, 0, 2, 2, 1},  // 46 fnCosMul
    {"%Ang(", PARSE_CMD, fnAng, 0x100, -1, kOperand, PREC_OPEN, 0, 2, 2, 1},  // 47 fnAng
    {"%Dist(", PARSE_CMD, fnDist, 0x100, -1, kOperand, PREC_OPEN, 0, 2, 2, 1},  // 48 fnDist
    {"%Sqrt(", PARSE_CMD, fnSqrt, 0x100, -1, kOperand, PREC_OPEN, 0, 1, 1, 1},  // 49 fnSqrt
    {"%BitSHL(", PARSE_CMD, fnBitSHL, 0x100, -1, kOperand, PREC_OPEN, 0, 2, 2, 1},  // 50 fnBitSHL
    {"%BitSHR(", PARSE_CMD, fnBitSHR, 0x100, -1, kOperand, PREC_OPEN, 0, 2, 2, 1},  // 51 fnBitSHR
    {"\\Shadow(", PARSE_CMD, escShadow, 0x10100, -1, CTX_TEXT | CTX_TEXTRUN, PREC_OPEN, 0, 3, 3, 0},  // 52
    {"\\ShadowR(", PARSE_CMD, escShadowR, 0x10100, -1, CTX_TEXT | CTX_TEXTRUN, PREC_OPEN, 0, 3, 3, 0},  // 53
    {"\\FontCol(", PARSE_CMD, escFontCol, 0x10100, -1, CTX_TEXT | CTX_TEXTRUN, PREC_OPEN, 0, 8, 8, 0},  // 54
    {"\\R(", PARSE_CMD, escR, 0x10100, -1, CTX_TEXT | CTX_TEXTRUN, PREC_OPEN, 0, 2, 2, 0},  // 55
    {"\\RA(", PARSE_CMD, escRA, 0x10100, -1, CTX_TEXT | CTX_TEXTRUN, PREC_OPEN, 0, 1, 1, 0},  // 56
    {"\\FaceInit(", PARSE_CMD, escFaceInit, 0x10100, -1, CTX_TEXT | CTX_TEXTRUN, PREC_OPEN, 0, 34, 34, 0},  // 57
    {"\\FaceConv(", PARSE_CMD, escFaceConv, 0x10100, -1, CTX_TEXT | CTX_TEXTRUN, PREC_OPEN, 0, 7, 7, 0},  // 58
    {"\\Face(", PARSE_CMD, escFace, 0x10100, -1, CTX_TEXT | CTX_TEXTRUN, PREC_OPEN, 0, 2, 2, 0},  // 59
    {"\\Name(", PARSE_CMD, escName, 0x10100, -1, CTX_TEXT | CTX_TEXTRUN, PREC_OPEN, 0, 2, 2, 0},  // 60
    {"\\NameR(", PARSE_CMD, escNameR, 0x10100, -1, CTX_TEXT | CTX_TEXTRUN, PREC_OPEN, 0, 2, 2, 0},  // 61
    {"\\NameGet(", PARSE_CMD, escNameGet, 0x10100, -1, CTX_TEXT | CTX_TEXTRUN, PREC_OPEN, 0, 4, 4, 0},  // 62
    {"\\Voice(", PARSE_CMD, escVoice, 0x10100, -1, CTX_TEXT | CTX_TEXTRUN, PREC_OPEN, 0, 4, 4, 0},  // 63
    {"\\Efc(", PARSE_CMD, escAccept, 0x10100, -1, CTX_TEXT | CTX_TEXTRUN, PREC_OPEN, 0, 1, 1, 0},  // 64
    {"\\EfcR(", PARSE_CMD, escAccept, 0x10100, -1, CTX_TEXT | CTX_TEXTRUN, PREC_OPEN, 0, 1, 1, 0},  // 65
    {"\\Col(", PARSE_CMD, escCol, 0x10100, -1, CTX_TEXT | CTX_TEXTRUN, PREC_OPEN, 0, 1, 2, 0},  // 66
    {"\\ColS(", PARSE_CMD, escColS, 0x10100, -1, CTX_TEXT | CTX_TEXTRUN, PREC_OPEN, 0, 1, 4, 0},  // 67
    {"\\ColF(", PARSE_CMD, escColF, 0x10100, -1, CTX_TEXT | CTX_TEXTRUN, PREC_OPEN, 0, 1, 11, 0},  // 68
    {"\\DifTbl(", PARSE_CMD, escAccept, 0x10100, -1, CTX_TEXT | CTX_TEXTRUN, PREC_OPEN, 0, 10, 10, 0},  // 69
    {"\\DifCur(", PARSE_CMD, escAccept, 0x10100, -1, CTX_TEXT | CTX_TEXTRUN, PREC_OPEN, 0, 5, 5, 0},  // 70
    {"\\FaceMode(", PARSE_CMD, escFaceMode, 0x10100, -1, CTX_TEXT | CTX_TEXTRUN, PREC_OPEN, 0, 2, 2, 0},  // 71
    {"\\PageKind(", PARSE_CMD, escPageKind, 0x10100, -1, CTX_TEXT | CTX_TEXTRUN, PREC_OPEN, 0, 1, 1, 0},  // 72
    {"\\WaitPos(", PARSE_CMD, escWaitPos, 0x10100, -1, CTX_TEXT | CTX_TEXTRUN, PREC_OPEN, 0, 1, 3, 0},  // 73
    {"\\StandS(", PARSE_CMD, escStandS, 0x10100, -1, CTX_TEXT | CTX_TEXTRUN, PREC_OPEN, 0, 2, SCR_ANY_RIGHT, 0},  // 74
    {"\\StandM(", PARSE_CMD, escStandM, 0x10100, -1, CTX_TEXT | CTX_TEXTRUN, PREC_OPEN, 0, 2, SCR_ANY_RIGHT, 0},  // 75
    {"\\StandW(", PARSE_CMD, escStandW, 0x10100, -1, CTX_TEXT | CTX_TEXTRUN, PREC_OPEN, 0, 0, 0, 0},  // 76
    {"\\StandE(", PARSE_CMD, escStandE, 0x10100, -1, CTX_TEXT | CTX_TEXTRUN, PREC_OPEN, 0, 0, 0, 0},  // 77
    {"\\TextWait(", PARSE_CMD, escTextWait, 0x10100, -1, CTX_TEXT | CTX_TEXTRUN, PREC_OPEN, 0, 1, 1, 0},  // 78
    {"\\msr", PARSE_CMD, escMsr, 0x10100, -1, CTX_TEXT | CTX_TEXTRUN, PREC_OPEN, 0, 0, 6, 0},  // 79
    {"\\ms", PARSE_CMD, escMs, 0x10100, -1, CTX_TEXT | CTX_TEXTRUN, PREC_OPEN, 0, 0, 6, 0},  // 80
    {"\\mdr", PARSE_CMD, escMdr, 0x10100, -1, CTX_TEXT | CTX_TEXTRUN, PREC_OPEN, 0, 0, 6, 0},  // 81
    {"\\md", PARSE_CMD, escMd, 0x10100, -1, CTX_TEXT | CTX_TEXTRUN, PREC_OPEN, 0, 0, 6, 0},  // 82
    {"\\mr", PARSE_CMD, escMr, 0x10100, -1, CTX_TEXT | CTX_TEXTRUN, PREC_OPEN, 0, 0, 2, 0},  // 83
    {"\\m", PARSE_CMD, escM, 0x10100, -1, CTX_TEXT | CTX_TEXTRUN, PREC_OPEN, 0, 0, 2, 0},  // 84
    {"\\$", PARSE_CMD, escDollar, 0x10100, -1, CTX_TEXT | CTX_TEXTRUN, PREC_OPEN, 0, 1, 1, 0},  // 85
    {"\\xp", PARSE_CMD, escXp, 0x10100, -1, CTX_TEXT | CTX_TEXTRUN, PREC_OPEN, 0, 2, 2, 0},  // 86
    {"\\xi", PARSE_CMD, escXi, 0x10100, -1, CTX_TEXT | CTX_TEXTRUN, PREC_OPEN, 0, 2, 2, 0},  // 87
    {"\\x", PARSE_CMD, escX, 0x2010100, -1, CTX_TEXT | CTX_TEXTRUN, PREC_OPEN, 0, 0, 0, 0},  // 88
    {"\\n", PARSE_CMD, escNewLine, 0x2010100, -1, CTX_TEXT | CTX_TEXTRUN, PREC_OPEN, 0, 0, 0, 0},  // 89
    {"\\p", PARSE_CMD, escPageWait, 0x2010100, -1, CTX_TEXT | CTX_TEXTRUN, PREC_OPEN, 0, 0, 0, 0},  // 90
    {"\\eh", PARSE_CMD, escEnd, 0x2010100, -1, CTX_TEXT | CTX_TEXTRUN, PREC_OPEN, 0, 0, 0, 0},  // 91
    {"\\e", PARSE_CMD, escEnd, 0x2010100, -1, CTX_TEXT | CTX_TEXTRUN, PREC_OPEN, 0, 0, 0, 0},  // 92
    {"\\ea", PARSE_CMD, escEndAll, 0x2010100, -1, CTX_TEXT | CTX_TEXTRUN, PREC_OPEN, 0, 0, 0, 0},  // 93
    {"\\w", PARSE_CMD, escShowAll, 0x2010100, -1, CTX_TEXT | CTX_TEXTRUN, PREC_OPEN, 0, 0, 0, 0},  // 94
    {"\\r", PARSE_CMD, escShowTyped, 0x2010100, -1, CTX_TEXT | CTX_TEXTRUN, PREC_OPEN, 0, 0, 0, 0},  // 95
    {"\\vw", PARSE_CMD, escMoveWin, 0x10100, -1, CTX_TEXT | CTX_TEXTRUN, PREC_OPEN, 0, 4, 4, 0},  // 96
    {"\\va", PARSE_CMD, escMoveFace, 0x10100, -1, CTX_TEXT | CTX_TEXTRUN, PREC_OPEN, 0, 2, 2, 0},  // 97
    {"\\v", PARSE_CMD, escMove, 0x10100, -1, CTX_TEXT | CTX_TEXTRUN, PREC_OPEN, 0, 2, 2, 0},  // 98
    {"\\tk", PARSE_CMD, escStepWaitK, 0x10100, -1, CTX_TEXT | CTX_TEXTRUN, PREC_OPEN, 0, 1, 1, 0},  // 99
    {"\\t", PARSE_CMD, escStepWait, 0x10100, -1, CTX_TEXT | CTX_TEXTRUN, PREC_OPEN, 0, 1, 1, 0},  // 100
    {"DebugS", PARSE_CMD, cmdDebugLogNop, 0x10100, -1, CTX_STATEMENT, PREC_OPEN, 0, 1, 3, 0},  // 101
    {"DebugW", PARSE_CMD, cmdDebugLogNop, 0x10100, -1, CTX_STATEMENT, PREC_OPEN, 0, 5, 5, 0},  // 102
    {"DebugV", PARSE_CMD, cmdDebugLogNop, 0x10100, -1, CTX_STATEMENT, PREC_OPEN, 0, 3, 3, 0},  // 103
    {"DebugPrintf", PARSE_CMD, cmdDebugLogNop, 0x10100, -1, CTX_STATEMENT, PREC_OPEN, 0, 2, 18, 0},  // 104
    {"DebugT", PARSE_CMD, cmdDebugT, 0x10100, -1, CTX_STATEMENT, PREC_OPEN, 0, 1, 1, 0},  // 105
    {"Connect", PARSE_CMD, cmdConnect, 0x10100, -1, CTX_STATEMENT, PREC_OPEN, 0, 1, 1, 0},  // 106
    {"Jump", PARSE_CMD, cmdJump, 0x10100, -1, CTX_STATEMENT, PREC_OPEN, 0, 1, 1, 0},  // 107
    {"ExtJump", PARSE_CMD, cmdExtJump, 0x10100, -1, CTX_STATEMENT, PREC_OPEN, 0, 2, 2, 0},  // 108
    {"ForceJump", PARSE_CMD, cmdForceJump, 0x10100, -1, CTX_STATEMENT, PREC_OPEN, 0, 2, 15, 0},  // 109
    {"Call", PARSE_CMD, cmdCall, 0x10100, -1, CTX_STATEMENT, PREC_OPEN, 0, 1, 1, 0},  // 110
    {"ExtCall", PARSE_CMD, cmdExtCall, 0x10100, -1, CTX_STATEMENT, PREC_OPEN, 0, 2, 2, 0},  // 111
    {"Return", PARSE_CMD, cmdReturn, 0x10100, -1, CTX_STATEMENT, PREC_OPEN, 0, 0, 0, 0},  // 112
    {"ClrRet", PARSE_CMD, cmdClrRet, 0x10100, -1, CTX_STATEMENT, PREC_OPEN, 0, 0, 0, 0},  // 113
    {"GetLabel", PARSE_CMD, cmdGetLabel, 0x10100, -1, CTX_STATEMENT, PREC_OPEN, 0, 3, 3, 0},  // 114
    {"GetExtLabel", PARSE_CMD, cmdGetExtLabel, 0x10100, -1, CTX_STATEMENT, PREC_OPEN, 0, 3, 3, 0},  // 115
    {"CallSub", PARSE_CMD, cmdCallSub, 0x10100, -1, CTX_STATEMENT, PREC_OPEN, 0, 1, SCR_ANY_RIGHT, 0},  // 116
    {"ExtCallSub", PARSE_CMD, cmdExtCallSub, 0x10100, -1, CTX_STATEMENT, PREC_OPEN, 0, 2, SCR_ANY_RIGHT, 0},  // 117
    {"CallPop", PARSE_CMD, cmdCallPop, 0x10100, -1, CTX_STATEMENT, PREC_OPEN, 0, 0, 4, 0},  // 118
    {"CallPush", PARSE_CMD, cmdCallPush, 0x10100, -1, CTX_STATEMENT, PREC_OPEN, 0, 2, 2, 0},  // 119
    {"ReserveJump", PARSE_CMD, cmdReserveJump, 0x10100, -1, CTX_STATEMENT, PREC_OPEN, 0, 2, 4, 0},  // 120
    {"Wait", PARSE_CMD, cmdWait, 0x10100, -1, CTX_STATEMENT, PREC_OPEN, 0, 1, 1, 0},  // 121
    {"WaitR", PARSE_CMD, cmdWaitR, 0x10100, -1, CTX_STATEMENT, PREC_OPEN, 0, 1, 1, 0},  // 122
    {"If", PARSE_CMD, cmdIf, 0x10100, -1, CTX_STATEMENT, PREC_OPEN, 0, 2, 2, 0},  // 123
    {"On", PARSE_CMD, cmdOn, 0x10100, -1, CTX_STATEMENT, PREC_OPEN, 0, 1, SCR_ANY_RIGHT, 0},  // 124
    {"If2", PARSE_IF2, cmdIf2, 0x10101, 12, CTX_STATEMENT, PREC_OPEN, 0, 2, 2, 0},  // 125
    {"Else", PARSE_ELSE, cmdElse, 0x10101, 13, CTX_STATEMENT, PREC_OPEN, 0, 1, 1, 0},  // 126
    {"EndIf", PARSE_ENDIF, cmdDebugLogNop, 0x10101, 14, CTX_STATEMENT, PREC_OPEN, 0, 1, 1, 0},  // 127
    {"Switch", PARSE_SWITCH, cmdSwitch, 0x10101, 15, CTX_STATEMENT, PREC_OPEN, 0, 2, 2, 0},  // 128
    {"Case", PARSE_CASE, cmdCase, 0x10101, 16, CTX_STATEMENT, PREC_OPEN, 0, 2, 2, 0},  // 129
    {"EndSwitch", PARSE_ENDSWITCH, cmdDebugLogNop, 0x10101, 17, CTX_STATEMENT, PREC_OPEN, 0, 1, 1, 0},  // 130
    {"Continue", PARSE_LOOPEXIT, cmdContinue, 0x10101, 18, CTX_STATEMENT, PREC_OPEN, 0, 1, 1, 0},  // 131
    {"Break", PARSE_LOOPEXIT, cmdBreak, 0x10101, 19, CTX_STATEMENT, PREC_OPEN, 0, 1, 1, 0},  // 132
    {"Loop", PARSE_CMD, cmdLoop, 0x10100, -1, CTX_STATEMENT, PREC_OPEN, 0, 2, 2, 0},  // 133
    {"SkipReset", PARSE_CMD, cmdSkipReset, 0x10100, -1, CTX_STATEMENT, PREC_OPEN, 0, 0, 0, 0},  // 134
    {"FileExist", PARSE_CMD, cmdFileExist, 0x10100, -1, CTX_STATEMENT, PREC_OPEN, 0, 4, 4, 0},  // 135
    {"SInit", PARSE_CMD, cmdSInit, 0x10100, -1, CTX_STATEMENT, PREC_OPEN, 0, 0, 0, 0},  // 136
    {"SChk", PARSE_CMD, cmdSChk, 0x10100, -1, CTX_STATEMENT, PREC_OPEN, 0, 2, 3, 0},  // 137
    {"SMake", PARSE_CMD, cmdSMake, 0x10100, -1, CTX_STATEMENT, PREC_OPEN, 0, 3, 4, 0},  // 138
    {"LoadPic", PARSE_CMD, cmdLoadPic, 0x10100, -1, CTX_STATEMENT, PREC_OPEN, 0, 2, 4, 0},  // 139
    {"SAsyncCtrl", PARSE_CMD, cmdSAsyncCtrl, 0x10100, -1, CTX_STATEMENT, PREC_OPEN, 0, 1, SCR_ANY_RIGHT, 0},  // 140
    {"SSize", PARSE_CMD, cmdSSize, 0x10100, -1, CTX_STATEMENT, PREC_OPEN, 0, 3, 3, 0},  // 141
    {"LoadPicAdd", PARSE_CMD, cmdLoadPicAdd, 0x10100, -1, CTX_STATEMENT, PREC_OPEN, 0, 4, 7, 0},  // 142
    {"LoadPicAddA", PARSE_CMD, cmdLoadPicAddA, 0x10100, -1, CTX_STATEMENT, PREC_OPEN, 0, 6, 8, 0},  // 143
    {"SMode", PARSE_CMD, cmdSMode, 0x10100, -1, CTX_STATEMENT, PREC_OPEN, 0, 3, 3, 0},  // 144
    {"SErase", PARSE_CMD, cmdSErase, 0x10100, -1, CTX_STATEMENT, PREC_OPEN, 0, 0, 1, 0},  // 145
    {"SFillR", PARSE_CMD, cmdSFillR, 0x10100, -1, CTX_STATEMENT, PREC_OPEN, 0, 6, 6, 0},  // 146
    {"SCopy", PARSE_CMD, cmdSCopy, 0x10100, -1, CTX_STATEMENT, PREC_OPEN, 0, 2, 2, 0},  // 147
    {"SCopyR", PARSE_CMD, cmdSCopyR, 0x10100, -1, CTX_STATEMENT, PREC_OPEN, 0, 8, 8, 0},  // 148
    {"SCopyRL", PARSE_CMD, cmdSCopyRL, 0x10100, -1, CTX_STATEMENT, PREC_OPEN, 0, 10, 10, 0},  // 149
    {"SPrintf", PARSE_CMD, cmdSPrintf, 0x10100, -1, CTX_STATEMENT, PREC_OPEN, 0, 14, SCR_ANY_RIGHT, 0},  // 150 cmdSPrintf
    {"CellTSet", PARSE_CMD, cmdCellTSet, 0x10100, -1, CTX_STATEMENT, PREC_OPEN, 0, 2, 2, 0},  // 151
    {"CellTReset", PARSE_CMD, cmdCellTReset, 0x10100, -1, CTX_STATEMENT, PREC_OPEN, 0, 1, 1, 0},  // 152
    {"CellI", PARSE_CMD, cmdCellI, 0x10100, -1, CTX_STATEMENT, PREC_OPEN, 0, 6, 6, 0},  // 153
    {"SCashCtrl", PARSE_CMD, cmdSCashCtrl, 0x10100, -1, CTX_STATEMENT, PREC_OPEN, 0, 2, SCR_ANY_RIGHT, 0},  // 154
    {"MdlInit", PARSE_CMD, cmdDebugLogNop, 0x10100, -1, CTX_STATEMENT, PREC_OPEN, 0, 0, 0, 0},  // 155
    {"MdlChk", PARSE_CMD, cmdDebugLogNop, 0x10100, -1, CTX_STATEMENT, PREC_OPEN, 0, 2, 2, 0},  // 156
    {"MdlLoad", PARSE_CMD, cmdDebugLogNop, 0x10100, -1, CTX_STATEMENT, PREC_OPEN, 0, 2, 2, 0},  // 157
    {"MdlErase", PARSE_CMD, cmdDebugLogNop, 0x10100, -1, CTX_STATEMENT, PREC_OPEN, 0, 1, 1, 0},  // 158
    {"MdlMode", PARSE_CMD, cmdDebugLogNop, 0x10100, -1, CTX_STATEMENT, PREC_OPEN, 0, 2, 3, 0},  // 159
    {"TweenCtrl", PARSE_CMD, cmdDebugLogNop, 0x10100, -1, CTX_STATEMENT, PREC_OPEN, 0, 2, SCR_ANY_RIGHT, 0},  // 160
    {"CInit", PARSE_CMD, cmdCInit, 0x10100, -1, CTX_STATEMENT, PREC_OPEN, 0, 0, 0, 0},  // 161
    {"CChk", PARSE_CMD, cmdCChk, 0x10100, -1, CTX_STATEMENT, PREC_OPEN, 0, 2, 2, 0},  // 162
    {"CAChk", PARSE_CMD, cmdCAChk, 0x10100, -1, CTX_STATEMENT, PREC_OPEN, 0, 2, 2, 0},  // 163
    {"CAnime", PARSE_CMD, cmdCAnime, 0x10100, -1, CTX_STATEMENT, PREC_OPEN, 0, 2, 2, 0},  // 164
    {"CExtAnime", PARSE_CMD, cmdCExtAnime, 0x10100, -1, CTX_STATEMENT, PREC_OPEN, 0, 3, 3, 0},  // 165
    {"CAStop", PARSE_CMD, cmdCAStop, 0x10100, -1, CTX_STATEMENT, PREC_OPEN, 0, 0, 2, 0},  // 166
    {"CMake", PARSE_CMD, cmdCMake, 0x10100, -1, CTX_STATEMENT, PREC_OPEN, 0, 1, 10, 0},  // 167
    {"CMakeZ", PARSE_CMD, cmdCMakeZ, 0x10100, -1, CTX_STATEMENT, PREC_OPEN, 0, 9, 9, 0},  // 168
    {"ChangeZ", PARSE_CMD, cmdChangeZ, 0x10100, -1, CTX_STATEMENT, PREC_OPEN, 0, 2, 2, 0},  // 169
    {"CUpdate", PARSE_CMD, cmdCUpdate, 0x10100, -1, CTX_STATEMENT, PREC_OPEN, 0, 1, 1, 0},  // 170
    {"CShow", PARSE_CMD, cmdCShow, 0x10100, -1, CTX_STATEMENT, PREC_OPEN, 0, 2, 2, 0},  // 171
    {"CShowGroup", PARSE_CMD, cmdCShowGroup, 0x10100, -1, CTX_STATEMENT, PREC_OPEN, 0, 4, 4, 0},  // 172
    {"CDrawMode", PARSE_CMD, cmdCDrawMode, 0x10100, -1, CTX_STATEMENT, PREC_OPEN, 0, 1, 3, 0},  // 173
    {"CStencil", PARSE_CMD, cmdDebugLogNop, 0x10100, -1, CTX_STATEMENT, PREC_OPEN, 0, 1, 4, 0},  // 174
    {"CPos", PARSE_CMD, cmdCPos, 0x10100, -1, CTX_STATEMENT, PREC_OPEN, 0, 1, 7, 0},  // 175
    {"CPosZ", PARSE_CMD, cmdCPosZ, 0x10100, -1, CTX_STATEMENT, PREC_OPEN, 0, 4, 4, 0},  // 176
    {"CPosM", PARSE_CMD, cmdCPosM, 0x10100, -1, CTX_STATEMENT, PREC_OPEN, 0, 1, 8, 0},  // 177
    {"CDrawSurf", PARSE_CMD, cmdCDrawSurf, 0x10100, -1, CTX_STATEMENT, PREC_OPEN, 0, 2, 2, 0},  // 178
    {"CGroup", PARSE_CMD, cmdCGroup, 0x10100, -1, CTX_STATEMENT, PREC_OPEN, 0, 3, 3, 0},  // 179
    {"CSurf", PARSE_CMD, cmdCSurf, 0x10100, -1, CTX_STATEMENT, PREC_OPEN, 0, 2, 2, 0},  // 180
    {"CSrc", PARSE_CMD, cmdCSrc, 0x10100, -1, CTX_STATEMENT, PREC_OPEN, 0, 5, 5, 0},  // 181
    {"CReduct", PARSE_CMD, cmdCReduct, 0x10100, -1, CTX_STATEMENT, PREC_OPEN, 0, 2, 3, 0},  // 182
    {"CTone", PARSE_CMD, cmdCTone, 0x10100, -1, CTX_STATEMENT, PREC_OPEN, 0, 2, 2, 0},  // 183
    {"CMove", PARSE_CMD, cmdCMove, 0x10100, -1, CTX_STATEMENT, PREC_OPEN, 0, 0, 1, 0},  // 184
    {"CAlpha", PARSE_CMD, cmdCAlpha, 0x10100, -1, CTX_STATEMENT, PREC_OPEN, 0, 2, 2, 0},  // 185
    {"CCKey", PARSE_CMD, cmdCCKey, 0x10100, -1, CTX_STATEMENT, PREC_OPEN, 0, 2, 2, 0},  // 186
    {"CRedraw", PARSE_CMD, cmdCRedraw, 0x10100, -1, CTX_STATEMENT, PREC_OPEN, 0, 1, 1, 0},  // 187
    {"CErase", PARSE_CMD, cmdCErase, 0x10100, -1, CTX_STATEMENT, PREC_OPEN, 0, 0, 1, 0},  // 188
    {"CReductXY", PARSE_CMD, cmdCReductXY, 0x10100, -1, CTX_STATEMENT, PREC_OPEN, 0, 1, 5, 0},  // 189
    {"CReductR", PARSE_CMD, cmdDebugLogNop, 0x10100, -1, CTX_STATEMENT, PREC_OPEN, 0, 1, 8, 0},  // 190
    {"CRotate", PARSE_CMD, cmdDebugLogNop, 0x10100, -1, CTX_STATEMENT, PREC_OPEN, 0, 1, 8, 0},  // 191
    {"CSrcA", PARSE_CMD, cmdCSrcA, 0x10100, -1, CTX_STATEMENT, PREC_OPEN, 0, 6, 6, 0},  // 192
    {"CToneC", PARSE_CMD, cmdCToneC, 0x10100, -1, CTX_STATEMENT, PREC_OPEN, 0, 3, 3, 0},  // 193
    {"CAlphaM", PARSE_CMD, cmdCAlphaM, 0x10100, -1, CTX_STATEMENT, PREC_OPEN, 0, 3, 3, 0},  // 194
    {"CSrcC", PARSE_CMD, cmdCSrcC, 0x10100, -1, CTX_STATEMENT, PREC_OPEN, 0, 7, 7, 0},  // 195
    {"CSrcAC", PARSE_CMD, cmdCSrcAC, 0x10100, -1, CTX_STATEMENT, PREC_OPEN, 0, 8, 8, 0},  // 196
    {"CClip", PARSE_CMD, cmdCClip, 0x10100, -1, CTX_STATEMENT, PREC_OPEN, 0, 5, 5, 0},  // 197 cmdCClip
    {"CExtDraw", PARSE_CMD, cmdCExtDraw, 0x10100, -1, CTX_STATEMENT, PREC_OPEN, 0, 2, 2, 0},  // 198
    {"CExtPrm", PARSE_CMD, cmdCExtPrm, 0x10100, -1, CTX_STATEMENT, PREC_OPEN, 0, 3, 4, 0},  // 199
    {"COvl", PARSE_CMD, cmdCOvl, 0x10100, -1, CTX_STATEMENT, PREC_OPEN, 0, 3, 3, 0},  // 200
    {"CCell", PARSE_CMD, cmdCCell, 0x10100, -1, CTX_STATEMENT, PREC_OPEN, 0, 2, 3, 0},  // 201
    {"CCellA", PARSE_CMD, cmdCCellA, 0x10100, -1, CTX_STATEMENT, PREC_OPEN, 0, 3, 4, 0},  // 202
    {"CCopy", PARSE_CMD, cmdCCopy, 0x10100, -1, CTX_STATEMENT, PREC_OPEN, 0, 2, 2, 0},  // 203
    {"CCopyReg", PARSE_CMD, cmdCCopyReg, 0x10100, -1, CTX_STATEMENT, PREC_OPEN, 0, 2, 2, 0},  // 204
    {"CWrk", PARSE_CMD, cmdCWrk, 0x10100, -1, CTX_STATEMENT, PREC_OPEN, 0, 3, 4, 0},  // 205
    {"CLWrk", PARSE_CMD, cmdCLWrk, 0x10100, -1, CTX_STATEMENT, PREC_OPEN, 0, 3, 4, 0},  // 206
    {"CAdjMsg", PARSE_CMD, cmdCAdjMsg, 0x10100, -1, CTX_STATEMENT, PREC_OPEN, 0, 3, 3, 0},  // 207
    {"Write", PARSE_CMD, cmdWrite, 0x10100, -1, CTX_STATEMENT, PREC_OPEN, 0, 2, 2, 0},  // 208
    {"DispOff", PARSE_CMD, cmdDispOff, 0x10100, -1, CTX_STATEMENT, PREC_OPEN, 0, 0, 0, 0},  // 209
    {"ScreenPos", PARSE_CMD, cmdScreenPos, 0x10100, -1, CTX_STATEMENT, PREC_OPEN, 0, 2, 2, 0},  // 210
    {"ScreenClip", PARSE_CMD, cmdScreenClip, 0x10100, -1, CTX_STATEMENT, PREC_OPEN, 0, 4, 4, 0},  // 211
    {"MChkChr", PARSE_CMD, cmdMChkChr, 0x10100, -1, CTX_STATEMENT, PREC_OPEN, 0, 2, 2, 0},  // 212
    {"RedrawWait", PARSE_CMD, cmdRedrawWait, 0x10100, -1, CTX_STATEMENT, PREC_OPEN, 0, 0, 0, 0},  // 213
    {"AxisMapCtrl", PARSE_CMD, cmdAxisMapCtrl, 0x10100, -1, CTX_STATEMENT, PREC_OPEN, 0, 2, 6, 0},  // 214
    {"PrmMapCtrl", PARSE_CMD, cmdPrmMapCtrl, 0x10100, -1, CTX_STATEMENT, PREC_OPEN, 0, 2, 6, 0},  // 215
    {"PalAlloc", PARSE_CMD, cmdPalAlloc, 0x10100, -1, CTX_STATEMENT, PREC_OPEN, 0, 2, 2, 0},  // 216
    {"PalLoad", PARSE_CMD, cmdPalLoad, 0x10100, -1, CTX_STATEMENT, PREC_OPEN, 0, 3, 3, 0},  // 217
    {"PalFree", PARSE_CMD, cmdPalFree, 0x10100, -1, CTX_STATEMENT, PREC_OPEN, 0, 1, 1, 0},  // 218
    {"PalGet", PARSE_CMD, cmdPalGet, 0x10100, -1, CTX_STATEMENT, PREC_OPEN, 0, 4, 4, 0},  // 219
    {"PalSet", PARSE_CMD, cmdPalSet, 0x10100, -1, CTX_STATEMENT, PREC_OPEN, 0, 5, 5, 0},  // 220
    {"PalSetGroup", PARSE_CMD, cmdPalSetGroup, 0x10100, -1, CTX_STATEMENT, PREC_OPEN, 0, 7, 7, 0},  // 221
    {"LTblAlloc", PARSE_CMD, cmdLTblAlloc, 0x10100, -1, CTX_STATEMENT, PREC_OPEN, 0, 2, 2, 0},  // 222
    {"LTblLoad", PARSE_CMD, cmdLTblLoad, 0x10100, -1, CTX_STATEMENT, PREC_OPEN, 0, 3, 3, 0},  // 223
    {"LTblFree", PARSE_CMD, cmdPalFree, 0x10100, -1, CTX_STATEMENT, PREC_OPEN, 0, 1, 1, 0},  // 224
    {"LTblSet", PARSE_CMD, cmdLTblSet, 0x10100, -1, CTX_STATEMENT, PREC_OPEN, 0, 3, 3, 0},  // 225
    {"LTblSet2", PARSE_CMD, cmdLTblSet2, 0x10100, -1, CTX_STATEMENT, PREC_OPEN, 0, 5, 5, 0},  // 226
    {"PDiv16Alloc", PARSE_CMD, cmdPDiv16Alloc, 0x10100, -1, CTX_STATEMENT, PREC_OPEN, 0, 3, 3, 0},  // 227
    {"PDiv16Free", PARSE_CMD, cmdPalFree, 0x10100, -1, CTX_STATEMENT, PREC_OPEN, 0, 1, 1, 0},  // 228
    {"PDiv16Get", PARSE_CMD, cmdPDiv16Get, 0x10100, -1, CTX_STATEMENT, PREC_OPEN, 0, 5, 5, 0},  // 229
    {"PDiv16Set", PARSE_CMD, cmdPDiv16Set, 0x10100, -1, CTX_STATEMENT, PREC_OPEN, 0, 8, 8, 0},  // 230
    {"PDiv16Auto", PARSE_CMD, cmdPDiv16Auto, 0x10100, -1, CTX_STATEMENT, PREC_OPEN, 0, 2, 14, 0},  // 231
    {"RstExAlloc", PARSE_CMD, cmdRstExAlloc, 0x10100, -1, CTX_STATEMENT, PREC_OPEN, 0, 2, 3, 0},  // 232
    {"RstExFree", PARSE_CMD, cmdPalFree, 0x10100, -1, CTX_STATEMENT, PREC_OPEN, 0, 1, 1, 0},  // 233
    {"RstExGet", PARSE_CMD, cmdRstExGet, 0x10100, -1, CTX_STATEMENT, PREC_OPEN, 0, 5, 5, 0},  // 234
    {"RstExSet", PARSE_CMD, cmdRstExSet, 0x10100, -1, CTX_STATEMENT, PREC_OPEN, 0, 5, 5, 0},  // 235
    {"RstExAuto", PARSE_CMD, cmdRstExAuto, 0x10100, -1, CTX_STATEMENT, PREC_OPEN, 0, 2, 10, 0},  // 236
    {"GLineAlloc", PARSE_CMD, cmdDebugLogNop, 0x10100, -1, CTX_STATEMENT, PREC_OPEN, 0, 2, 2, 0},  // 237
    {"GLineLoad", PARSE_CMD, cmdDebugLogNop, 0x10100, -1, CTX_STATEMENT, PREC_OPEN, 0, 3, 3, 0},  // 238
    {"GLineFree", PARSE_CMD, cmdDebugLogNop, 0x10100, -1, CTX_STATEMENT, PREC_OPEN, 0, 1, 1, 0},  // 239
    {"GLineGet", PARSE_CMD, cmdDebugLogNop, 0x10100, -1, CTX_STATEMENT, PREC_OPEN, 0, 3, 6, 0},  // 240
    {"GLineSet", PARSE_CMD, cmdDebugLogNop, 0x10100, -1, CTX_STATEMENT, PREC_OPEN, 0, 3, 6, 0},  // 241
    {"GLineSet2", PARSE_CMD, cmdDebugLogNop, 0x10100, -1, CTX_STATEMENT, PREC_OPEN, 0, 5, 7, 0},  // 242
    {"GLineAuto", PARSE_CMD, cmdDebugLogNop, 0x10100, -1, CTX_STATEMENT, PREC_OPEN, 0, 8, 8, 0},  // 243
    {"PDivAlloc", PARSE_CMD, cmdDebugLogNop, 0x10100, -1, CTX_STATEMENT, PREC_OPEN, 0, 3, 3, 0},  // 244
    {"PDivFree", PARSE_CMD, cmdDebugLogNop, 0x10100, -1, CTX_STATEMENT, PREC_OPEN, 0, 1, 1, 0},  // 245
    {"PDivGet", PARSE_CMD, cmdDebugLogNop, 0x10100, -1, CTX_STATEMENT, PREC_OPEN, 0, 5, 5, 0},  // 246
    {"PDivSet", PARSE_CMD, cmdDebugLogNop, 0x10100, -1, CTX_STATEMENT, PREC_OPEN, 0, 8, 8, 0},  // 247
    {"PDivAuto", PARSE_CMD, cmdDebugLogNop, 0x10100, -1, CTX_STATEMENT, PREC_OPEN, 0, 2, 14, 0},  // 248
    {"GFillAlloc", PARSE_CMD, cmdDebugLogNop, 0x10100, -1, CTX_STATEMENT, PREC_OPEN, 0, 7, 7, 0},  // 249
    {"GFillFree", PARSE_CMD, cmdDebugLogNop, 0x10100, -1, CTX_STATEMENT, PREC_OPEN, 0, 1, 1, 0},  // 250
    {"GFillGet", PARSE_CMD, cmdDebugLogNop, 0x10100, -1, CTX_STATEMENT, PREC_OPEN, 0, 4, 4, 0},  // 251
    {"GFillSet", PARSE_CMD, cmdDebugLogNop, 0x10100, -1, CTX_STATEMENT, PREC_OPEN, 0, 4, 4, 0},  // 252
    {"OvlCtrl", PARSE_CMD, cmdOvlCtrl, 0x10100, -1, CTX_STATEMENT, PREC_OPEN, 0, 1, 1, 0},  // 253
    {"RedrawAll", PARSE_CMD, cmdRedrawAll, 0x10100, -1, CTX_STATEMENT, PREC_OPEN, 0, 0, 0, 0},  // 254
    {"ForceNoDraw", PARSE_CMD, cmdForceNoDraw, 0x10100, -1, CTX_STATEMENT, PREC_OPEN, 0, 1, 1, 0},  // 255
    {"PartsBuilt", PARSE_CMD, cmdPartsBuilt, 0x10100, -1, CTX_STATEMENT, PREC_OPEN, 0, 11, 11, 0},  // 256
    {"KeyJump", PARSE_CMD, cmdKeyJump, 0x10100, -1, CTX_STATEMENT, PREC_OPEN, 0, 3, 3, 0},  // 257
    {"KeyStsGet", PARSE_CMD, cmdKeyStsGet, 0x10100, -1, CTX_STATEMENT, PREC_OPEN, 0, 2, 2, 0},  // 258
    {"KeyStsSet", PARSE_CMD, cmdKeyStsSet, 0x10100, -1, CTX_STATEMENT, PREC_OPEN, 0, 3, 3, 0},  // 259
    {"KeyMouse", PARSE_CMD, cmdKeyMouse, 0x10100, -1, CTX_STATEMENT, PREC_OPEN, 0, 1, 1, 0},  // 260
    {"KeyReset", PARSE_CMD, cmdKeyReset, 0x10100, -1, CTX_STATEMENT, PREC_OPEN, 0, 0, 0, 0},  // 261
    {"Mouse", PARSE_CMD, cmdMouse, 0x10100, -1, CTX_STATEMENT, PREC_OPEN, 0, 1, 2, 0},  // 262 cmdMouse
    {"MPos", PARSE_CMD, cmdMPos, 0x10100, -1, CTX_STATEMENT, PREC_OPEN, 0, 2, 2, 0},  // 263 cmdMPos
    {"MClip", PARSE_CMD, cmdMClip, 0x10100, -1, CTX_STATEMENT, PREC_OPEN, 0, 4, 4, 0},  // 264 cmdMClip
    {"MouseReset", PARSE_CMD, cmdMouseReset, 0x10100, -1, CTX_STATEMENT, PREC_OPEN, 0, 0, 0, 0},  // 265 cmdMouseReset
    {"CurCtrl", PARSE_CMD, cmdCurCtrl, 0x10100, -1, CTX_STATEMENT, PREC_OPEN, 0, 2, SCR_ANY_RIGHT, 0},  // 266 cmdCurCtrl
    {"FontCtrl", PARSE_CMD, cmdFontCtrl, 0x10100, -1, CTX_STATEMENT, PREC_OPEN, 0, 2, SCR_ANY_RIGHT, 0},  // 267
    {"TSet", PARSE_CMD, cmdTSet, 0x10100, -1, CTX_STATEMENT, PREC_OPEN, 0, 8, 8, 0},  // 268
    {"MsgKeySet", PARSE_CMD, cmdMsgKeySet, 0x10100, -1, CTX_STATEMENT, PREC_OPEN, 0, 9, 9, 0},  // 269 cmdMsgKeySet
    {"MsgKeySts", PARSE_CMD, cmdMsgKeySts, 0x10100, -1, CTX_STATEMENT, PREC_OPEN, 0, 2, 2, 0},  // 270 cmdMsgKeySts
    {"MsgCSet", PARSE_CMD, cmdMsgCSet, 0x10100, -1, CTX_STATEMENT, PREC_OPEN, 0, 1, 2, 0},  // 271 cmdMsgCSet
    {"MsgCReset", PARSE_CMD, cmdMsgCReset, 0x10100, -1, CTX_STATEMENT, PREC_OPEN, 0, 1, 1, 0},  // 272 cmdMsgCReset
    {"MsgHideGet", PARSE_CMD, cmdMsgHideGet, 0x10100, -1, CTX_STATEMENT, PREC_OPEN, 0, 1, 1, 0},  // 273 cmdMsgHideGet
    {"MsgHideSet", PARSE_CMD, cmdMsgHideSet, 0x10100, -1, CTX_STATEMENT, PREC_OPEN, 0, 1, 1, 0},  // 274 cmdMsgHideSet
    {"MsgHideUpd", PARSE_CMD, cmdMsgHideUpd, 0x10100, -1, CTX_STATEMENT, PREC_OPEN, 0, 0, 0, 0},  // 275 cmdMsgHideUpd
    {"MsgHideReset", PARSE_CMD, cmdMsgHideReset, 0x10100, -1, CTX_STATEMENT, PREC_OPEN, 0, 0, 0, 0},  // 276 cmdMsgHideReset
    {"CurHideGet", PARSE_CMD, cmdCurHideGet, 0x10100, -1, CTX_STATEMENT, PREC_OPEN, 0, 1, 1, 0},  // 277 cmdCurHideGet
    {"CurHideSet", PARSE_CMD, cmdCurHideSet, 0x10100, -1, CTX_STATEMENT, PREC_OPEN, 0, 1, 1, 0},  // 278 cmdCurHideSet
    {"MsgSmooth", PARSE_CMD, cmdMsgSmooth, 0x10100, -1, CTX_STATEMENT, PREC_OPEN, 0, 1, 1, 0},  // 279 cmdMsgSmooth
    {"MsgRect", PARSE_CMD, cmdMsgRect, 0x10100, -1, CTX_STATEMENT, PREC_OPEN, 0, 2, 6, 0},  // 280 cmdMsgRect
    {"MsgFace", PARSE_CMD, cmdMsgFace, 0x10100, -1, CTX_STATEMENT, PREC_OPEN, 0, 2, 4, 0},  // 281 cmdMsgFace
    {"MsgVoice", PARSE_CMD, cmdMsgVoice, 0x10100, -1, CTX_STATEMENT, PREC_OPEN, 0, 2, 6, 0},  // 282 cmdMsgVoice
    {"MsgReinit", PARSE_CMD, cmdDebugLogNop, 0x10100, -1, CTX_STATEMENT, PREC_OPEN, 0, 1, 1, 0},  // 283
    {"SndInit", PARSE_CMD, cmdSndInit, 0x10100, -1, CTX_STATEMENT, PREC_OPEN, 0, 0, 0, 0},  // 284 cmdSndInit
    {"Config", PARSE_CMD, cmdConfig, 0x10100, -1, CTX_STATEMENT, PREC_OPEN, 0, 5, 5, 0},  // 285 cmdConfig
    {"PcmPlay", PARSE_CMD, cmdPcmPlay, 0x10100, -1, CTX_STATEMENT, PREC_OPEN, 0, 6, 6, 0},  // 286 cmdPcmPlay
    {"PcmLoad", PARSE_CMD, cmdPcmLoad, 0x10100, -1, CTX_STATEMENT, PREC_OPEN, 0, 2, 2, 0},  // 287 cmdPcmLoad
    {"PcmLPlay", PARSE_CMD, cmdPcmLPlay, 0x10100, -1, CTX_STATEMENT, PREC_OPEN, 0, 6, 6, 0},  // 288 cmdPcmLPlay
    {"PcmStop", PARSE_CMD, cmdPcmStop, 0x10100, -1, CTX_STATEMENT, PREC_OPEN, 0, 1, 1, 0},  // 289 cmdPcmStop
    {"PcmVol", PARSE_CMD, cmdPcmVol, 0x10100, -1, CTX_STATEMENT, PREC_OPEN, 0, 4, 4, 0},  // 290 cmdPcmVol
    {"PcmGetPos", PARSE_CMD, cmdPcmGetPos, 0x10100, -1, CTX_STATEMENT, PREC_OPEN, 0, 2, 2, 0},  // 291 cmdPcmGetPos
    {"MLoad", PARSE_CMD, cmdMLoad, 0x10100, -1, CTX_STATEMENT, PREC_OPEN, 0, 2, 4, 0},  // 292 cmdMLoad
    {"MLPlay", PARSE_CMD, cmdMLPlay, 0x10100, -1, CTX_STATEMENT, PREC_OPEN, 0, 6, 6, 0},  // 293 cmdMLPlay
    {"MPlay", PARSE_CMD, cmdMPlay, 0x10100, -1, CTX_STATEMENT, PREC_OPEN, 0, 6, 6, 0},  // 294 cmdMPlay
    {"MStop", PARSE_CMD, cmdMStop, 0x10100, -1, CTX_STATEMENT, PREC_OPEN, 0, 1, 1, 0},  // 295 cmdMStop
    {"MVol", PARSE_CMD, cmdMVol, 0x10100, -1, CTX_STATEMENT, PREC_OPEN, 0, 4, 4, 0},  // 296 cmdMVol
    {"MGetPos", PARSE_CMD, cmdMGetPos, 0x10100, -1, CTX_STATEMENT, PREC_OPEN, 0, 2, 2, 0},  // 297 cmdMGetPos
    {"SeMVol", PARSE_CMD, cmdSeMVol, 0x10100, -1, CTX_STATEMENT, PREC_OPEN, 0, 2, 2, 0},  // 298 cmdSeMVol
    {"VoiceMVol", PARSE_CMD, cmdVoiceMVol, 0x10100, -1, CTX_STATEMENT, PREC_OPEN, 0, 2, 2, 0},  // 299 cmdVoiceMVol
    {"BgmMVol", PARSE_CMD, cmdBgmMVol, 0x10100, -1, CTX_STATEMENT, PREC_OPEN, 0, 2, 2, 0},  // 300 cmdBgmMVol
    {"MovieS", PARSE_CMD, cmdMovieS, 0x10100, -1, CTX_STATEMENT, PREC_OPEN, 0, 2, 10, 0},  // 301
    {"VoiceInit", PARSE_CMD, cmdVoiceInit, 0x10100, -1, CTX_STATEMENT, PREC_OPEN, 0, 6, 6, 0},  // 302 cmdVoiceInit
    {"VoiceChrSet", PARSE_CMD, cmdVoiceChrSet, 0x10100, -1, CTX_STATEMENT, PREC_OPEN, 0, 15, 15, 0},  // 303 cmdVoiceChrSet
    {"VoiceChrGet", PARSE_CMD, cmdVoiceChrGet, 0x10100, -1, CTX_STATEMENT, PREC_OPEN, 0, 3, 3, 0},  // 304 cmdVoiceChrGet
    {"SysVoice", PARSE_CMD, cmdSysVoice, 0x10100, -1, CTX_STATEMENT, PREC_OPEN, 0, 1, 6, 0},  // 305 cmdSysVoice
    {"ShellExit", PARSE_CMD, cmdDebugLogNop, 0x10100, -1, CTX_STATEMENT, PREC_OPEN, 0, 1, 1, 0},  // 306
    {"ExtGame", PARSE_CMD, cmdDebugLogNop, 0x10100, -1, CTX_STATEMENT, PREC_OPEN, 0, 7, 7, 0},  // 307
    {"GameEnd", PARSE_CMD, cmdGameEnd, 0x10100, -1, CTX_STATEMENT, PREC_OPEN, 0, 1, 1, 0},  // 308 cmdGameEnd
    {"MsgBox", PARSE_CMD, cmdMsgBox, 0x10100, -1, CTX_STATEMENT, PREC_OPEN, 0, 3, 3, 0},  // 309 cmdMsgBox
    {"WinMenu", PARSE_CMD, cmdWinMenu, 0x10100, -1, CTX_STATEMENT, PREC_OPEN, 0, 5, 9, 0},  // 310 cmdWinMenu
    {"CfgCtrl", PARSE_CMD, cmdCfgCtrl, 0x10100, -1, CTX_STATEMENT, PREC_OPEN, 0, 1, SCR_ANY_RIGHT, 0},  // 311 cmdCfgCtrl
    {"ExCmdCtrl", PARSE_CMD, cmdExCmdCtrl, 0x10100, -1, CTX_STATEMENT, PREC_OPEN, 0, 2, SCR_ANY_RIGHT, 0},  // 312 cmdExCmdCtrl
    {"SysReset", PARSE_CMD, cmdDebugLogNop, 0x10100, -1, CTX_STATEMENT, PREC_OPEN, 0, 0, 0, 0},  // 313
    {"RegSet", PARSE_CMD, cmdRegSet, 0x10100, -1, CTX_STATEMENT, PREC_OPEN, 0, 1, SCR_ANY_RIGHT, 0},  // 314
    {"RegSetStr", PARSE_CMD, cmdRegSetStr, 0x10100, -1, CTX_STATEMENT, PREC_OPEN, 0, 3, 3, 0},  // 315
    {"RegSetNum", PARSE_CMD, cmdRegSetNum, 0x10100, -1, CTX_STATEMENT, PREC_OPEN, 0, 7, 7, 0},  // 316
    {"RegLoad", PARSE_CMD, cmdRegLoad, 0x10100, -1, CTX_STATEMENT, PREC_OPEN, 0, 3, 3, 0},  // 317
    {"RegPrintf", PARSE_CMD, cmdRegPrintf, 0x10100, -1, CTX_STATEMENT, PREC_OPEN, 0, 3, 19, 0},  // 318
    {"RegCopy", PARSE_CMD, cmdRegCopy, 0x10100, -1, CTX_STATEMENT, PREC_OPEN, 0, 3, 3, 0},  // 319
    {"RegFill", PARSE_CMD, cmdRegFill, 0x10100, -1, CTX_STATEMENT, PREC_OPEN, 0, 3, 3, 0},  // 320
    {"RegStrLen", PARSE_CMD, cmdRegStrLen, 0x10100, -1, CTX_STATEMENT, PREC_OPEN, 0, 2, 2, 0},  // 321
    {"RegStrCut", PARSE_CMD, cmdRegStrCut, 0x10100, -1, CTX_STATEMENT, PREC_OPEN, 0, 6, 6, 0},  // 322
    {"RegCalc", PARSE_CMD, cmdRegCalc, 0x10100, -1, CTX_STATEMENT, PREC_OPEN, 0, 3, 3, 0},  // 323
    {"IFNameSet", PARSE_CMD, cmdIFNameSet, 0x10100, -1, CTX_STATEMENT, PREC_OPEN, 0, 5, 5, 0},  // 324 cmdIFNameSet
    {"IFileChk", PARSE_CMD, cmdIFileChk, 0x10100, -1, CTX_STATEMENT, PREC_OPEN, 0, 2, 2, 0},  // 325 cmdIFileChk
    {"ISaveGbl", PARSE_CMD, cmdISaveGbl, 0x10100, -1, CTX_STATEMENT, PREC_OPEN, 0, 0, 0, 0},  // 326 cmdISaveGbl
    {"IGblFlgGet", PARSE_CMD, cmdIGblFlgGet, 0x10100, -1, CTX_STATEMENT, PREC_OPEN, 0, 2, 2, 0},  // 327 cmdIGblFlgGet
    {"IGblFlgSet", PARSE_CMD, cmdIGblFlgSet, 0x10100, -1, CTX_STATEMENT, PREC_OPEN, 0, 1, 2, 0},  // 328 cmdIGblFlgSet
    {"IGblFlgMsk", PARSE_CMD, cmdIGblFlgMsk, 0x10100, -1, CTX_STATEMENT, PREC_OPEN, 0, 1, 1, 0},  // 329 cmdIGblFlgMsk
    {"IGblValGet", PARSE_CMD, cmdIGblValGet, 0x10100, -1, CTX_STATEMENT, PREC_OPEN, 0, 3, 3, 0},  // 330 cmdIGblValGet
    {"IGblValSet", PARSE_CMD, cmdIGblValSet, 0x10100, -1, CTX_STATEMENT, PREC_OPEN, 0, 3, 3, 0},  // 331 cmdIGblValSet
    {"ILoadGbl", PARSE_CMD, cmdILoadGbl, 0x10100, -1, CTX_STATEMENT, PREC_OPEN, 0, 0, 0, 0},  // 332 cmdILoadGbl
    {"ISave", PARSE_CMD, cmdISave, 0x10100, -1, CTX_STATEMENT, PREC_OPEN, 0, 1, 1, 0},  // 333 cmdISave
    {"ILoad", PARSE_CMD, cmdILoad, 0x10100, -1, CTX_STATEMENT, PREC_OPEN, 0, 1, 1, 0},  // 334 cmdILoad
    {"ILoadCall", PARSE_CMD, cmdILoadCall, 0x10100, -1, CTX_STATEMENT, PREC_OPEN, 0, 1, 3, 0},  // 335 cmdILoadCall
    {"ILoadReg", PARSE_CMD, cmdILoadReg, 0x10100, -1, CTX_STATEMENT, PREC_OPEN, 0, 4, 4, 0},  // 336 cmdILoadReg
    {"IHistReset", PARSE_CMD, cmdIHistReset, 0x10100, -1, CTX_STATEMENT, PREC_OPEN, 0, 0, 0, 0},  // 337
    {"IHistCntGet", PARSE_CMD, cmdIHistCntGet, 0x10100, -1, CTX_STATEMENT, PREC_OPEN, 0, 1, 1, 0},  // 338
    {"IHistGet", PARSE_CMD, cmdIHistGet, 0x10100, -1, CTX_STATEMENT, PREC_OPEN, 0, 3, 3, 0},  // 339
    {"IPageInit", PARSE_CMD, cmdIPageInit, 0x10100, -1, CTX_STATEMENT, PREC_OPEN, 0, 0, 0, 0},  // 340
    {"IPageReset", PARSE_CMD, cmdIPageReset, 0x10100, -1, CTX_STATEMENT, PREC_OPEN, 0, 0, 0, 0},  // 341
    {"IMsgDisp", PARSE_CMD, cmdIMsgDisp, 0x10100, -1, CTX_STATEMENT, PREC_OPEN, 0, 2, 4, 0},  // 342
    {"IFileSet", PARSE_CMD, cmdIFileSet, 0x10100, -1, CTX_STATEMENT, PREC_OPEN, 0, 2, 14, 0},  // 343
    {"IFileNum", PARSE_CMD, cmdIFileNum, 0x10100, -1, CTX_STATEMENT, PREC_OPEN, 0, 2, 10, 0},  // 344
    {"IFileVal", PARSE_CMD, cmdIFileVal, 0x10100, -1, CTX_STATEMENT, PREC_OPEN, 0, 3, 11, 0},  // 345
    {"IFileStr", PARSE_CMD, cmdIFileStr, 0x10100, -1, CTX_STATEMENT, PREC_OPEN, 0, 4, 12, 0},  // 346
    {"IFileReset", PARSE_CMD, cmdIFileReset, 0x10100, -1, CTX_STATEMENT, PREC_OPEN, 0, 1, 1, 0},  // 347
    {"ISurfSet", PARSE_CMD, cmdISurfSet, 0x10100, -1, CTX_STATEMENT, PREC_OPEN, 0, 1, 1, 0},  // 348
    {"ISSurfSet", PARSE_CMD, cmdISSurfSet, 0x10100, -1, CTX_STATEMENT, PREC_OPEN, 0, 1, 1, 0},  // 349
    {"ISurfReset", PARSE_CMD, cmdISurfReset, 0x10100, -1, CTX_STATEMENT, PREC_OPEN, 0, 1, 1, 0},  // 350
    {"ISSurfReset", PARSE_CMD, cmdISSurfReset, 0x10100, -1, CTX_STATEMENT, PREC_OPEN, 0, 1, 1, 0},  // 351
    {"IChrSet", PARSE_CMD, cmdIChrSet, 0x10100, -1, CTX_STATEMENT, PREC_OPEN, 0, 1, 1, 0},  // 352
    {"ISChrSet", PARSE_CMD, cmdISChrSet, 0x10100, -1, CTX_STATEMENT, PREC_OPEN, 0, 1, 1, 0},  // 353
    {"IChrReset", PARSE_CMD, cmdIChrReset, 0x10100, -1, CTX_STATEMENT, PREC_OPEN, 0, 1, 1, 0},  // 354
    {"ISChrReset", PARSE_CMD, cmdISChrReset, 0x10100, -1, CTX_STATEMENT, PREC_OPEN, 0, 1, 1, 0},  // 355
    {"IHistRewind", PARSE_CMD, cmdIHistRewind, 0x10100, -1, CTX_STATEMENT, PREC_OPEN, 0, 1, 1, 0},  // 356
    {"IHistChk", PARSE_CMD, cmdIHistChk, 0x10100, -1, CTX_STATEMENT, PREC_OPEN, 0, 1, 1, 0},  // 357
    {"IPageStart", PARSE_CMD, cmdIPageStart, 0x10101, 20, CTX_STATEMENT, PREC_OPEN, 0, 1, 2, 0},  // 358
    {"IPageEnd", PARSE_CMD, cmdIPageEnd, 0x10100, -1, CTX_STATEMENT, PREC_OPEN, 0, 1, 2, 0},  // 359
    {"ISelStart", PARSE_CMD, cmdISelStart, 0x10100, -1, CTX_STATEMENT, PREC_OPEN, 0, 2, 2, 0},  // 360
    {"ISelEnd", PARSE_CMD, cmdISelEnd, 0x10100, -1, CTX_STATEMENT, PREC_OPEN, 0, 0, 0, 0},  // 361
    {"ISelect", PARSE_CMD, cmdISelect, 0x10100, -1, CTX_STATEMENT, PREC_OPEN, 0, 2, 2, 0},  // 362
    {"ISelSet", PARSE_CMD, cmdISelSet, 0x10100, -1, CTX_STATEMENT, PREC_OPEN, 0, 1, 1, 0},  // 363
    {"IGblSelSet", PARSE_CMD, cmdIGblSelSet, 0x10100, -1, CTX_STATEMENT, PREC_OPEN, 0, 3, 3, 0},  // 364
    {"IGblSelDel", PARSE_CMD, cmdIGblSelDel, 0x10100, -1, CTX_STATEMENT, PREC_OPEN, 0, 1, 1, 0},  // 365
    {"IGblPageMode", PARSE_CMD, cmdIGblPageMode, 0x10100, -1, CTX_STATEMENT, PREC_OPEN, 0, 1, 1, 0},  // 366
    {"ISkipGet", PARSE_CMD, cmdISkipGet, 0x10100, -1, CTX_STATEMENT, PREC_OPEN, 0, 1, 1, 0},  // 367
    {"ISkipSet", PARSE_CMD, cmdISkipSet, 0x10100, -1, CTX_STATEMENT, PREC_OPEN, 0, 2, 2, 0},  // 368
    {"IMPlay", PARSE_CMD, cmdIMPlay, 0x10100, -1, CTX_STATEMENT, PREC_OPEN, 0, 6, 6, 0},  // 369
    {"IMStop", PARSE_CMD, cmdIMStop, 0x10100, -1, CTX_STATEMENT, PREC_OPEN, 0, 1, 1, 0},  // 370
    {"IQSaveCtrl", PARSE_CMD, cmdIQSaveCtrl, 0x10100, -1, CTX_STATEMENT, PREC_OPEN, 0, 1, 3, 0},  // 371 cmdIQSaveCtrl
    {"IChgSaveReg", PARSE_CMD, cmdIChgSaveReg, 0x10100, -1, CTX_STATEMENT, PREC_OPEN, 0, 2, 2, 0},  // 372 cmdIChgSaveReg
    {"HistoryCtrl", PARSE_CMD, cmdHistoryCtrl, 0x10100, -1, CTX_STATEMENT, PREC_OPEN, 0, 2, SCR_ANY_RIGHT, 0},  // 373 cmdHistoryCtrl
    {"MenuInit", PARSE_CMD, cmdMenuInit, 0x10100, -1, CTX_STATEMENT, PREC_OPEN, 0, 0, 0, 0},  // 374 cmdMenuInit
    {"SetMenu", PARSE_CMD, cmdSetMenu, 0x10100, -1, CTX_STATEMENT, PREC_OPEN, 0, 3, 3, 0},  // 375 cmdSetMenu
    {"Menu", PARSE_CMD, cmdMenu, 0x10100, -1, CTX_STATEMENT, PREC_OPEN, 0, 3, 5, 0},  // 376 cmdMenu
    {"MenuCSet", PARSE_CMD, cmdMenuCSet, 0x10100, -1, CTX_STATEMENT, PREC_OPEN, 0, 1, 1, 0},  // 377 cmdMenuCSet
    {"MenuCReset", PARSE_CMD, cmdMenuCReset, 0x10100, -1, CTX_STATEMENT, PREC_OPEN, 0, 1, 1, 0},  // 378 cmdMenuCReset
    {"MenuStsGet", PARSE_CMD, cmdMenuStsGet, 0x10100, -1, CTX_STATEMENT, PREC_OPEN, 0, 2, 2, 0},  // 379 cmdMenuStsGet
    {"MenuStsSet", PARSE_CMD, cmdMenuStsSet, 0x10100, -1, CTX_STATEMENT, PREC_OPEN, 0, 3, 3, 0},  // 380 cmdMenuStsSet
    {"SetMenuRect", PARSE_CMD, cmdSetMenuRect, 0x10100, -1, CTX_STATEMENT, PREC_OPEN, 0, 4, 4, 0},  // 381 cmdSetMenuRect
    {"SMenuInit", PARSE_CMD, cmdSMenuInit, 0x10100, -1, CTX_STATEMENT, PREC_OPEN, 0, 0, 0, 0},  // 382 cmdSMenuInit
    {"SetSMenu", PARSE_CMD, cmdSetSMenu, 0x10100, -1, CTX_STATEMENT, PREC_OPEN, 0, 3, 3, 0},  // 383 cmdSetSMenu
    {"SMenu", PARSE_CMD, cmdSMenu, 0x10100, -1, CTX_STATEMENT, PREC_OPEN, 0, 3, 5, 0},  // 384 cmdSMenu
    {"SMenuCSet", PARSE_CMD, cmdSMenuCSet, 0x10100, -1, CTX_STATEMENT, PREC_OPEN, 0, 1, 1, 0},  // 385 cmdSMenuCSet
    {"SMenuCReset", PARSE_CMD, cmdSMenuCReset, 0x10100, -1, CTX_STATEMENT, PREC_OPEN, 0, 1, 1, 0},  // 386 cmdSMenuCReset
    {"SMenuStsGet", PARSE_CMD, cmdSMenuStsGet, 0x10100, -1, CTX_STATEMENT, PREC_OPEN, 0, 2, 2, 0},  // 387 cmdSMenuStsGet
    {"SMenuStsSet", PARSE_CMD, cmdSMenuStsSet, 0x10100, -1, CTX_STATEMENT, PREC_OPEN, 0, 3, 3, 0},  // 388 cmdSMenuStsSet
    {"SEKWaitSet", PARSE_CMD, cmdSEKWaitSet, 0x10100, -1, CTX_STATEMENT, PREC_OPEN, 0, 2, 6, 0},  // 389 cmdSEKWaitSet
    {"ChipMode", PARSE_CMD, cmdChipMode, 0x10100, -1, CTX_STATEMENT, PREC_OPEN, 0, 1, 1, 0},  // 390 cmdChipMode
    {"ChipAlloc", PARSE_CMD, cmdChipAlloc, 0x10100, -1, CTX_STATEMENT, PREC_OPEN, 0, 1, 7, 0},  // 391 cmdChipAlloc
    {"ChipPrm", PARSE_CMD, cmdChipPrm, 0x10100, -1, CTX_STATEMENT, PREC_OPEN, 0, 4, 4, 0},  // 392 cmdChipPrm
    {"ChipDel", PARSE_CMD, cmdChipDel, 0x10100, -1, CTX_STATEMENT, PREC_OPEN, 0, 1, 1, 0},  // 393 cmdChipDel
    {"ChipUpdate", PARSE_CMD, cmdChipUpdate, 0x10100, -1, CTX_STATEMENT, PREC_OPEN, 0, 1, 1, 0},  // 394 cmdChipUpdate
    {"MWBTSet", PARSE_CMD, cmdMWBTSet, 0x10100, -1, CTX_STATEMENT, PREC_OPEN, 0, 4, 4, 0},  // 395 cmdMWBTSet
    {"MWBTUpdate", PARSE_CMD, cmdMWBTUpdate, 0x10100, -1, CTX_STATEMENT, PREC_OPEN, 0, 6, 6, 0},  // 396 cmdMWBTUpdate
    {"ScrSnap", PARSE_CMD, cmdScrSnap, 0x10100, -1, CTX_STATEMENT, PREC_OPEN, 0, 2, 4, 0},  // 397 cmdScrSnap
    {"ColFilter", PARSE_CMD, cmdColFilter, 0x10100, -1, CTX_STATEMENT, PREC_OPEN, 0, 4, 16, 0},  // 398 cmdColFilter
    {"BlurFilter", PARSE_CMD, cmdBlurFilter, 0x10100, -1, CTX_STATEMENT, PREC_OPEN, 0, 3, 16, 0},  // 399 cmdBlurFilter
    {"GetAppInfo", PARSE_CMD, cmdGetAppInfo, 0x10100, -1, CTX_STATEMENT, PREC_OPEN, 0, 3, 3, 0},  // 400 cmdGetAppInfo
    {"SetAppInfo", PARSE_CMD, cmdSetAppInfo, 0x10100, -1, CTX_STATEMENT, PREC_OPEN, 0, 2, 2, 0},  // 401 cmdSetAppInfo
    {"MenuCtrl", PARSE_CMD, cmdMenuCtrl, 0x10100, -1, CTX_STATEMENT, PREC_OPEN, 0, 3, SCR_ANY_RIGHT, 0},  // 402
    {"IMMCtrl", PARSE_CMD, cmdIMMCtrl, 0x10100, -1, CTX_STATEMENT, PREC_OPEN, 0, 2, SCR_ANY_RIGHT, 0},  // 403 cmdIMMCtrl
    {"EvtCtrl", PARSE_CMD, cmdEvtCtrl, 0x10100, -1, CTX_STATEMENT, PREC_OPEN, 0, 1, SCR_ANY_RIGHT, 0},  // 404 cmdEvtCtrl
    {"FreeDBCtrl", PARSE_CMD, cmdFreeDBCtrl, 0x10100, -1, CTX_STATEMENT, PREC_OPEN, 0, 3, SCR_ANY_RIGHT, 0},  // 405 cmdFreeDBCtrl
    {"AutoDBCtrl", PARSE_CMD, cmdAutoDBCtrl, 0x10100, -1, CTX_STATEMENT, PREC_OPEN, 0, 2, SCR_ANY_RIGHT, 0},  // 406 cmdAutoDBCtrl
    {"SLGPrmCtrl", PARSE_CMD, cmdSLGPrmCtrl, 0x10100, -1, CTX_STATEMENT, PREC_OPEN, 0, 1, SCR_ANY_RIGHT, 0},  // 407
    {nullptr, PARSE_CMD, nullptr, 0, -1, 0, 0, 0, 0, 0, 0},
};

namespace {
// One step of the running hash. The arithmetic is unsigned, so an overflow wraps modulo 2^32
// instead of being undefined, which constant evaluation would reject. The signed reading matters
// for bytes from 0x80 up: with h = 1 and b = 0xFF the result is 137 - 1 = 136, while adding 255
// would give 392 and so another stamp. h is changed in place, so the calls form a chain whose
// order is part of the result.
constexpr void hashByte(uint32_t& h, uint8_t b) {
  // Each byte counts as a signed 8-bit value.
  h = h * 137u + static_cast<uint32_t>(static_cast<int32_t>(static_cast<int8_t>(b)));
}

// Feeds a 32-bit value into the hash as four bytes, lowest first. Shifting, rather than reading
// the value's memory, gives the same result on machines of either byte order and is allowed in
// constant evaluation. Zero bytes are fed too and are not without effect, since each one still
// multiplies h by 137.
constexpr void hashWord(uint32_t& h, uint32_t v) {
  // The shifts are 0, 8, 16 and 24, and the cast keeps the low byte of each result. Starting at h
  // = 0, the value 0x10101 gives the bytes 1, 1, 1, 0, and h goes 1, 138, 18907, 2590259. The
  // value -1 arrives as 0xFFFFFFFF, whose four bytes each count as -1, so h goes -1, -138, -18907,
  // -2590260, all modulo 2^32.
  for (int k = 0; k < 4; k++) hashByte(h, static_cast<uint8_t>(v >> (8 * k)));
}

// Hashes the first count rows into a number from 0 to 4013. A row adds the bytes of its name and
// then eight numeric fields of four bytes each, so MsgOut adds 6 + 32 = 38 bytes. The parse kind
// and the handler are not read: changing only those leaves the hash as it was. The order of the
// fields is part of the result, so rearranging the calls below would normally change the stamp of
// an unchanged table. The first count rows must all have a name.
constexpr uint32_t tableHash(const ScrCmdDef* rows, int count) {
  // A zero or negative count returns before rows is touched, so no valid pointer is needed in that
  // case. The modulo at the end can also produce 0 for a table that has rows, so a hash of 0 by
  // itself does not show that the table was empty.
  if (count < 1) return 0;
  // With a start of 0 the first byte enters unscaled. For row 0, MsgOut, h goes 77 for M, then 77
  // * 137 + 115 = 10664 for s, 1461071 for g and 200166806 for O. The u would make it 27422852539,
  // which does not fit in 32 bits and wraps to 1653048763. Wrapping is thus a normal part of the
  // hash from the first name on.
  uint32_t h = 0;
  // h is not reset between rows, so each row is mixed on top of the earlier ones. Exchanging two
  // rows normally changes the hash although the set of commands is the same, which matters because
  // the position is the opcode. The loop is bounded by count and does not look for the null name,
  // so the closing row must stay outside count.
  for (int i = 0; i < count; i++) {
    // Only the name and the numeric fields are taken from the row. A handler's address could not
    // serve here: it can differ from build to build, and constant evaluation has no way to turn a
    // pointer into bytes.
    const ScrCmdDef& r = rows[i];
    // The closing zero of the name is not hashed; the 32 bytes of fields that follow stand between
    // this name and the next. The pointer is followed without a check, so a row with a null name
    // must not get here. Going through uint8_t, with hashByte then reading the byte as signed,
    // gives one result whether plain char is signed or unsigned on the platform.
    for (const char* c = r.name; *c; c++) hashByte(h, static_cast<uint8_t>(*c));
    // As 137 is odd, multiplying by it modulo 2^32 loses nothing. A change to one single byte,
    // such as one flag going from 0x10100 to 0x10101, therefore still shows in h after the last
    // row, and only the final modulo can hide it. Changes to several bytes can cancel out, though
    // that takes a coincidence.
    hashWord(h, r.flags);
    // The cast of a negative value to uint32_t is defined as modulo 2^32, so the -1 of a row
    // without a special id becomes four 0xFF bytes. Giving such a row the id 21 would feed 21, 0,
    // 0, 0 instead. Through this word the stamp also reflects the ids from which the reverse index
    // is built.
    hashWord(h, static_cast<uint32_t>(r.specialId));
    // Contexts are what separates rows that share a name, so they belong in the hash. The
    // semicolon stands in the table as row 3, for CTX_STATEMENT, CTX_AFTER and CTX_OPERAND, and
    // again as row 8, for CTX_ESC_AFTER and CTX_ESC_OPERAND. Moving a flag from one to the other
    // alters the words of both rows while their names stay the same.
    hashWord(h, r.contexts);
    // The numbers rise in the order of C's operators: 1 for assignment, 3 for ||, 4 for &&, then 5
    // to 7 for the bit operators, 8 and 9 for comparisons, 10 for shifts, 11 for + and -, 12 for
    // *, / and %, and 15 for the unary ones. A new operator has to fit into this scale. Brackets,
    // separators and commands use the PREC_ constants instead.
    hashWord(h, static_cast<uint32_t>(r.precedence));
    // Number of operands taken from the left, which is 1 for the binary operators and the opening
    // square bracket and 0 for the other rows. It is the second difference between the two minus
    // rows: row 13, opNeg, has 0 and row 20, opSub, has 1.
    hashWord(h, static_cast<uint32_t>(r.leftCount));
    // Smallest number of arguments on the right. Together with maxRight it forms a range, and the
    // two are equal when the number is fixed: Wait has 1 and 1, while CMake has 1 and 10, so nine
    // of its arguments may be left out. A handler with optional arguments has to cope with any
    // number in its row's range.
    hashWord(h, static_cast<uint32_t>(r.minRight));
    // Largest number of arguments on the right, or SCR_ANY_RIGHT where the row sets no fixed upper
    // limit, as for CallSub with at least one argument. Both ends of the range are hashed, so
    // allowing one more optional argument normally changes the stamp although the command's name
    // and opcode stay the same.
    hashWord(h, static_cast<uint32_t>(r.maxRight));
    // Holds 1 for rows that yield a value, which are the operators, the opening brackets, the
    // comma and the % functions, and 0 for the commands and the backslash escapes. This is the
    // last word of a row; the name of the next row follows it directly in the hash.
    hashWord(h, static_cast<uint32_t>(r.resultCount));
  }
  // Reduced once, after the last row, so that h keeps its full 32 bits while rows are mixed in.
  // Reducing inside the loop would give other values. The result is at most 4013 and so fits the
  // 16 bits that tableStamp has for it, but with only 4014 possible values different tables can
  // share one.
  return h % 4014u;
}

// Packs the hash and the number of rows into one value, the hash in the upper 16 bits and the
// count in the lower 16. The table is measured here instead of being given a length, so rows must
// not be null and must end with a row whose name is null. Without that row the loop would run past
// the array: in constant evaluation this stops the build, at run time nothing stops it.
constexpr uint32_t tableStamp(const ScrCmdDef* rows) {
  // Ends as the number of rows before the null name, which is also the index of that closing row.
  // In ScrCmdTable the rows run from 0 to 407, so the count is 408. A null name further up would
  // end the count there and leave the rows behind it out of the stamp.
  int count = 0;
  while (rows[count].name) count++;
  // A stamp of 0 stands for an empty table, one that starts with the null name. A table with 1 to
  // 65535 rows cannot produce it, because its count makes the lower half non-zero even when the
  // hash happens to be 0.
  if (count == 0) return 0;
  // The hash is at most 4013, or 0xFAD, so the shift pushes no bits out and the top four bits of
  // the stamp stay 0. The count has to stay below 65536, or it would carry into the half that
  // holds the hash. With 408 rows and a hash of, say, 1000 the stamp would be 1000 * 65536 + 408 =
  // 65536408.
  return (tableHash(rows, count) << 16) + static_cast<uint32_t>(count);
}

// Turns the table round: the result is indexed by specialId and holds row numbers. Ids 0 to 9 lead
// to rows 0 to 9, ids 10 and 11 to rows 14 and 15, ids 12 to 19 to rows 125 to 132, and id 20 to
// row 358. Because the map is rebuilt from the table, a lookup by id still finds its command after
// rows have moved, which a row number written by hand would not.
constexpr std::array<int32_t, SCR_SPECIAL_COUNT> specialRows() {
  // The braces give the array a value at once, which a constexpr function must do before C++20.
  // The zeros they put there are only temporary and do not mean row 0.
  std::array<int32_t, SCR_SPECIAL_COUNT> m{};
  // -1 marks an id that no row claims. Leaving the zeros would be wrong, since 0 is the number of
  // a real row, MsgOut. ScrCmdRow answers -1 with null, so an unclaimed id leads to no row instead
  // of to a wrong command.
  for (int32_t& v : m) v = -1;
  // Stops at the null name, the same end that tableStamp uses, so the stamp and the map cover the
  // same rows. No bound on i is needed: this runs in constant evaluation, where reading past the
  // end of the array is an error that stops the build.
  for (int i = 0; ScrCmdTable[i].name; i++) {
    // Of the 408 rows, 21 have an id from 0 to 20; the other 387 hold -1 and leave the map
    // untouched.
    const int32_t id = ScrCmdTable[i].specialId;
    // The lower bound drops the -1 rows and the upper one keeps the write inside the array. An id
    // of SCR_SPECIAL_COUNT or more is passed over, so a new id needs the count raised with it. Ids
    // must be unique, since a second row with the same id would overwrite the first. For example,
    // row 125, If2, has id 12, so entry 12 becomes 125.
    if (id >= 0 && id < SCR_SPECIAL_COUNT) m[id] = i;
  }
  // Each entry is now -1 or the number of a named row, so it can be passed to ScrCmdRow without
  // further checks.
  return m;
}
// Being constexpr, the map is worked out during the build and needs no start-up code, so it is
// ready even for initialisers that run before main. It has to stand below ScrCmdTable, whose
// contents it reads. A function cannot return a plain array, which is why the result is a
// std::array here and is copied entry by entry into specialRow below.
constexpr std::array<int32_t, SCR_SPECIAL_COUNT> kSpecialRows = specialRows();
}  // namespace

// Calculated during the build, so it follows edits to the table without any number to update by
// hand. Different stamps prove that the hashed parts of two tables differ. Equal stamps do not
// prove the opposite: the row counts match, but two tables can share a hash, and a changed handler
// or parse kind does not show at all.
constexpr uint32_t ScrStamp = tableStamp(ScrCmdTable);
// Ties the rows actually present to SCR_ROW_COUNT; the lower half of the stamp is 408, or 0x198.
// If a row is removed but the constant stays, the array is filled up with zeroed rows, the count
// comes out short and the build stops here. A null name in the middle is caught in the same way.
// ScrCmdRow relies on this, since it checks the opcode against the constant alone.
static_assert((ScrStamp & 0xFFFF) == SCR_ROW_COUNT);

// The map as a plain array: specialRow[20] is 358, the row of IPageStart. The entries are written
// out one by one, so raising SCR_SPECIAL_COUNT calls for a new initialiser here as well. An entry
// without one would be filled with 0, which is the row of MsgOut and not the -1 of an unclaimed
// id. Lowering the count below 21 does not compile, as there would be more initialisers than
// elements.
constexpr int32_t specialRow[SCR_SPECIAL_COUNT] = {
    kSpecialRows[0],  kSpecialRows[1],  kSpecialRows[2],  kSpecialRows[3],  kSpecialRows[4],
    kSpecialRows[5],  kSpecialRows[6],  kSpecialRows[7],  kSpecialRows[8],  kSpecialRows[9],
    kSpecialRows[10], kSpecialRows[11], kSpecialRows[12], kSpecialRows[13], kSpecialRows[14],
    kSpecialRows[15], kSpecialRows[16], kSpecialRows[17], kSpecialRows[18], kSpecialRows[19],
    kSpecialRows[20],
};

// Gives other code the hash function that is local to this unit, usable at run time and with any
// row array. The caller supplies the length, so the array needs no closing row, but count must not
// go beyond the rows that have a name. For ScrCmdTable with SCR_ROW_COUNT the result equals the
// upper half of ScrStamp.
uint32_t ScrCmdTableHash(const ScrCmdDef* rows, int count) { return tableHash(rows, count); }
// Uses the same code as ScrStamp, so calling it with ScrCmdTable returns exactly that value, and a
// stamp made for another table can be compared with it directly. Unlike ScrCmdTableHash it takes
// no length and finds the end by itself, so the array must be closed by a row with a null name.
uint32_t ScrCmdTableStamp(const ScrCmdDef* rows) { return tableStamp(rows); }

// Looks up a row by opcode, which is simply its index: 110 gives Call, 407 gives SLGPrmCtrl. The
// result points into the constant table, so it stays valid for the whole run and must not be
// freed. A row does not always come with a handler: rows 6 to 9, the closing brackets, the second
// semicolon and the comma, have a null one, so check it before calling through it.
const ScrCmdDef* ScrCmdRow(int32_t opcode) {
  // Covers negative numbers, including the -1 that specialRow uses for an unclaimed id, and
  // everything past the last command. Index SCR_ROW_COUNT would still be inside the array, but it
  // is the closing row with the null name, so it is refused as well. Callers have to be ready for
  // null.
  if (opcode < 0 || opcode >= SCR_ROW_COUNT) return nullptr;
  // The row found here has a name, as the static_assert above has already shown that the first
  // SCR_ROW_COUNT rows are all named. Commands that do nothing keep a row of their own, with
  // cmdDebugLogNop as handler, and are found like the others; taking such a row out would move the
  // opcodes behind it down by one.
  return &ScrCmdTable[opcode];
}
