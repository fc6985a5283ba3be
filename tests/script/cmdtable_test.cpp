/*
 * Pins the script command table: the place and data of its rows, their handlers, and the stamp
 * computed from them. The table ends at a row with a null name, and both the row searches and the
 * stamp depend on that end mark. The stamp packs a hash into its upper 16 bits and the row count
 * into its lower 16. Tests that alter rows work on a copy, so the shared table stays as it is for
 * the others.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "common/pending.h"
#include "script/args.h"
#include "script/cmddebug.h"
#include "script/cmdtable.h"
#include "script/flow.h"
#include "script/taskcmd.h"

namespace {
// Returns the first row with this name that shares at least one context bit with the mask, or -1.
// A row whose contexts are 0 can't be found this way.
int rowOf(const char* name, uint32_t context) {
  for (int i = 0; ScrCmdTable[i].name; i++) {
    if ((ScrCmdTable[i].contexts & context) && std::strcmp(ScrCmdTable[i].name, name) == 0) return i;
  }
  return -1;
}

std::vector<ScrCmdDef> tableCopy() {
  // The extra row is the end mark. ScrCmdTableStamp takes no length, so a copy without it would be
  // read past its end.
  return std::vector<ScrCmdDef>(ScrCmdTable, ScrCmdTable + SCR_ROW_COUNT + 1);
}
}  // namespace

TEST(CmdTable, HasItsRowsInTheirFixedPlaces) {
  int rows = 0;
  while (ScrCmdTable[rows].name) rows++;
  EXPECT_EQ(rows, 408);
  EXPECT_EQ(ScrCmdTable[408].name, nullptr);
  EXPECT_EQ(ScrStamp & 0xFFFF, 408u);
  EXPECT_EQ(ScrCmdTableStamp(ScrCmdTable), ScrStamp);

  struct Fixed {
    const char* name;
    int row;
  } fixed[] = {{"MsgOut", 0},    {"DebugS", 101},     {"If2", 125},   {"Break", 132},
               {"CInit", 161},   {"RegSet", 314},     {"IPageStart", 358},
               {"SLGPrmCtrl", 407}};
  for (const Fixed& f : fixed) {
    SCOPED_TRACE(f.name);
    ASSERT_LT(f.row, 408);
    EXPECT_STREQ(ScrCmdTable[f.row].name, f.name);
  }
}

TEST(CmdTable, SampledRowsCarryTheirData) {
  // Bit 0 of the flags goes with the special id in these samples: 0x10101 comes with an id of 0 or
  // more, 0x10100 with -1. Rows 3 and 8 share the name ";" and differ in their contexts.
  struct Sample {
    int row;
    const char* name;
    ScrParserKind parser;
    uint32_t flags;
    int32_t special;
    uint32_t contexts;
    int32_t prec, left, minR, maxR, results;
  } samples[] = {
      {0, "MsgOut", PARSE_CMD, 0x10101, 0, 0, -997, 0, 1, 1, 0},
      {2, "}", PARSE_CMD, 0x10101, 2, 0x11110000, -999, 0, 0, 0, 0},
      {3, ";", PARSE_CMD, 0x10101, 3, 0x1101, -999, 0, 0, 0, 0},
      {4, "(", PARSE_CMD, 0x20101, 4, 0x10001000, -997, 0, 0, 999, 1},
      {5, "[", PARSE_CMD, 0x101, 5, 0x1000100, -997, 1, 1, 1, 1},
      {8, ";", PARSE_CMD, 0x1, 8, 0x11000000, -997, 0, 0, 0, 0},
      {9, ",", PARSE_CMD, 0x1, 9, 0x1000100, -996, 0, 1, 1, 1},
      {14, "@@", PARSE_CMD, 0x1000101, 10, 0x10001001, 15, 0, 1, 1, 1},
      {31, "|", PARSE_CMD, 0x100, -1, 0x1000100, 5, 1, 1, 1, 1},
      {34, "=", PARSE_CMD, 0x1010100, -1, 0x1000100, 1, 1, 1, 1, 1},
      {35, "%MouseX", PARSE_CMD, 0x2010100, -1, 0x10001000, -997, 0, 0, 0, 1},
      {41, "%AINBOX(", PARSE_CMD, 0x10100, -1, 0x10001000, -997, 0, 4, 4, 1},
      {51, "%BitSHR(", PARSE_CMD, 0x100, -1, 0x10001000, -997, 0, 2, 2, 1},
      {57, "\\FaceInit(", PARSE_CMD, 0x10100, -1, 0x110000, -997, 0, 34, 34, 0},
      {88, "\\x", PARSE_CMD, 0x2010100, -1, 0x110000, -997, 0, 0, 0, 0},
      {100, "\\t", PARSE_CMD, 0x10100, -1, 0x110000, -997, 0, 1, 1, 0},
      {104, "DebugPrintf", PARSE_CMD, 0x10100, -1, 1, -997, 0, 2, 18, 0},
      {125, "If2", PARSE_IF2, 0x10101, 12, 1, -997, 0, 2, 2, 0},
      {129, "Case", PARSE_CASE, 0x10101, 16, 1, -997, 0, 2, 2, 0},
      {131, "Continue", PARSE_LOOPEXIT, 0x10101, 18, 1, -997, 0, 1, 1, 0},
      {150, "SPrintf", PARSE_CMD, 0x10100, -1, 1, -997, 0, 14, 999, 0},
      {358, "IPageStart", PARSE_CMD, 0x10101, 20, 1, -997, 0, 1, 2, 0},
  };
  for (const Sample& s : samples) {
    SCOPED_TRACE(s.row);
    const ScrCmdDef& r = ScrCmdTable[s.row];
    EXPECT_STREQ(r.name, s.name);
    EXPECT_EQ(r.parser, s.parser);
    EXPECT_EQ(r.flags, s.flags);
    EXPECT_EQ(r.specialId, s.special);
    EXPECT_EQ(r.contexts, s.contexts);
    EXPECT_EQ(r.precedence, s.prec);
    EXPECT_EQ(r.leftCount, s.left);
    EXPECT_EQ(r.minRight, s.minR);
    EXPECT_EQ(r.maxRight, s.maxR);
    EXPECT_EQ(r.resultCount, s.results);
  }
}

TEST(CmdTable, SpecialIdsAppearOnceAndOnlyWithTheFlag) {
  std::vector<int> seen(SCR_SPECIAL_COUNT, 0);
  for (int i = 0; i < SCR_ROW_COUNT; i++) {
    const ScrCmdDef& r = ScrCmdTable[i];
    SCOPED_TRACE(i);
    // Checked in both directions: a flagged row needs an id, and a row with an id needs the flag.
    EXPECT_EQ((r.flags & CMD_SPECIAL) != 0, r.specialId >= 0);
    // Must stop the test here, because a larger id would index past the end of seen below.
    ASSERT_LT(r.specialId, SCR_SPECIAL_COUNT);
    if (r.specialId >= 0) {
      seen[r.specialId]++;
      // specialRow is the reverse map, from special id to row, and has to follow when rows move.
      EXPECT_EQ(specialRow[r.specialId], i);
    }
  }
  // Catches ids that no row uses as well as ids used twice; the loop over the rows can't notice an
  // absent one.
  for (int id = 0; id < SCR_SPECIAL_COUNT; id++) EXPECT_EQ(seen[id], 1) << "special id " << id;
}

TEST(CmdTable, ContextsKeepTwinNamesApart) {
  // Twins are told apart by context alone, so their masks must not overlap. The two ";" rows have
  // 0x1101 and 0x11000000, which share no bit.
  EXPECT_EQ(rowOf("+", CTX_AFTER), 19);
  EXPECT_EQ(rowOf("+", CTX_OPERAND), 10);
  EXPECT_EQ(rowOf("-", CTX_AFTER), 20);
  EXPECT_EQ(rowOf("-", CTX_OPERAND), 13);
  EXPECT_EQ(rowOf(";", CTX_STATEMENT), 3);
  EXPECT_EQ(rowOf(";", CTX_ESC_AFTER), 8);
  EXPECT_EQ(ScrCmdTable[0].contexts, 0u);  // MsgOut is never found by name
}

TEST(CmdTable, HandlersOfTheBuiltAndIgnoredRows) {
  const char* ignored[] = {"DebugS",    "DebugW",    "DebugV",    "DebugPrintf", "EndIf",     "EndSwitch",
                           "MdlInit",   "MdlChk",    "MdlLoad",   "MdlErase",    "MdlMode",   "TweenCtrl",
                           "CStencil",  "CReductR",  "CRotate",   "GLineAlloc",  "GLineLoad", "GLineFree",
                           "GLineGet",  "GLineSet",  "GLineSet2", "GLineAuto",   "PDivAlloc", "PDivFree",
                           "PDivGet",   "PDivSet",   "PDivAuto",  "GFillAlloc",  "GFillFree", "GFillGet",
                           "GFillSet",  "MsgReinit", "ShellExit", "ExtGame",     "SysReset"};
  std::set<std::string> ignoredSet(std::begin(ignored), std::end(ignored));
  // A name entered twice would collapse in the set and show up here as a smaller count.
  EXPECT_EQ(ignoredSet.size(), 35u);
  for (int i = 0; i < SCR_ROW_COUNT; i++) {
    // Works both ways: a listed row must use the ignoring handler, and a row that uses it must be
    // listed.
    const bool sink = ScrCmdTable[i].handler == cmdDebugLogNop;
    EXPECT_EQ(sink, ignoredSet.count(ScrCmdTable[i].name) == 1) << ScrCmdTable[i].name;
  }
  struct Built {
    const char* name;
    ScrHandler handler;
  } built[] = {{"DebugT", cmdDebugT}, {"CInit", cmdCInit},   {"CChk", cmdCChk},
               {"CAChk", cmdCAChk},   {"CAnime", cmdCAnime}, {"CExtAnime", cmdCExtAnime},
               {"CAStop", cmdCAStop}, {"Jump", cmdJump},     {"Wait", cmdWait},
               {";", cmdStmtEnd}};
  // The statement context matters for ";": it selects row 3, whereas row 8 has the same name and
  // no handler.
  for (const Built& b : built) EXPECT_EQ(ScrCmdTable[rowOf(b.name, CTX_STATEMENT)].handler, b.handler) << b.name;
  for (int i = 6; i <= 9; i++) EXPECT_EQ(ScrCmdTable[i].handler, nullptr) << i;
}

TEST(CmdTable, PendingListNamesExactlyThePlaceholderRows) {
  // A multiset, because a name held by two placeholder rows has to be listed twice as well.
  std::multiset<std::string> listed;
// Applied by VLMR_PENDING_PIECES to its entries. Text that starts with "Command rows, " is split
// at white space after its first ": ", so "Command rows, x: A B" adds A and B. Other entries are
// passed over, and the module argument is unused.
#define COLLECT(piece, module)                                           \
  {                                                                      \
    const std::string p = piece;                                         \
    if (p.rfind("Command rows, ", 0) == 0) {                             \
      std::istringstream words(p.substr(p.find(": ") + 2));              \
      for (std::string w; words >> w;) listed.insert(w);                 \
    }                                                                    \
  }
  VLMR_PENDING_PIECES(COLLECT)
#undef COLLECT
  std::multiset<std::string> placeholders;
  for (int i = 0; i < SCR_ROW_COUNT; i++) {
    if (ScrCmdTable[i].handler == cmdPending) placeholders.insert(ScrCmdTable[i].name);
  }
  // Giving a placeholder row a real handler therefore also means taking its name off the pending
  // list.
  EXPECT_EQ(listed, placeholders);
}

TEST(CmdTable, StampFollowsEveryHashedField) {
  const uint32_t base = ScrCmdTableStamp(ScrCmdTable);
  // Includes the first and last rows, so a hash that skips either end is noticed.
  const int sampled[] = {0, 34, 125, 250, 407};
  for (int row : sampled) {
    for (int field = 0; field < 9; field++) {
      SCOPED_TRACE(testing::Message() << "row " << row << " field " << field);
      // A fresh copy for each field keeps the changes apart; otherwise an earlier edit could hide
      // a field that isn't hashed.
      std::vector<ScrCmdDef> t = tableCopy();
      ScrCmdDef& r = t[row];
      // The row keeps only a pointer to this text, so the string has to live until the stamp is
      // taken.
      std::string renamed = std::string(r.name) + "x";
      switch (field) {
        case 0: r.name = renamed.c_str(); break;
        case 1: r.flags ^= 0x10000; break;
        case 2: r.specialId += 1; break;
        case 3: r.contexts ^= CTX_TEXT; break;
        case 4: r.precedence += 1; break;
        case 5: r.leftCount ^= 1; break;
        case 6: r.minRight += 1; break;
        case 7: r.maxRight += 1; break;
        case 8: r.resultCount ^= 1; break;
      }
      // The hash is a remainder modulo 4014, so unequal tables can share a stamp. This asks only
      // that these particular edits don't.
      EXPECT_NE(ScrCmdTableStamp(t.data()), base);
    }
  }
  // One row fewer or one more.
  std::vector<ScrCmdDef> shorter = tableCopy();
  // A null name ends the table early, leaving rows 0 to 406.
  shorter[407].name = nullptr;
  EXPECT_EQ(ScrCmdTableStamp(shorter.data()) & 0xFFFF, 407u);
  EXPECT_NE(ScrCmdTableStamp(shorter.data()), base);
  std::vector<ScrCmdDef> longer = tableCopy();
  // Row 407's copy replaces the end mark, so a new empty row must follow it to end the table at
  // 409.
  longer[408] = longer[407];
  longer.push_back(ScrCmdDef{});
  EXPECT_EQ(ScrCmdTableStamp(longer.data()) & 0xFFFF, 409u);
  // The parser and handler are not hashed.
  std::vector<ScrCmdDef> rewired = tableCopy();
  // Handlers and parsers can thus be swapped without changing the stamp.
  rewired[200].handler = nullptr;
  rewired[200].parser = PARSE_CASE;
  EXPECT_EQ(ScrCmdTableStamp(rewired.data()), base);
}

TEST(CmdTable, HashTakesBytesAsSigned) {
  // The second row stays zeroed and serves as the end mark.
  ScrCmdDef rows[2] = {};
  rows[0].name = "A";
  rows[0].flags = 0xFF;  // first field byte 0xFF counts as -1
  // Starts with the name's only byte, 'A' = 65. A further byte multiplies the hash by 137 and is
  // then added, so the 0xFF gives 65 * 137 - 1 = 8904.
  uint32_t h = 65;
  h = h * 137u - 1u;
  // Eight hashed fields of four bytes make 32. The 31 after the first are zero and only multiply,
  // wrapping at 32 bits before the remainder is taken.
  for (int i = 1; i < 32; i++) h *= 137u;
  EXPECT_EQ(ScrCmdTableHash(rows, 1), h % 4014u);
  EXPECT_EQ(ScrCmdTableStamp(rows), ((h % 4014u) << 16) + 1u);
  EXPECT_EQ(ScrCmdTableHash(rows, 0), 0u);
  EXPECT_EQ(ScrCmdTableStamp(rows + 1), 0u);  // an empty table
}
