// MenuCtrl: word operations, comparisons, waits, suspension and the
// refusal of words outside the records.
#include <climits>

#include "menu_helpers.h"
#include "script/random.h"

namespace {
using MenuCtrl = MenuFixture;

TEST_F(MenuCtrl, OperationCodesOnHeaderAndItemWords) {
  // Operations 19 and 20 divide towards zero, so -7 by 2 gives -3 and remainder -1, while 35
  // treats the word as unsigned: -8 is 0xFFFFFFF8, and half of it is 0x7FFFFFFC. A zero divisor
  // gives 0, INT_MIN by -1 gives INT_MIN with remainder 0 instead of trapping, and sums wrap. The
  // unknown codes 5 and 36 leave the word at 7.
  const struct {
    int32_t op, start, value, result;
  } rows[] = {
      {0, 7, 9, 9},           {1, 0x5, 0x3, 0x7},      {2, 0x7, 0x5, 0x2},   {3, 0x6, 0x3, 0x2},
      {4, 0x6, 0x3, 0x5},     {16, 7, 5, 12},          {17, 7, 9, -2},       {18, 7, -3, -21},
      {19, -7, 2, -3},        {20, -7, 2, -1},         {34, 7, 3, 21},       {35, -8, 2, 0x7FFFFFFC},
      {19, 7, 0, 0},          {20, 7, 0, 0},           {35, 7, 0, 0},        {19, INT_MIN, -1, INT_MIN},
      {20, INT_MIN, -1, 0},   {16, INT_MAX, 1, INT_MIN}, {5, 7, 9, 7},       {36, 7, 9, 7},
  };
  Context(3);
  Item(3, 5);
  for (const auto& r : rows) {
    SCOPED_TRACE(r.op);
    // The operation stores its result in the word, so each row has to put its start value back
    // first.
    MenuHeader(3)[77] = r.start;
    EXPECT_EQ(Menu(3, 0x10, {77, r.value, r.op}), r.result);
    EXPECT_EQ(MenuHeader(3)[77], r.result);
    MenuItem(3, 5)[80] = r.start;
    // The item form takes the item number ahead of the same word, value and operation operands.
    EXPECT_EQ(Menu(3, 0x1010, {5, 80, r.value, r.op}), r.result);
    EXPECT_EQ(MenuItem(3, 5)[80], r.result);
  }
}

TEST_F(MenuCtrl, ComparisonsWaitWhileTheirResultIsZero) {
  Context(1);
  MenuHeader(1)[77] = 5;
  // Operation 0 compares the given value, and the word stays.
  EXPECT_EQ(Menu(1, 0x12, {77, 0, 0, 0xF0}), 1);
  EXPECT_EQ(VM.resultFlags, 0u);
  EXPECT_EQ(MenuHeader(1)[77], 5);
  // Codes 0xF0 to 0xF5 compare the value with 0 and give 1 or 0. The unknown code 0x99 passes the
  // value through, so 3 stays 3 and 0 still waits.
  const struct {
    int32_t code, value, result;
  } rows[] = {{0xF0, 5, 0}, {0xF1, 5, 1}, {0xF2, -1, 0}, {0xF3, 0, 1}, {0xF4, -1, 1}, {0xF5, 1, 0},
              {0xF5, 0, 1}, {0x99, 3, 3}, {0x99, 0, 0}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.code);
    EXPECT_EQ(Menu(1, 0x12, {77, r.value, 0, r.code}), r.result);
    // A zero result asks the interpreter to yield and run the command again, which is how a script
    // waits for the condition.
    EXPECT_EQ(VM.resultFlags, r.result == 0 ? (VM_REPEAT | VM_YIELD) : 0u);
  }
  // On an item word, with an operation: 5 & 4 = 4 > 0.
  Item(1, 2);
  MenuItem(1, 2)[84] = 5;
  EXPECT_EQ(Menu(1, 0x1012, {2, 84, 4, 3, 0xF2}), 1);
  EXPECT_EQ(Menu(1, 0x1012, {2, 84, 2, 3, 0xF2}), 0);
  // A waiting sub-code on a context outside the table completes with 0.
  EXPECT_EQ(Menu(64, 0x12, {77, 0, 0, 0xF0}), 0);
  // A refused context must not set the wait flags, or the script would repeat the same refused
  // command for good.
  EXPECT_EQ(VM.resultFlags, 0u);
}

// The last two operands are the wanted input and visibility states; the result is 1 when both
// match, and -1 accepts either state.
TEST_F(MenuCtrl, InputAndVisibilityConditions) {
  EXPECT_EQ(Menu(2, 0x13, {0, 0}), 1);  // not defined: no input, not visible
  Context(2, 0x2);
  EXPECT_EQ(Menu(2, 0x13, {1, 1}), 1);
  EXPECT_EQ(Menu(2, 0x13, {1, -1}), 1);
  MenuHeader(2)[MH_FLAGS] |= 0x20;  // input blocked
  EXPECT_EQ(Menu(2, 0x13, {1, -1}), 0);
  EXPECT_EQ(Menu(2, 0x13, {0, 1}), 1);
  // This runtime bit hides the context: the call before it matched visibility 1, and the call
  // after it matches 0.
  MenuHeader(2)[MH_RUNTIME] |= 0x400000;
  EXPECT_EQ(Menu(2, 0x13, {-1, 0}), 1);
  Item(2, 4);
  // The item was defined with its own input flag, yet it matches no input and not visible while
  // its context is blocked and hidden.
  EXPECT_EQ(Menu(2, 0x1013, {4, 0, 0}), 1);
  EXPECT_EQ(Menu(2, 0x1013, {9, -1, -1}), 1);
}

