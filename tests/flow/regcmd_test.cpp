// The global-variable commands, called as the interpreter calls them.
#include <gtest/gtest.h>

#include <bit>
#include <climits>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "flow_helpers.h"
#include "script/cobj.h"
#include "script/interp.h"
#include "script/regcmd.h"
#include "script/vm.h"
#include "support/fs_fixtures.h"

namespace {

ScrCode Str(const std::string& text) {
  // A string operand of the running slot's pool; tests give texts through
  // variables instead, named by an integer operand.
  static int32_t next = 4000;
  const int32_t var = next;
  next += static_cast<int32_t>(text.size() / 4 + 1);
  VMvarSetText(var, text.c_str());
  return FlowInt(var);
}

void Call(void (*handler)(VMargs*), const std::vector<ScrCode>& cells) {
  VMargs a = FlowArgs(cells);
  handler(&a);
}

std::string Bytes(int32_t var) { return FlowText(var); }

TEST(RegSetNum, FormatsDigitsFieldsAndFullWidth) {
  const struct {
    int32_t n, wide, width, radix, isSigned, value;
    const char* expected;
  } cases[] = {
      {4, 0, 5, 10, 1, -42, "  -42"},
      {4, 0, -5, 10, 1, -42, "67254"},  // zero padding writes unsigned, then keeps the last five
      {4, 0, 0, 10, 0, -1, "4294967295"},
      {4, 0, 0, 10, 1, INT_MIN, "-2147483648"},
      {4, 0, -4, 10, 0, 7, "0007"},
      {4, 0, 3, 10, 1, 12345, "345"},
      {4, 0, 0, 16, 0, 255, "ff"},
      {4, 0, 0, 2, 0, 5, "101"},
      {4, 0, 0, 36, 0, 35, "z"},
      {4, 0, 0, 16, 1, -1, "ffffffff"},  // signed only in radix 10
      {1, 0, 0, 10, 1, 12345, "123"},
      {2, 1, 0, 10, 1, 7, "\x82\x56"},
      {8, 1, 4, 10, 1, -5, "\x81\x40\x81\x40\x81\x7c\x82\x54"},
      {4, 1, 0, 16, 0, 171, "\x82\x81\x82\x82"},
      {2, 1, 0, 10, 1, 1234, "\x82\x50\x82\x51\x82\x52"},  // the fourth digit would be cut in half
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expected);
    GlobalVars[100] = GlobalVars[101] = GlobalVars[102] = GlobalVars[103] = -1;
    Call(cmdRegSetNum, {FlowInt(100), FlowInt(c.n), FlowInt(c.wide), FlowInt(c.width), FlowInt(c.radix),
                        FlowInt(c.isSigned), FlowInt(c.value)});
    EXPECT_EQ(Bytes(100), c.expected);
  }
  // A radix that cannot be written stores nothing.
  GlobalVars[100] = 0x41414141;
  Call(cmdRegSetNum, {FlowInt(100), FlowInt(4), FlowInt(0), FlowInt(0), FlowInt(1), FlowInt(0), FlowInt(5)});
  EXPECT_EQ(GlobalVars[100], 0x41414141);
}

