/*
 * Builds small archive images in a temporary program folder, opens them into numbered slots and
 * checks what can then be found and loaded. The path is the same in most tests: FpkImage makes the
 * bytes, dir.Write stores them, FPKopen or FPKopenGameArchives fills slots, and FPKslotInfo,
 * FPKfindA or Load looks at the result. Slots are state shared by these calls, so the slot number
 * given to FPKopen and the order of opening and closing decide which archive answers a name.
 * Damaged images must be refused as a whole, with the slots left as they were.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>

#include "fs/bytes.h"
#include "fs/fs.h"
#include "support/fs_fixtures.h"

namespace {

// Turns a failed load into the text "<null>", so one comparison tells a missing file from an empty
// one. The bytes are copied by size, not up to a zero, before the block is freed.
std::string Load(const char* name) {
  uint32_t size = 0;
  void* block = FSload(name, 1, 0, 0, &size);
  if (!block) return "<null>";
  std::string out(static_cast<char*>(block), size);
  FSfree(block);
  return out;
}

// "n7.fpk" and the like (built piecewise: GCC 12 warns wrongly on a + chain).
std::string Numbered(const char* head, int i, const char* tail) {
  std::string s = head;
  s += std::to_string(i);
  s += tail;
  return s;
}

}  // namespace

// The names are listed unsorted and in mixed case. "ABCDEFGH.PNG" fills all twelve bytes of the
// name field, and "\x82\x60.txt" starts with a double-byte character. Slot 3 is never opened, yet
// a lookup there must simply miss.
TEST(Archive, FindsNamesByHalvingWithFoldedCompare) {
  FsProgramFolder dir;
  std::vector<FpkFixtureEntry> entries;
  for (const char* n : {"alpha.bmp", "Beta.bmp", "delta.bmp", "ABCDEFGH.PNG", "zulu.ogg", "\x82\x60.txt",
                        "mid.dat", "k.bin", "Q_Z.bmp"})
    entries.push_back({n, FsBytes(n)});
  dir.Write("one.fpk", FpkImage("Graph\\", entries));
  dir.Write("single.fpk", FpkImage("", {{"only.txt", FsBytes("only")}}));
  dir.Write("empty.fpk", FpkImage("", {}));
  ASSERT_EQ(FPKopen("one.fpk", 0, 0), 1);
  ASSERT_EQ(FPKopen("single.fpk", 0, 1), 1);
  ASSERT_EQ(FPKopen("empty.fpk", 0, 2), 1);

  // The entry is given in its stored spelling, so a hit shows which entry was reached even when
  // the name asked for differs in case.
  struct Case {
    const char* name;
    int slot;
    const char* entry;  // null: not found
  } cases[] = {
      {"Graph\\alpha.bmp", 0, "alpha.bmp"},       // first in order
      {"graph\\ALPHA.BMP", 0, "alpha.bmp"},       // other case
      {"GRAPH\\beta.BMP", 0, "Beta.bmp"},
      {"Graph\\abcdefgh.png", 0, "ABCDEFGH.PNG"},  // twelve characters, no terminator
      {"Graph\\\x82\x60.txt", 0, "\x82\x60.txt"},  // double-byte name
      {"Graph\\\x82\x81.txt", 0, nullptr},         // a full-width letter does not fold
      {"Graph\\zulu.ogg", 0, "zulu.ogg"},          // last in order
      {"Graph\\q_z.bmp", 0, "Q_Z.bmp"},
      {"Graph\\gamma.bmp", 0, nullptr},
      {"alpha.bmp", 0, nullptr},  // the prefix is part of the name
      {"Graph\\alpha.bm", 0, nullptr},
      {"only.txt", 1, "only.txt"},
      {"ONLY.TXT", 1, "only.txt"},
      {"other.txt", 1, nullptr},
      {"only.txt", 2, nullptr},
      {"only.txt", 3, nullptr},
  };
  for (const Case& c : cases) {
    // 999 lies outside the index of the archives here, so a hit that forgot to set the index stops
    // at the ASSERT_LT below and does not read a wrong entry.
    uint32_t index = 999;
    int found = FPKfindA(c.name, &index, c.slot);
    ArchiveSlot slot;
    if (!c.entry) {
      EXPECT_EQ(found, 0) << c.name;
      continue;
    }
    ASSERT_EQ(found, 1) << c.name;
    ASSERT_EQ(FPKslotInfo(c.slot, &slot), 1);
    ASSERT_LT(index, slot.count);
    // The length is capped at 12 because a name that fills its field has no zero after it.
    EXPECT_EQ(std::string(slot.entries[index].name, strnlen(slot.entries[index].name, 12)), c.entry) << c.name;
  }
  uint32_t index = 0;
  EXPECT_EQ(FPKfindW(u"graph\\zulu.OGG", &index, 0), 1);
  EXPECT_EQ(Load("Graph\\mid.dat"), "mid.dat");
}

// A nested archive's entries are found under the outer prefix followed by
// its own, and read from the outer file at the nested offset plus theirs.
TEST(Archive, NestedArchivesFillFollowingSlotsBreadthFirst) {
  // The archives nest as outer, then innerA and innerB, then deep inside innerA. Breadth first
  // from slot 1 this gives the outer archive slot 1, innerA 2, innerB 3 and deep 4, so deep comes
  // after innerB although its parent comes before it.
  FsProgramFolder dir;
  auto deep = FpkImage("Deep\\", {{"d.txt", FsBytes("deepest")}});
  auto innerA = FpkImage("A\\", {{"a.txt", FsBytes("in a")}, {"deep.fpk", deep}});
  auto innerB = FpkImage("B\\", {{"b.txt", FsBytes("in b")}});
  dir.Write("pack/VLMR_AD1.fpk",
            FpkImage("Top\\", {{"innerA.FPK", innerA}, {"t.txt", FsBytes("top")}, {"innerB.fpk", innerB}}));
  dir.Write("base.fpk", FpkImage("", {{"x.txt", FsBytes("x")}}));
  ASSERT_EQ(FPKopen("base.fpk", 0, 0), 1);
  // The result counts the slots filled: the outer archive and three nested ones. The folder
  // "pack\" in the name becomes the start of each prefix.
  ASSERT_EQ(FPKopen("pack\\vlmr_ad1.fpk", 0, 1), 4);

  ArchiveSlot s;
  const char* prefixes[] = {"", "pack\\Top\\", "pack\\Top\\A\\", "pack\\Top\\B\\", "pack\\Top\\A\\Deep\\"};
  for (int i = 0; i < 5; ++i) {
    ASSERT_EQ(FPKslotInfo(i, &s), 1) << i;
    EXPECT_STREQ(s.prefix, prefixes[i]) << i;
  }
  // After the loop s still describes slot 4, the deepest archive. Its path is that of the outer
  // file, spelled as in the open call and not as on disk.
  EXPECT_STREQ(s.path, "pack\\vlmr_ad1.fpk");
  EXPECT_EQ(FPKslotInfo(5, &s), 0);
  EXPECT_EQ(Load("pack\\top\\t.txt"), "top");
  EXPECT_EQ(Load("PACK\\TOP\\A\\A.TXT"), "in a");
  EXPECT_EQ(Load("pack\\Top\\B\\b.txt"), "in b");
  EXPECT_EQ(Load("pack\\Top\\A\\Deep\\d.txt"), "deepest");
  EXPECT_EQ(Load("pack\\Top\\innerB.fpk").size(), innerB.size());  // a nested archive is also an entry
  // Closing the outer slot removes only its own entries. The nested archive in slot 2 still reads
  // from the same file, so it does not depend on slot 1 staying open.
  FPKclose(1);
  EXPECT_EQ(Load("pack\\top\\t.txt"), "<null>");
  EXPECT_EQ(Load("pack\\Top\\A\\a.txt"), "in a");
}

// A damaged archive fills no slot and leaves what was there.
TEST(Archive, DamagedHeadersAreRefusedWithoutTouchingSlots) {
  // With the prefix "P\" the header takes 23 bytes: 20 fixed ones, two for the prefix and one for
  // its zero. The index starts there, so the patches at 23 + 4 and 23 + 8 hit the offset and size
  // of the first entry.
  auto good = FpkImage("P\\", {{"a.txt", FsBytes("aaaa")}, {"b.txt", FsBytes("bbbbbb")}});
  // Patches a fresh copy each time, so every case has just its own damage.
  auto patch = [&](size_t at, uint32_t value) {
    auto img = good;
    PutLeU32(img.data() + at, value);
    return img;
  };
  std::vector<uint8_t> noTerminator = good;
  std::memset(noTerminator.data() + 20, 'x', 3);  // "P\" and its zero become "xxx"
  std::vector<FpkFixtureEntry> many;
  // Seventy nested archives and the outer one need 71 slots, more than the 64 there are.
  for (int i = 0; i < 70; ++i) many.push_back({Numbered("n", i, ".fpk"), FpkImage("", {{"z", {1}}})});
  auto inner = FpkImage("", {{"x", FsBytes("x")}});
  auto badInner = inner;
  badInner[0] = 'G';
  // The joined prefix would be 250 + 20 = 270 characters, though the outer one alone is 20
  // shorter.
  std::vector<uint8_t> longPrefix = FpkImage(std::string(250, 'p'), {{"in.fpk", FpkImage(std::string(20, 'q'), {})}});

  struct Case {
    const char* what;
    std::vector<uint8_t> image;
  } cases[] = {
      {"bad magic", [&] { auto i = good; i[2] = 'X'; return i; }()},
      {"bad version", [&] { auto i = good; i[7] = '1'; return i; }()},
      {"header size 12", patch(8, 12)},
      {"header size 19", patch(8, 19)},
      {"header size 20", patch(8, 20)},
      {"header size 281", patch(8, 281)},
      {"prefix not terminated", noTerminator},
      {"huge count", patch(12, 0x7FFFFFFF)},
      {"count one too many", patch(12, 3)},
      {"offset past the end", patch(23 + 4, 0xFFFFFFF0)},
      {"size past the end", patch(23 + 8, 0xFFFFFFFF)},
      {"truncated", std::vector<uint8_t>(good.begin(), good.begin() + 30)},
      {"empty file", {}},
      {"70 nested archives", FpkImage("", many)},
      {"damaged nested archive", FpkImage("", {{"ok.fpk", inner}, {"bad.fpk", badInner}})},
      {"combined prefix too long", longPrefix},
  };
  for (const Case& c : cases) {
    FsProgramFolder dir;
    dir.Write("keep.fpk", FpkImage("", {{"k.txt", FsBytes("kept")}}));
    dir.Write("bad.fpk", c.image);
    ASSERT_EQ(FPKopen("keep.fpk", 0, 0), 1);
    // The same archive also sits in slot 0, so loading k.txt cannot show by itself that slot 1
    // survived. That is why slot 1 is asked for separately below.
    ASSERT_EQ(FPKopen("keep.fpk", 0, 1), 1);
    EXPECT_EQ(FPKopen("bad.fpk", 0, 1), 0) << c.what;
    EXPECT_EQ(Load("k.txt"), "kept") << c.what;
    ArchiveSlot s;
    EXPECT_EQ(FPKslotInfo(1, &s), 1) << c.what;  // the slot it would have taken is as it was
    // A nested archive that was fine by itself must not stay behind when a later one is damaged,
    // as with ok.fpk before bad.fpk.
    EXPECT_EQ(FPKslotInfo(2, &s), 0) << c.what;
  }
}

// The outer archive and 63 nested ones fill exactly the 64 slots when opened at slot 0. From slot
// 1 the last would need slot 64, so nothing is opened at all.
TEST(Archive, SixtyThreeNestedArchivesFillAllSlots) {
  FsProgramFolder dir;
  std::vector<FpkFixtureEntry> many;
  for (int i = 0; i < 63; ++i) many.push_back({Numbered("n", i, ".fpk"), FpkImage("", {})});
  dir.Write("all.fpk", FpkImage("", many));
  EXPECT_EQ(FPKopen("all.fpk", 0, 0), 64);
  FPKcloseAll();
  EXPECT_EQ(FPKopen("all.fpk", 0, 1), 0);  // one slot short
  ArchiveSlot s;
  EXPECT_EQ(FPKslotInfo(1, &s), 0);
}

// Just two of the game archives exist, and they take slots 0 and 1 without gaps. Both hold "a",
// and the lower slot answers; "b" is found only in the second.
TEST(Archive, MissingArchivesTakeNoSlot) {
  FsProgramFolder dir;
  dir.Write("VLMR_AD5.fpk", FpkImage("", {{"a", FsBytes("5")}}));
  dir.Write("vlmr_grp.FPK", FpkImage("", {{"a", FsBytes("g")}, {"b", FsBytes("g")}}));
  EXPECT_EQ(FPKopenGameArchives(), 2);
  ArchiveSlot s;
  ASSERT_EQ(FPKslotInfo(1, &s), 1);
  // The path keeps the spelling used for the open, although the file on disk is "vlmr_grp.FPK".
  EXPECT_STREQ(s.path, "VLMR_Grp.fpk");
  EXPECT_EQ(Load("A"), "5");
  EXPECT_EQ(Load("b"), "g");
}

// Random damage to an archive's header and index opens or fails cleanly,
// and whatever opens only ever reads inside the archive file.
TEST(Archive, RandomDamageOpensOrFailsCleanly) {
  FsProgramFolder dir;
  auto inner = FpkImage("In\\", {{"i.txt", FsBytes("inner")}});
  auto good = FpkImage("P\\", {{"a.txt", FsBytes("aaaa")}, {"n.fpk", inner}, {"z.txt", FsBytes("zz")}});
  std::mt19937 rng(17);
  int opened = 0;
  for (int round = 0; round < 400; ++round) {
    auto img = good;
    // Changes one to three bytes at offsets 8 to 97. The magic and version in the first eight
    // bytes stay intact, as otherwise most rounds would end at those checks. The image must be at
    // least 98 bytes long.
    for (int k = 0; k < 1 + round % 3; ++k) img[8 + rng() % 90] = uint8_t(rng());
    dir.Write("d.fpk", img);
    // The file was replaced under the same name without going through FSwrite, so remembered names
    // are dropped before it is opened again.
    FSflushNameCache();
    int n = FPKopen("d.fpk", 0, 0);
    opened += n > 0;
    // The result goes straight to FSfree, which therefore has to accept null for each name that is
    // not found.
    for (const char* name : {"P\\a.txt", "P\\z.txt", "P\\In\\i.txt", "P\\n.fpk"}) FSfree(FSload(name, 1, 0, 0, nullptr));
    FPKcloseAll();
  }
  // Without this the test would also pass if every round were refused and no damaged index were
  // ever read.
  EXPECT_GT(opened, 0);
}