TEST_F(MenuCtrl, SuspensionAcrossContexts) {
  for (int m : {0, 1, 2}) Context(m);
  MenuHeader(0)[77] = 1;
  MenuHeader(1)[77] = 2;
  MenuHeader(2)[77] = 3;
  // The suspension count is a four-bit field in bits 8-11 of the flags word, so it can hold 0 to
  // 15.
  auto count = [](int m) { return (MenuHeader(m)[MH_FLAGS] >> 8) & 0xF; };
  EXPECT_EQ(Menu(0, 0x18, {1, 77, 2, 0xF3}), 0);  // word >= 2
  EXPECT_EQ(count(0), 0);
  EXPECT_EQ(count(1), 1);
  EXPECT_EQ(count(2), 1);
  Menu(0, 0x18, {1, 77, 1, 1});  // word & 1: contexts 0 and 2
  EXPECT_EQ(count(0), 1);
  EXPECT_EQ(count(2), 2);
  // Twenty raises would overflow the field and spill into the flag bits above it; the count stops
  // at 15 instead.
  for (int i = 0; i < 20; ++i) Menu(0, 0x18, {1, 77, 0, 0});
  EXPECT_EQ(count(2), 15);
  Menu(0, 0x18, {0, 77, 2, 0});  // words at most 2 lowered by 1
  EXPECT_EQ(count(0), 14);
  EXPECT_EQ(count(1), 14);
  EXPECT_EQ(count(2), 15);
  // A first operand of -1 clears the count outright, from 15 to 0, where 0 lowered it by one. The
  // defined bit in the same word must survive.
  Menu(0, 0x18, {-1, 77, 3, 0});
  EXPECT_EQ(count(2), 0);
  EXPECT_EQ(MenuHeader(2)[MH_FLAGS] & 1, 1);
}

TEST_F(MenuCtrl, WordsOutsideTheRecordsAreRefused) {
  Context(4);
  Item(4, 63);
  // This is the last word of the last item, so the accepted call below reaches the very end of the
  // record: 6 + 1 = 7.
  MenuItem(4, 63)[498] = 6;
  EXPECT_EQ(Menu(4, 0x10, {285, 1, 0}), 0);
  EXPECT_EQ(Menu(4, 0x10, {-1, 1, 0}), 0);
  EXPECT_EQ(Menu(4, 0x1010, {63, 499, 1, 0}), 0);
  EXPECT_EQ(Menu(4, 0x1010, {63, 498, 1, 16}), 7);
  EXPECT_EQ(Menu(4, 0x1010, {64, 0, 1, 0}), 0);
  // Counts that run past the record write nothing.
  EXPECT_EQ(Menu(4, 0x11, {280, 6, 1, 2, 3, 4, 5, 6}), 0);
  EXPECT_EQ(MenuHeader(4)[280], 0);
  // The same six values fit one word earlier: 279 + 6 = 285, so the last one lands in word 284.
  // From 280 they would have needed word 285.
  Menu(4, 0x11, {279, 6, 1, 2, 3, 4, 5, 6});
  EXPECT_EQ(MenuHeader(4)[284], 6);
  Menu(4, 0x1011, {63, 495, 5, 1, 2, 3, 4, 5});
  // The first word of the run is still 0, so a run that is too long is refused as a whole and not
  // cut at the record's end.
  EXPECT_EQ(MenuItem(4, 63)[495], 0);
  Menu(4, 0x1011, {63, 495, 4, 1, 2, 3, 4});
  EXPECT_EQ(MenuItem(4, 63)[498], 4);
  EXPECT_EQ(Menu(4, 0x11, {0, 15, 1}), 0);  // more than 14 values
  // Pair numbers outside 0-7, contexts outside 0-63 and big result numbers.
  EXPECT_EQ(Menu(64, 0x10, {77, 1, 0}), 0);
  EXPECT_EQ(Menu(-1, 0x1000, {0, 2, 0, 0}), 0);
  EXPECT_EQ(Menu(4, 0x18, {1, 285, 0, 0}), 0);
  // The operands are pushed by hand because Menu() fixes the result variable. Number 5000 lies
  // outside the variables, so the result is dropped, but the word is still written; the operation
  // operand is left out as well.
  VMpushInt(nullptr, 5000);
  VMpushInt(nullptr, 4);
  VMpushInt(nullptr, 0x10);
  VMpushInt(nullptr, 77);
  VMpushInt(nullptr, 3);
  VMargs a = VMtakeArgs(5, 402, 0);
  cmdMenuCtrl(&a);
  EXPECT_EQ(MenuHeader(4)[77], 3);
}