TEST(RegPrintf, FormatsEachConversionWithItsArgument) {
  VMvarSetText(200, "var");
  const struct {
    const char* format;
    std::vector<ScrCode> args;
    const char* expected;
  } cases[] = {
      {"%d%%", {FlowInt(50)}, "50%"},
      {"a%5db", {FlowInt(42)}, "a   42b"},
      {"%-4d|", {FlowInt(7)}, "7   |"},
      {"%05d", {FlowInt(-42)}, "-0042"},
      {"%x %X", {FlowInt(255), FlowInt(255)}, "ff FF"},
      {"%#x", {FlowInt(255)}, "0xff"},
      {"%u", {FlowInt(-1)}, "4294967295"},
      {"%i,%c%c", {FlowInt(3), FlowInt(65), FlowInt(66)}, "3,AB"},
      {"%s!", {Str("hi")}, "hi!"},
      {"%.2s|", {Str("abc")}, "ab|"},
      {"[%s]", {FlowInt(200)}, "[var]"},        // an integer names a text in the variables
      {"%q%d", {FlowInt(5)}, "5"},              // an unknown type is left out and takes no argument
      {"x%.0dy%d", {FlowInt(5)}, "x5"},          // precision 0 leaves "0" as the type
      {"%d %d", {FlowInt(1)}, "1 "},             // more conversions than arguments
      {"100%", {}, "100"},                       // a lone '%' at the end is dropped
      {"\x82\xa0%d", {FlowInt(1)}, "\x82\xa0" "1"},
      {"%d=%d", {ScrCode{0, 0, OP_GVAR, 300}, FlowInt(2)}, "9=2"},
  };
  GlobalVars[300] = 9;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.format);
    std::vector<ScrCode> cells = {FlowInt(100), FlowInt(16), Str(c.format)};
    cells.insert(cells.end(), c.args.begin(), c.args.end());
    Call(cmdRegPrintf, cells);
    EXPECT_EQ(Bytes(100), c.expected);
  }
  // A text where a number is wanted is taken and its piece left out.
  Call(cmdRegPrintf, {FlowInt(100), FlowInt(16), Str("%d|%d"), ScrCode{0, 0, OP_STR, 0}, FlowInt(4)});
  EXPECT_EQ(Bytes(100), "4");
  // The output is cut to the n variables.
  Call(cmdRegPrintf, {FlowInt(100), FlowInt(1), Str("%d"), FlowInt(12345)});
  EXPECT_EQ(Bytes(100), "123");
}

TEST(RegSetStr, StoresAtMostFourNMinusOneBytes) {
  Call(cmdRegSetStr, {FlowInt(100), FlowInt(1), Str("abcdef")});
  EXPECT_EQ(Bytes(100), "abc");
  // A double-byte character that would be cut in half is dropped whole,
  // but a trail byte in the lead range is not mistaken for a lead byte.
  Call(cmdRegSetStr, {FlowInt(100), FlowInt(1), Str("a\x82\xa0\x82\xa2")});
  EXPECT_EQ(Bytes(100), "a\x82\xa0");
  Call(cmdRegSetStr, {FlowInt(100), FlowInt(1), Str("ab\x82\xa0")});
  EXPECT_EQ(Bytes(100), "ab");
  Call(cmdRegSetStr, {FlowInt(100), FlowInt(1), Str("\x88\x9f" "c")});
  EXPECT_EQ(Bytes(100), "\x88\x9f" "c");
}

TEST(RegStrCut, CutsBytesCharactersAndLines) {
  // a, a double-byte character, b, LF, c, another one, LF, d, e.
  const std::string text = "a\x82\xa0" "b\nc\x82\xa2\nde";
  const struct {
    int32_t n, mode, start, length;
    const char* expected;
  } cases[] = {
      {8, 0, 1, 2, "\x82\xa0"},
      {8, 0, 2, 2, "\xa0" "b"},  // bytes may split a character
      {8, 1, 1, 3, "\x82\xa0" "b"},
      {8, 1, 2, 2, "b"},
      {8, 2, 2, 2, "b"},
      {8, 0x100, 1, 2, "\x82\xa0" "b"},
      {8, 0x100, 5, 100, "\x82\xa2\nde"},
      {8, 0x200, 1, 1, "c\x82\xa2"},
      {8, 0x200, 0, 3, "a\x82\xa0" "bc\x82\xa2" "de"},
      {8, 7, 0, 100, ""},
      {1, 0x200, 0, 1, "a\x82\xa0"},  // b does not fit behind them
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expected);
    VMvarSetText(200, text.c_str());
    Call(cmdRegStrCut, {FlowInt(100), FlowInt(c.n), FlowInt(200), FlowInt(c.mode), FlowInt(c.start), FlowInt(c.length)});
    EXPECT_EQ(Bytes(100), c.expected);
  }
  // A character that does not fit is skipped; a later one that fits is kept.
  VMvarSetText(200, "ab\x82\xa0" "c");
  Call(cmdRegStrCut, {FlowInt(100), FlowInt(1), FlowInt(200), FlowInt(0x100), FlowInt(0), FlowInt(10)});
  EXPECT_EQ(Bytes(100), "abc");
  // In place.
  VMvarSetText(200, "hello world");
  Call(cmdRegStrCut, {FlowInt(200), FlowInt(8), FlowInt(200), FlowInt(0), FlowInt(6), FlowInt(5)});
  EXPECT_EQ(Bytes(200), "world");
}

