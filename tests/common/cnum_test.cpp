// C integer texts with 32-bit long semantics: the signed read, the unsigned
// retry on overflow, and where the number ends.
#include <gtest/gtest.h>

#include <string>

#include "common/cnum.h"

TEST(CNum, ReadsLikeA32BitLong) {
  struct Case {
    const char* text;
    uint32_t value;
    size_t used;  // bytes consumed; 0: no number
  } cases[] = {
      {"42", 42, 2},
      {"  -17,", 0xFFFFFFEFu, 5},
      {"+8", 8, 2},
      {"0x1F", 31, 4},
      {"0X1fz", 31, 4},
      {"017", 15, 3},
      {"08", 0, 1},
      {"0x", 0, 1},
      {"0xg", 0, 1},
      {"2147483647", 0x7FFFFFFFu, 10},
      {"2147483648", 0x80000000u, 10},
      {"-2147483648", 0x80000000u, 11},
      {"-2147483649", 0x7FFFFFFFu, 11},
      {"4294967295", 0xFFFFFFFFu, 10},
      {"0x80800000", 0x80800000u, 10},
      {"0xFFFFFFFF", 0xFFFFFFFFu, 10},
      {"0x100800000", 0xFFFFFFFFu, 11},
      {"-0x100800000", 0xFFFFFFFFu, 12},
      {"99999999999999999999999", 0xFFFFFFFFu, 23},
      {"", 0, 0},
      {"-", 0, 0},
      {" x1", 0, 0},
      {",5", 0, 0},
  };
  for (const Case& c : cases) {
    const char* end = nullptr;
    EXPECT_EQ(CNUMread(c.text, &end), c.value) << c.text;
    EXPECT_EQ(static_cast<size_t>(end - c.text), c.used) << c.text;
  }
  EXPECT_EQ(CNUMread(nullptr, nullptr), 0u);
}