TEST_F(MenuCtrl, DefinitionsTextsAndUnknownSubCodes) {
  EXPECT_EQ(Menu(7, 0, {5, 0x40, 30, 1, 2, 3, 4}), 0);
  EXPECT_EQ(MenuHeader(7)[MH_NUMBER], 7);
  // The script passed 0x40; the definition adds bit 0, which marks the context as defined.
  EXPECT_EQ(MenuHeader(7)[MH_FLAGS], 0x41);
  EXPECT_EQ(MenuHeader(7)[MH_OBJECT], 30);
  EXPECT_EQ(MenuHeader(7)[80], 4);
  // Text operands are variable numbers, and the string's bytes start at that variable.
  std::strcpy(reinterpret_cast<char*>(GlobalVars + 3000), "a name longer than thirty-one bytes");
  EXPECT_EQ(Menu(7, 1, {3000}), 0);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(MenuHeader(7) + MH_NAME)), std::string(
      "a name longer than thirty-one b"));
  std::strcpy(reinterpret_cast<char*>(GlobalVars + 3100), "menu.trs");
  std::strcpy(reinterpret_cast<char*>(GlobalVars + 3200), "start");
  EXPECT_EQ(Menu(7, 3, {2, 3100, 3200}), 0);
  // Pair 2 begins 16 words into the files and 32 words into the labels, so a file name has 32
  // bytes and a label 64.
  EXPECT_STREQ(reinterpret_cast<const char*>(MenuHeader(7) + MH_FILES + 16), "menu.trs");
  EXPECT_STREQ(reinterpret_cast<const char*>(MenuHeader(7) + MH_LABELS + 32), "start");
  EXPECT_EQ(Menu(7, 3, {8, 3100, 3200}), 0);
  EXPECT_EQ(Menu(7, 0x1000, {3, 99, 0x2, 31, 9, 8, 7, 6}), 0);
  EXPECT_EQ(MenuItem(7, 3)[MI_FLAGS], 3);
  EXPECT_EQ(MenuItem(7, 3)[MI_VALUES + 3], 6);
  EXPECT_EQ(Menu(7, 0x1002, {3, 3000}), 0);
  EXPECT_STREQ(reinterpret_cast<const char*>(MenuItem(7, 3) + MI_TEXT), "a name longer than thirty-one bytes");
  EXPECT_EQ(Menu(7, 0x77), 7);
  EXPECT_EQ(Menu(70, 0x4000), 70);
  EXPECT_EQ(Menu(7, 0x2030), 0);
  EXPECT_EQ(Menu(9, 0xFFFF), 9);
  EXPECT_EQ(MenuHeader(7)[MH_FLAGS], 0);
}

// The operands are the item, an action code and that action's own operands; the result counts the
// actions carried out.
TEST_F(MenuCtrl, ActionsThroughSubCode1100) {
  Context(0);
  Item(0, 1);
  MenuItem(0, 1)[MI_VALUES] = 3;
  EXPECT_EQ(Menu(0, 0x1100, {1, 0x14, 4}), 1);
  EXPECT_EQ(MenuItem(0, 1)[MI_VALUES], 4);
  EXPECT_EQ(MenuItem(0, 1)[MI_STATE], 0x8);
  EXPECT_EQ(Menu(0, 0x1100, {1, 0x14, 4}), 1);  // at its bound: unchanged, no new bit
  EXPECT_EQ(MenuItem(0, 1)[MI_VALUES], 4);
  // The bit from the first call would still be set, so it is cleared here to show that a call at
  // the bound sets none.
  MenuItem(0, 1)[MI_STATE] = 0;
  EXPECT_EQ(Menu(0, 0x1100, {1, 0x14, 4}), 1);
  EXPECT_EQ(MenuItem(0, 1)[MI_STATE], 0);
  EXPECT_EQ(Menu(0, 0x1100, {1, 0x31, -5}), 1);  // pointer value 3 from 0
  EXPECT_EQ(MenuItem(0, 1)[MI_POINTER + 2], -1);
  EXPECT_EQ(MenuItem(0, 1)[MI_STATE], 0x4);
  // Like the actions above, this one moves by a single step towards its bound: the variable goes
  // from 0 to 1, not to 2.
  EXPECT_EQ(Menu(0, 0x1100, {1, 0xF2, 600, 2}), 1);
  EXPECT_EQ(GlobalVars[600], 1);
  EXPECT_EQ(Menu(0, 0x1100, {1, 0xF3, 600, -9}), 1);
  EXPECT_EQ(GlobalVars[600], -9);
  EXPECT_EQ(Menu(0, 0x1100, {1, 0xF1, 5000, 0}), 1);  // outside the variables: counted, nothing changed
  EXPECT_EQ(Menu(0, 0x1100, {1, 0x55}), 0);
  EXPECT_EQ(Menu(0, 0x1100, {1, 0x01}), 1);
  EXPECT_EQ(MenuItem(0, 1)[MI_STATE] & 1, 1);
}
}  // namespace
