/*
 * Exercises the scrambling of buffers and the keys behind it. Scrambling pads the data with zeros
 * to whole words, adds an eight-byte trailer with the data size and the write key, and transforms
 * the buffer in place; unscrambling must find a trailer that agrees with the buffer size before it
 * gives the data back. The tests follow that path both ways, then try damage, wrong sizes and a
 * wrong key, and the modes that decide where a key comes from.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "fs/bytes.h"
#include "fs/scramble.h"
#include "platform/headless/headless.h"

TEST(Scramble, RoundTripsEverySizeWithAnyWriteKey) {
  FSscrambleStartup();
  for (uint32_t writeKey : {0u, 0xDEADBEEFu}) {
    FSsetWriteKeyMode(0);
    FSmakeWriteKey(writeKey);
    for (uint32_t n : {0u, 1u, 3u, 4u, 5u, 8u, 4097u}) {
      std::vector<uint8_t> data(n);
      for (uint32_t i = 0; i < n; ++i) data[i] = uint8_t(i * 31 + 5);
      std::vector<uint8_t> buf(data);
      buf.resize(FSscrambledSize(n), 0xAA);  // filler must become zero
      uint32_t size = n;
      ASSERT_EQ(FSscramble(buf.data(), uint32_t(buf.size()), &size), 1) << n;
      // Five bytes are rounded up to 8, and the trailer makes 16.
      EXPECT_EQ(size, ((n + 3) / 4) * 4 + 8) << n;
      // Below four bytes the comparison would read past the end of the source data.
      if (n >= 4) {
        EXPECT_NE(std::memcmp(buf.data(), data.data(), 4), 0) << n;
      }
      ASSERT_EQ(FSunscramble(buf.data(), &size), 1) << n;
      EXPECT_EQ(size, n);
      EXPECT_TRUE(std::equal(data.begin(), data.end(), buf.begin())) << n;
      for (uint32_t i = n; i < buf.size() - 8; ++i) EXPECT_EQ(buf[i], 0) << n;
      EXPECT_EQ(LeU32(buf.data() + buf.size() - 8), n);
      EXPECT_EQ(LeU32(buf.data() + buf.size() - 4), writeKey);
    }
  }
}

TEST(Scramble, DamageReachesOnlyEarlierWords) {
  FSscrambleStartup();
  std::vector<uint8_t> buf(40 + 8);
  for (size_t i = 0; i < 40; ++i) buf[i] = uint8_t(i);
  std::vector<uint8_t> plain(buf);
  uint32_t size = 40;
  ASSERT_EQ(FSscramble(buf.data(), uint32_t(buf.size()), &size), 1);
  buf[20] ^= 0x10;  // word 5
  FSunscramble(buf.data(), &size);  // the trailer still checks: it lies after the damage
  // Words 6 to 9 must come back intact although word 5, in front of them, was changed.
  EXPECT_TRUE(std::equal(buf.begin() + 24, buf.begin() + 40, plain.begin() + 24));
  EXPECT_FALSE(std::equal(buf.begin() + 20, buf.begin() + 24, plain.begin() + 20));
}

TEST(Scramble, RefusesWhatDoesNotCheck) {
  FSscrambleStartup();
  std::vector<uint8_t> good(16);
  uint32_t size = 5;
  ASSERT_EQ(FSscramble(good.data(), 16, &size), 1);
  // An 8-byte buffer whose trailer claims 0xFFFFFFFD bytes: rounded up and
  // plus 8 that wraps to 8 in 32 bits.
  std::vector<uint8_t> huge(8, 0);
  PutLeU32(huge.data(), 0xFFFFFFFDu);
  // The transform is called directly, as no real data could bring such a size into the trailer.
  FStransformWords(huge.data(), 8, 1);

  struct Case {
    const char* what;
    std::vector<uint8_t> buf;
    uint32_t size;
    uint32_t readKey;
  } cases[] = {
      {"wrong read key", good, 16, FsScrambleConfig.readKey ^ 1},
      {"size not whole words", good, 15, FsScrambleConfig.readKey},
      {"shorter than the trailer", good, 4, FsScrambleConfig.readKey},
      {"size of another buffer", good, 12, FsScrambleConfig.readKey},
      {"huge data size in an 8-byte buffer", huge, 8, FsScrambleConfig.readKey},
  };
  for (Case& c : cases) {
    // The active read key is shared and the first case leaves a wrong one behind, so each case
    // sets its own.
    FSsetReadKeyMode(0);
    FSmakeReadKey(c.readKey);
    std::vector<uint8_t> before = c.buf;
    uint32_t n = c.size;
    EXPECT_EQ(FSunscramble(c.buf.data(), &n), 0) << c.what;
    EXPECT_EQ(n, c.size) << c.what;
    EXPECT_TRUE(c.buf == before) << c.what;  // left as it came
  }

  std::vector<uint8_t> small(15);
  uint32_t five = 5;
  EXPECT_EQ(FSscramble(small.data(), 15, &five), 0);  // no room for the trailer
  EXPECT_EQ(five, 5u);
  // Rounded up this is 0xFFFFFFFC, and the 8 trailer bytes would carry it past 32 bits, so the
  // size is reported as 0.
  uint32_t tooBig = 0xFFFFFFF9u;
  EXPECT_EQ(FSscrambledSize(tooBig), 0u);
  EXPECT_EQ(FSscramble(small.data(), 15, &tooBig), 0);
}

TEST(Scramble, KeyModes) {
  FSsetReadKeyMode(0);
  EXPECT_EQ(FSmakeReadKey(1234), 1234u);
  FSsetReadKeyMode(7);  // ignored
  EXPECT_EQ(FSmakeReadKey(99), 99u);
  FSsetReadKeyMode(1);
  uint32_t a = FSmakeReadKey(0, "VLMR");
  EXPECT_EQ(FSmakeReadKey(5, "VLMR"), a);
  EXPECT_NE(FSmakeReadKey(0, "VLMS"), a);
  EXPECT_EQ(FSmakeReadKey(0, "abcdefghijkl"), FSmakeReadKey(0, "abcdefghijklXYZ"));  // 12 bytes count
  EXPECT_EQ(FSmakeReadKey(0, ""), FsScrambleConfig.seed);
  // The byte is taken as signed: 0x81 becomes -127, or 0xFFFFFF81, and the arithmetic below wraps
  // in 32 bits.
  uint32_t c = uint32_t(int32_t(int8_t('\x81')));
  EXPECT_EQ(FSmakeReadKey(0, "\x81"),
            c - (c + FsScrambleConfig.multiplier) * FsScrambleConfig.seed + FsScrambleConfig.addend);
  FSsetWriteKeyMode(2);
  HLsetClock(1000);
  uint32_t t1 = FSmakeWriteKey(0);
  HLsetClock(2000);
  EXPECT_NE(FSmakeWriteKey(0), t1);
  // The clock stands still at 2000, so the two calls agree in whichever order they are evaluated.
  EXPECT_EQ(FSwriteKey(), FSmakeWriteKey(0));
}