int32_t F(float f) { return std::bit_cast<int32_t>(f); }

TEST(RegCalc, KindAndOperationMatrix) {
  constexpr uint32_t DF = 0x10000000, SF = 0x100000;
  const struct {
    int32_t d, s;
    uint32_t mode;
    int32_t expected;
  } cases[] = {
      {5, 3, 0, 3},          {5, 3, 1, 7},           {5, 3, 2, 4},          {5, 3, 3, 1},
      {5, 3, 4, 6},          {5, 3, 0x10, 8},        {5, 3, 0x11, 2},       {5, 3, 0x12, 15},
      {7, 2, 0x13, 3},       {-7, 2, 0x13, -3},      {-7, 2, 0x14, -1},     {5, 3, 0x22, 15},
      {-1, 2, 0x23, 0x7FFFFFFF}, {5, -5, 0x80, -1},  {5, 0, 0x80, 0},       {5, 9, 0x80, 1},
      {5, 3, 0x55, 5},       {5, 0, 0x13, 5},        {5, 0, 0x14, 5},       {5, 0, 0x23, 5},
      {INT_MIN, -1, 0x13, INT_MIN}, {INT_MIN, -1, 0x14, 0}, {INT32_MAX, 1, 0x10, INT_MIN},
      // A float source, an integer destination.
      {7, F(2.0f), SF | 0x13, 3},   {7, F(2.5f), SF | 0x10, 9},   {7, F(-2.7f), SF | 0, -2},
      {7, F(2.9f), SF | 1, 7},      {7, F(2.9f), SF | 0x14, 1},   {7, F(-0.5f), SF | 0x80, -1},
      {7, F(NAN), SF | 0x80, -1},   {7, F(0.0f), SF | 0x13, INT_MIN},
      // A float destination.
      {F(1.5f), 2, DF | 0x12, F(3.0f)},       {F(7.9f), 2, DF | 0x14, F(1.0f)},
      {F(1.0f), -1, DF | 0x22, F(4294967295.0f)}, {F(-1.0f), 2, DF | 0x23, F(2147483647.0f)},
      {F(9.0f), 3, DF | 0, F(3.0f)},          {F(9.0f), -3, DF | 0x80, F(-1.0f)},
      {F(1.25f), F(0.5f), DF | SF | 0x11, F(0.75f)}, {F(3.0e38f), F(3.0e38f), DF | SF | 0x12, F(INFINITY)},
      // A constant source (kind 3) is an integer even with the float bit.
      {5, 4, 0x30000 | SF | 0x10, 9},
      // Any other kind counts as a global variable.
      {5, 3, 0x50000 | 0x10, 8},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.d << " " << c.s << " mode 0x" << std::hex << c.mode);
    GlobalVars[10] = c.d;
    GlobalVars[11] = c.s;
    const int32_t src = (c.mode >> 16 & 0xF) == 3 ? c.s : 11;
    Call(cmdRegCalc, {FlowInt(10), FlowInt(src), FlowInt(static_cast<int32_t>(c.mode))});
    EXPECT_EQ(GlobalVars[10], c.expected);
  }
}

