/*
 * Compares the random generators, the clock seed, the fixed-point trigonometry and the path
 * helpers with results worked out independently. Both generators keep global state, so most checks
 * seed them first. The first MTrand check instead needs a generator that nothing in the process
 * has seeded yet.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>

#include "platform/headless/headless.h"
#include "script/random.h"

namespace {
// The generator written out again from its definition.
uint32_t Step(uint32_t s) {
  s = s * 1103515245u + 12345u;
  s ^= s >> 11;
  s ^= (s << 7) & 0x9D2C5680u;
  s ^= (s << 15) & 0xEFC60000u;
  s ^= s >> 18;
  return s;
}
}  // namespace

TEST(RndNext, MatchesIndependentComputation) {
  struct Case {
    uint32_t n;
    // 65536 is the largest bound served by one draw; 65537 already needs two.
    int draws;  // state advances
  } cases[] = {{0, 1}, {1, 1}, {100, 1}, {65536, 1}, {65537, 2}, {4294967295u, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.n);
    const uint32_t start = 0x12345678u;
    RndState = start;
    uint32_t got = RndNext(c.n);
    uint32_t s1 = Step(start);
    uint32_t expected;
    if (c.n > 65536) {
      uint32_t s2 = Step(s1);
      // A draw supplies only its upper 16 bits. For larger bounds the first fills the high half
      // and the second the low half.
      expected = ((s1 & 0xFFFF0000u) + ((s2 >> 16) % 65536u)) % c.n;
      EXPECT_EQ(RndState, s2);
    } else {
      expected = c.n == 0 ? 0 : (s1 >> 16) % c.n;
      EXPECT_EQ(RndState, s1);
    }
    EXPECT_EQ(got, expected);
  }
}

TEST(MTrand, FollowsTheReferenceSequenceSeededOrNot) {
  EXPECT_EQ(MTrand(4294967295u), 3499211612u);  // never seeded: seeds itself with 5489
  MTseed(5489);
  EXPECT_EQ(MTrand(4294967295u), 3499211612u);
  MTseed(12345);
  std::mt19937 reference(12345);
  for (int i = 0; i < 2000; ++i) {  // across three regenerations
    // Matches the draw that MTrand(0) uses up, keeping both sequences in step.
    reference();
    ASSERT_EQ(MTrand(0), 0u);  // n = 0 still draws
    uint32_t r = reference();
    ASSERT_EQ(MTrand(1000), r % 1000) << i;
  }
}

TEST(ClockSeed, FixedSeedMakesBothGeneratorsRepeatable) {
  RndFixClockSeed(true, 77);
  RndSeedClock();
  EXPECT_EQ(RndState, 77u);
  MTseedClock();
  std::mt19937 reference(77);
  // MTrand returns a remainder, so the reference is reduced by the same bound.
  EXPECT_EQ(MTrand(0xFFFFFFFFu), reference() % 0xFFFFFFFFu);
}

TEST(ClockSeed, FormulaFromUtcFieldsAndMilliseconds) {
  // Switches off the fixed seed that the test above leaves set.
  RndFixClockSeed(false, 0);
  HLsetCalendarBase(2026, 12, 18, 13, 45, 30);  // a Friday
  HLsetClock(250);
  RndSeedClock();
  // year + day*month + ms + hour*dayOfWeek - second*minute
  EXPECT_EQ(RndState, 2026u + 18u * 12u + 250u + 13u * 5u - 30u * 45u);
}

TEST(FixedTrig, TableValues) {
  struct Case {
    int32_t angle;
    int32_t cos;
  } cases[] = {{0, 65536},      {1, 65536},       {2, 65536},      {3, 65536}, {4, 65535},
               {8192, 46340},   {16384, 0},       {32768, -65536}, {49152, 0}, {65536, 65536},
               {-16384, 0},     {-32768, -65536}, {24576, -46340}};
  for (const Case& c : cases) EXPECT_EQ(FixCos(c.angle), c.cos) << c.angle;
  EXPECT_EQ(FixSin(16384), 65536);
  EXPECT_EQ(FixSin(-16384), -65536);
  EXPECT_EQ(FixSin(0), 0);
  EXPECT_EQ(FixSin(8192), 46340);
}

TEST(PathHelpers, FixPathAndBaseName) {
  struct Case {
    const char* in;
    const char* fixed;
    const char* base;
  } cases[] = {
      {"a:b/c", "a\\b\\c", "c"},
      {"Script\\x.trs", "Script\\x.trs", "x.trs"},
      {"x.trs", "x.trs", "x.trs"},
      {"", "", ""},
      {"dir\\", "dir\\", ""},
      // 0x83 0x5C is one character whose trail byte is a backslash.
      {"Graph/\x83\x5C.png", "Graph\\\x83\x5C.png", "\x83\x5C.png"},
      {"\x83\x5C\x83\x5C", "\x83\x5C\x83\x5C", "\x83\x5C\x83\x5C"},
  };
  for (const Case& c : cases) {
    char buf[64];
    // VMfixPath rewrites the text in place, so it needs a writable copy.
    std::strcpy(buf, c.in);
    VMfixPath(buf);
    EXPECT_STREQ(buf, c.fixed) << c.in;
    // Takes the path already fixed, so "a:b/c" arrives here as "a\b\c".
    EXPECT_STREQ(VMbaseName(buf), c.base) << c.in;
  }
}
