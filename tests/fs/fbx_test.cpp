/*
 * Checks unpacking and packing of FBX containers, first with hand-written code bytes and then with
 * generated data. Container and Cat put together the exact bytes, and Unpack goes the way a caller
 * does: FBXgetSize reads the declared size, a buffer of that size is made, and FBXunpack must fill
 * it. Damaged input has to fail as a whole, which Unpack reports as "<fail>". The later tests take
 * their containers from FbxImage and FBXpack and compare the unpacked bytes with the source.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "fs/bytes.h"
#include "fs/fbx.h"
#include "support/fs_fixtures.h"

namespace {

// The header is 16 bytes: "FBX" and a 1, three extension letters from offset 4, zeros, and the
// unpacked size as a little-endian word at offset 12. The size is taken as given and not checked
// against the body, so a case can declare a wrong one. ext must have at least three characters.
std::vector<uint8_t> Container(uint32_t size, std::vector<uint8_t> body, const char* ext = "TXT") {
  std::vector<uint8_t> c = {'F', 'B', 'X', 1, uint8_t(ext[0]), uint8_t(ext[1]), uint8_t(ext[2]), 0, 0, 0, 0, 0, 0, 0, 0, 0};
  PutLeU32(c.data() + 12, size);
  for (uint8_t b : body) c.push_back(b);
  return c;
}

// Unpacks into a buffer exactly the declared size; "<fail>" when refused.
std::string Unpack(const std::vector<uint8_t>& c) {
  uint32_t size = 0;
  if (!FBXgetSize(c.data(), c.size(), &size)) return "<fail>";
  std::vector<uint8_t> out(size);
  if (!FBXunpack(out.data(), size, c.data(), c.size())) return "<fail>";
  return std::string(out.begin(), out.end());
}

// Pads v to n bytes with its last byte and does not repeat the whole pattern: {1, 2, 3} becomes 1,
// 2, 3, 3, 3 and so on. An empty v gives zeros, and an n below its length cuts it.
std::vector<uint8_t> Repeat(std::vector<uint8_t> v, size_t n) {
  v.resize(n, v.empty() ? 0 : v.back());
  return v;
}

const std::vector<uint8_t> kMarks = {0x03, 0xC0, 0x03, 0xC0};  // two block marks

std::vector<uint8_t> Cat(std::vector<std::vector<uint8_t>> parts) {
  std::vector<uint8_t> out;
  for (auto& p : parts) {
    for (uint8_t b : p) out.push_back(b);
  }
  return out;
}

}  // namespace

// The declared size of each container equals what its codes produce. For the overlapping copy that
// is one literal 'x' plus ten copied bytes, 11 in all; at distance 1 each copied byte is the one
// just written, so the copy has to run byte by byte from the start.
TEST(Fbx, DecodesTheCodes) {
  std::vector<uint8_t> run16641(16641);
  // Neighbouring bytes differ by 7 modulo 256, so a run read one byte too early or too late does
  // not compare equal.
  for (size_t i = 0; i < run16641.size(); ++i) run16641[i] = uint8_t(i * 7);
  std::string lit16641(run16641.begin(), run16641.end());
  struct Case {
    const char* what;
    std::vector<uint8_t> container;
    std::string expect;
  } cases[] = {
      {"three literals and a short copy", Container(9, {0x80, 'a', 'b', 'c', 0x00, 0x42, 0x03, 0xC0, 0x03, 0xC0}),
       "abcabcabc"},
      // code 0 'x', then code 2 with distance 1, length 10.
      {"overlapping distance-1 copy", Container(11, {0x38, 'x', 0x00, 0x06, 0xC0, 0x03, 0xC0}), std::string(11, 'x')},
      {"short literal run", Container(3, {0x0D, 0x01, 'p', 'q', 'r', 0xC0, 0x03, 0xC0}), "pqr"},
      {"longest long literal run",
       Container(16641, Cat({{0x0F, 0x3F, 0xFF}, run16641, {0xC0, 0x03, 0xC0}})), lit16641},
      // 'z', then code 3 / 0x40 with length 36 + (63 << 5) + 31 = 2083 from distance 1.
      {"longest long copy", Container(2084, {0x3C, 'z', 0x7F, 0x00, 0x1F, 0xC0, 0x03, 0xC0}), std::string(2084, 'z')},
      // the 0x80 code between the two marks: the block still ends at the second.
      {"no-op code keeps the mark count", Container(1, {0x0C, 'k', 0xC0, 0x0F, 0x80, 0xC0}),
       "k"},
      // first block: 'a' and marks; second block starts right after with its own tag.
      {"two blocks", Container(3, {0x0C, 'a', 0xC0, 0x03, 0xC0, 0x30, 'b', 'c', 0xC0, 0x03, 0xC0}), "abc"},
      {"marks skip their operand bytes",
       Container(2, {0x0C, 'u', 0xC2, 0xEE, 0xEE, 0x03, 0xC1, 0xEE, 0x0C, 'v', 0xC0, 0x03, 0xC0}),
       "uv"},
      {"empty container", Container(0, {}), ""},
  };
  for (const Case& c : cases) EXPECT_EQ(Unpack(c.container), c.expect) << c.what;
}

TEST(Fbx, DamageFailsCleanly) {
  // This container unpacks to "abcabcabc" and is 26 bytes long, 16 of header and 10 of body. Cut
  // to 21 bytes it ends inside the operand of the copy; cut to 22 the copy is complete but the
  // block marks are missing. Declared as 8 instead of 9, the same codes write one byte too many.
  auto good = Container(9, {0x80, 'a', 'b', 'c', 0x00, 0x42, 0x03, 0xC0, 0x03, 0xC0});
  struct Case {
    const char* what;
    std::vector<uint8_t> container;
  } cases[] = {
      {"bad magic", [&] { auto c = good; c[3] = 2; return c; }()},
      {"short header", std::vector<uint8_t>(good.begin(), good.begin() + 15)},
      {"truncated before the marks", std::vector<uint8_t>(good.begin(), good.begin() + 22)},
      {"truncated copy operand", std::vector<uint8_t>(good.begin(), good.begin() + 21)},
      {"truncated literal run", Container(5, {0x01, 0x03, 'a', 'b'})},
      {"truncated long run", Container(300, {0x03, 0x00, 0x2A, 'a'})},
      {"truncated mark skip", Container(1, {0x0C, 'a', 0xC5, 1, 2})},
      {"distance before the start", Container(9, {0x80, 'a', 'b', 'c', 0x00, 0x62, 0x03, 0xC0, 0x03, 0xC0})},
      {"copy at the very start", Container(4, Cat({{0x02, 0x00, 0x00}, kMarks}))},
      {"output past the size", Container(8, {0x80, 'a', 'b', 'c', 0x00, 0x42, 0x03, 0xC0, 0x03, 0xC0})},
      {"literal past the size", Container(2, Cat({{0x01, 0x01, 'a', 'b', 'c'}, kMarks}))},
      {"size beyond the cap", Container(0x10000001, {0x00, 'a'})},
      {"block that never ends", Container(4, {0x00, 'a', 0x00, 'b'})},
  };
  for (const Case& c : cases) EXPECT_EQ(Unpack(c.container), "<fail>") << c.what;

  std::vector<uint8_t> small(8);  // a capacity below the declared size
  // Called directly because Unpack makes its buffer from the declared size. Here the capacity of 8
  // is one byte below the 9 declared.
  EXPECT_EQ(FBXunpack(small.data(), 8, good.data(), good.size()), 0);
}

TEST(Fbx, PackRoundTripsAndCompresses) {
  std::mt19937 rng(7);
  std::vector<uint8_t> random(100000);
  for (auto& b : random) b = uint8_t(rng());
  std::vector<uint8_t> text;
  const char* words[] = {"the ", "quick ", "engine ", "loads ", "pictures ", "and ", "scripts\n"};
  // Words are added whole, so the text ends a few bytes past 200000.
  while (text.size() < 200000) {
    const char* w = words[rng() % 7];
    text.insert(text.end(), w, w + strlen(w));
  }
  // Joins data that packs well with data that does not, so a packer has to change between runs,
  // plain literals and copies within one container.
  std::vector<uint8_t> mixed = Cat({Repeat({'r'}, 5000), random, text, Repeat({0}, 70000)});
  // maxRatio is the packed size divided by the source size. Random bytes may grow by less than 2
  // percent, while 300000 bytes of a long run must fit in under 3000. For a single byte the
  // 16-byte header alone gives a ratio above 16, so 99 sets no real limit.
  struct Case {
    const char* what;
    std::vector<uint8_t> data;
    size_t blockSize;
    double maxRatio;
  } cases[] = {
      {"empty", {}, 1 << 16, 99},
      {"one byte", {42}, 1 << 16, 99},
      {"random", random, 1 << 16, 1.02},
      {"text", text, 1 << 16, 0.35},
      {"long runs", Repeat({1, 2, 3}, 300000), 1 << 16, 0.01},
      {"mixed, small blocks", mixed, 777, 0.5},
  };
  for (const Case& c : cases) {
    auto packed = FbxImage(c.data, "BMP");
    ASSERT_GE(packed.size(), 16u);
    EXPECT_EQ(std::string(packed.begin() + 4, packed.begin() + 7), "BMP");
    std::vector<uint8_t> again;
    // Packs the same data a second time with the block size of the case. Both containers must
    // unpack to the source, while the ratio below is taken from the FbxImage one.
    ASSERT_EQ(FBXpack(c.data.data(), c.data.size(), "BMP", &again, c.blockSize), 1);
    for (const auto* p : {&packed, &again}) {
      uint32_t size = 0;
      ASSERT_EQ(FBXgetSize(p->data(), p->size(), &size), 1) << c.what;
      ASSERT_EQ(size, c.data.size()) << c.what;
      std::vector<uint8_t> out(size);
      ASSERT_EQ(FBXunpack(out.data(), size, p->data(), p->size()), 1) << c.what;
      EXPECT_TRUE(out == c.data) << c.what;
    }
    // Empty data has no ratio; the division would be by zero.
    if (!c.data.empty()) {
      EXPECT_LT(double(packed.size()) / c.data.size(), c.maxRatio) << c.what;
    }
  }
}

// Any damage to a container either unpacks to some bytes within its size
// or fails; it never reads or writes out of bounds (run under sanitizers).
TEST(Fbx, RandomDamageNeverEscapesTheBuffers) {
  std::mt19937 rng(99);
  std::vector<uint8_t> data;
  // The string has exactly 12 characters, so the index never reaches its terminator. So few
  // different letters give many short matches, and the damage often lands in copy codes.
  for (int i = 0; i < 3000; ++i) data.push_back(uint8_t("abcabd  xyz\n"[rng() % 12]));
  auto packed = FbxImage(data);
  int failed = 0;
  for (int round = 0; round < 3000; ++round) {
    auto c = packed;
    // Changes one to four bytes behind the header, so the magic and the declared size stay valid
    // and the damage reaches the decoder.
    for (int k = 0; k < 1 + round % 4; ++k) c[16 + rng() % (c.size() - 16)] = uint8_t(rng());
    // Every fifth round is also cut short, at the earliest right behind the header.
    if (round % 5 == 0) c.resize(16 + rng() % (c.size() - 16));
    std::vector<uint8_t> out(data.size());
    // Success and failure are both allowed for a round. The buffer has exactly the declared size,
    // so a write past it lands outside the allocation.
    failed += FBXunpack(out.data(), uint32_t(out.size()), c.data(), c.size()) ? 0 : 1;
  }
  // Makes sure the damage was noticed at least once.
  EXPECT_GT(failed, 0);
}