TEST(RegCalc, WorkRegistersLocalsAndConstants) {
  VMinit();
  CObj* sys = CObjGet(COBJ_SYSTEM);
  sys->work[2] = 40;
  TaskLocalVars[COBJ_SYSTEM * VM_LOCALS + 5] = 2;
  GlobalVars[7] = 100;
  // work[2] += local 5; global 7 -= work[2]; local 5 := constant 9.
  Call(cmdRegCalc, {FlowInt(2), FlowInt(5), FlowInt(0x01020010)});
  EXPECT_EQ(sys->work[2], 42);
  Call(cmdRegCalc, {FlowInt(7), FlowInt(2), FlowInt(0x00010011)});
  EXPECT_EQ(GlobalVars[7], 58);
  Call(cmdRegCalc, {FlowInt(5), FlowInt(9), FlowInt(0x02030000)});
  EXPECT_EQ(TaskLocalVars[COBJ_SYSTEM * VM_LOCALS + 5], 9);
  // A constant destination discards the result; indices outside their
  // kind do nothing.
  const int32_t before[3] = {GlobalVars[3], sys->work[3], GlobalVars[0]};
  Call(cmdRegCalc, {FlowInt(3), FlowInt(1), FlowInt(0x03000000)});
  Call(cmdRegCalc, {FlowInt(4), FlowInt(1), FlowInt(0x01030000)});
  Call(cmdRegCalc, {FlowInt(64), FlowInt(1), FlowInt(0x02030000)});
  Call(cmdRegCalc, {FlowInt(5000), FlowInt(1), FlowInt(0x00030000)});
  Call(cmdRegCalc, {FlowInt(0), FlowInt(-1), FlowInt(0)});
  Call(cmdRegCalc, {FlowInt(0), FlowInt(4), FlowInt(0x00010000)});
  EXPECT_EQ(GlobalVars[3], before[0]);
  EXPECT_EQ(sys->work[3], before[1]);
  EXPECT_EQ(GlobalVars[0], before[2]);
  EXPECT_EQ(CObjWord(sys, 37), 0u);  // the word behind the work registers
}

TEST(RegRuns, SetCopyFillAndLength) {
  Call(cmdRegSet, {FlowInt(10), FlowInt(1), FlowInt(2), ScrCode{0, 0, OP_STR, 0}, FlowInt(4)});
  EXPECT_EQ(GlobalVars[10], 1);
  EXPECT_EQ(GlobalVars[11], 2);
  EXPECT_EQ(GlobalVars[12], 0);  // a text value leaves its variable alone
  EXPECT_EQ(GlobalVars[13], 4);
  // Ascending copy: with the destination above the source the first value repeats.
  GlobalVars[9] = 5;
  Call(cmdRegCopy, {FlowInt(10), FlowInt(9), FlowInt(3)});
  EXPECT_EQ(GlobalVars[10], 5);
  EXPECT_EQ(GlobalVars[11], 5);
  EXPECT_EQ(GlobalVars[12], 5);
  EXPECT_EQ(GlobalVars[13], 4);
  Call(cmdRegCopy, {FlowInt(20), FlowInt(10), FlowInt(0)});
  EXPECT_EQ(GlobalVars[20], 0);
  Call(cmdRegFill, {FlowInt(30), FlowInt(3), FlowInt(-8)});
  EXPECT_EQ(GlobalVars[29], 0);
  EXPECT_EQ(GlobalVars[30], -8);
  EXPECT_EQ(GlobalVars[32], -8);
  EXPECT_EQ(GlobalVars[33], 0);
  VMvarSetText(40, "\x82\xa0xyz");
  Call(cmdRegStrLen, {FlowInt(50), FlowInt(40)});
  EXPECT_EQ(GlobalVars[50], 5);
}

// No index a script gives makes a command write outside its tables; the
// sanitizer build checks the reads and writes at the edges.
TEST(RegRuns, IndicesAtTheEdgesStayInside) {
  std::memset(GlobalVars, 0, sizeof GlobalVars);
  Call(cmdRegSet, {FlowInt(4998), FlowInt(1), FlowInt(2), FlowInt(3)});
  EXPECT_EQ(GlobalVars[4999], 2);
  Call(cmdRegSet, {FlowInt(-2), FlowInt(1), FlowInt(2), FlowInt(3)});
  EXPECT_EQ(GlobalVars[0], 3);
  Call(cmdRegCopy, {FlowInt(4990), FlowInt(0), FlowInt(100)});
  EXPECT_EQ(GlobalVars[4990], 3);
  Call(cmdRegCopy, {FlowInt(0), FlowInt(4990), FlowInt(100)});
  Call(cmdRegCopy, {FlowInt(-5), FlowInt(4990), FlowInt(10)});
  EXPECT_EQ(GlobalVars[0], GlobalVars[4995]);
  Call(cmdRegCopy, {FlowInt(INT32_MAX), FlowInt(INT32_MAX), FlowInt(INT32_MAX)});
  Call(cmdRegFill, {FlowInt(4998), FlowInt(10), FlowInt(7)});
  EXPECT_EQ(GlobalVars[4999], 7);
  Call(cmdRegFill, {FlowInt(-3), FlowInt(5), FlowInt(7)});
  EXPECT_EQ(GlobalVars[1], 7);
  EXPECT_EQ(GlobalVars[2], 0);
  Call(cmdRegFill, {FlowInt(INT32_MAX), FlowInt(INT32_MAX), FlowInt(7)});
  Call(cmdRegStrLen, {FlowInt(5000), FlowInt(0)});
  Call(cmdRegStrLen, {FlowInt(0), FlowInt(-1)});
  // A text at the very end of the bank without a terminator.
  std::memset(&GlobalVars[4998], 'x', 8);
  Call(cmdRegStrLen, {FlowInt(10), FlowInt(4998)});
  EXPECT_EQ(GlobalVars[10], 8);
  Call(cmdRegSetStr, {FlowInt(4999), FlowInt(10), Str("abcdefgh")});
  EXPECT_EQ(FlowText(4999), "abc");
  Call(cmdRegSetNum, {FlowInt(4999), FlowInt(100), FlowInt(1), FlowInt(-60), FlowInt(10), FlowInt(0), FlowInt(5)});
  Call(cmdRegPrintf, {FlowInt(4999), FlowInt(100), Str("%1000d"), FlowInt(5)});
  EXPECT_EQ(FlowText(4999), "   ");
  Call(cmdRegStrCut, {FlowInt(4999), FlowInt(9), FlowInt(0), FlowInt(0x100), FlowInt(0), FlowInt(1000)});
  Call(cmdRegStrCut, {FlowInt(0), FlowInt(9), FlowInt(4999), FlowInt(0), FlowInt(INT32_MIN), FlowInt(INT32_MAX)});
  Call(cmdRegSetStr, {FlowInt(-1), FlowInt(10), Str("abc")});
  Call(cmdRegSetNum, {FlowInt(5000), FlowInt(1), FlowInt(0), FlowInt(0), FlowInt(10), FlowInt(0), FlowInt(5)});
  EXPECT_LE(FlowText(4999).size(), 3u);
}

TEST(RegLoad, CopiesAtMostWhatFits) {
  FsProgramFolder dir;
  std::string data;
  for (int i = 0; i < 40; i++) data.push_back(static_cast<char>('A' + i));
  dir.Write("Dat/big.dat", data);
  std::memset(GlobalVars, 0, sizeof GlobalVars);
  // Two variables asked for: eight bytes, the third variable untouched.
  Call(cmdRegLoad, {FlowInt(10), FlowInt(2), Str("big.dat")});
  EXPECT_EQ(std::memcmp(&GlobalVars[10], data.data(), 8), 0);
  EXPECT_EQ(GlobalVars[12], 0);
  // n <= 0: the whole file.
  Call(cmdRegLoad, {FlowInt(20), FlowInt(0), Str("big.dat")});
  EXPECT_EQ(std::memcmp(&GlobalVars[20], data.data(), 40), 0);
  EXPECT_EQ(GlobalVars[30], 0);
  // Near the end of the bank only the room left is filled.
  Call(cmdRegLoad, {FlowInt(4995), FlowInt(100), Str("big.dat")});
  EXPECT_EQ(std::memcmp(&GlobalVars[4995], data.data(), 20), 0);
  Call(cmdRegLoad, {FlowInt(4998), FlowInt(0), Str("big.dat")});
  EXPECT_EQ(std::memcmp(&GlobalVars[4998], data.data(), 8), 0);
  // A missing file leaves the variables as they were.
  GlobalVars[40] = 77;
  Call(cmdRegLoad, {FlowInt(40), FlowInt(1), Str("none.dat")});
  EXPECT_EQ(GlobalVars[40], 77);
  Call(cmdRegLoad, {FlowInt(5000), FlowInt(1), Str("big.dat")});
}

}  // namespace
