// The global save: its bytes, the checks of a read, and when it is written.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "adv/adv_helpers.h"
#include "adv/cmd_saves.h"
#include "adv/gblsave.h"
#include "adv/savenames.h"
#include "fs/scramble.h"
#include "platform/files.h"
#include "platform/headless/headless.h"
#include "script/vm.h"
#include "support/fs_fixtures.h"

namespace {
// Checks the global save from memory to file and back. Setters such as GblValSet change the arrays
// and, when GlobalSaveWriteEnabled is set, rewrite the whole file on a real change. GlobalSaveRead
// loads it again, and GlobalSaveApply is called directly on damaged bytes to see the reason for a
// refusal. Tests that write an array element directly bypass the write, which lets them prepare or
// spoil memory without touching the file. The last tests cover the path and magic made from a slot
// number and the names a family may take.
std::vector<uint8_t> ReadAll(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

class GlobalSave : public ::testing::Test {
 protected:
  void SetUp() override {
    // The path tests rename family 1, so each test starts from the default names again.
    SaveNamesReset();
    std::memset(GblFlags, 0, sizeof GblFlags);
    std::memset(GblValues, 0, sizeof GblValues);
    std::memset(PageReadBitmap, 0, sizeof PageReadBitmap);
    std::memset(SelectionMemory, 0, sizeof SelectionMemory);
    GlobalSaveWriteEnabled = 0;
    // A fixed calendar and clock make the date in the file's head exact enough to compare byte for
    // byte.
    HLsetCalendarBase(2026, 3, 14, 15, 9, 26);
    HLsetClock(0);
  }
  // Keeps a change made outside this fixture from writing a file.
  void TearDown() override { GlobalSaveWriteEnabled = 0; }
  std::filesystem::path File() const { return folder.path() / "VLMR_gbl.dat"; }
  FsProgramFolder folder;
};

TEST_F(GlobalSave, FileHoldsTheFourBlocksAtTheirOffsetsAndReadsBack) {
  GlobalSaveWriteEnabled = 1;
  PageReadBitmap[812] = 0x81828384u;
  SelectionMemory[199][1] = 0x55u;
  GblValues[399] = -7;
  // Flag 3199 is bit 31 of word 99, as 99 * 32 + 31 = 3199, hence 0x80000000 below. This one call
  // also saves the three blocks set directly above.
  GblFlagSet(3199);  // the change writes
  std::vector<uint8_t> f = ReadAll(File());
  // The sum is a head of 28, then 813 * 4 read bits, 100 * 4 flags, 400 * 4 values and 200 * 8
  // selection words.
  ASSERT_EQ(f.size(), 6880u);
  auto word = [&](size_t at) { uint32_t w; std::memcpy(&w, &f[at], 4); return w; };
  EXPECT_EQ(word(28 + 812 * 4), 0x81828384u);
  EXPECT_EQ(word(3280 + 99 * 4), 0x80000000u);
  EXPECT_EQ(static_cast<int32_t>(word(3680 + 399 * 4)), -7);
  EXPECT_EQ(word(5280 + 199 * 8 + 4), 0x55u);
  // The head unscrambles to the date of the write and the magic.
  uint32_t size = 28;
  // Works in place and shrinks the size from 28 to 20: 12 bytes of date and 8 of magic.
  ASSERT_EQ(FSunscramble(f.data(), &size), 1);
  ASSERT_EQ(size, 20u);
  const uint16_t date[6] = {2026, 3, 14, 15, 9, 26};
  EXPECT_EQ(std::memcmp(f.data(), date, 12), 0);
  EXPECT_EQ(std::memcmp(f.data() + 12, "VLMRG100", 8), 0);

  // Cleared directly, so the file keeps the old contents and the read has something to restore.
  std::memset(GblFlags, 0, sizeof GblFlags);
  std::memset(PageReadBitmap, 0, sizeof PageReadBitmap);
  GblValues[399] = 0;
  ASSERT_EQ(GlobalSaveRead(), 1);
  EXPECT_EQ(GblFlagTest(3199), 1);
  EXPECT_EQ(PageReadBitmap[812], 0x81828384u);
  EXPECT_EQ(GblValGet(399), -7);
}

TEST_F(GlobalSave, DamagedFilesAreRefusedAndChangeNothing) {
  GlobalSaveWriteEnabled = 1;
  GblValSet(5, 1234);
  const std::vector<uint8_t> good = ReadAll(File());
  ASSERT_EQ(good.size(), 6880u);
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    const char* reason;
  };
  auto flipped = [&](size_t at) { auto b = good; b[at] ^= 0x10; return b; };
  auto resized = [&](size_t n) { auto b = good; b.resize(n); return b; };
  // A well-formed head with another magic: it is unscrambled, changed and scrambled again, so it
  // passes the trailer check and fails only on the magic.
  std::vector<uint8_t> foreign = good;
  {
    uint32_t size = 28;
    ASSERT_EQ(FSunscramble(foreign.data(), &size), 1);
    foreign[12] = 'X';
    size = 20;
    ASSERT_EQ(FSscramble(foreign.data(), 28, &size), 1);
  }
  const Case cases[] = {
      {"short", resized(6879), "size 6879"},   {"long", resized(6881), "size 6881"},
      {"head", flipped(14), "magic"},          {"trailer", flipped(25), "trailer"},
      {"magic", foreign, "wrong magic"},
  };
  for (const Case& c : cases) {
    // The good file holds 1234 here, so a 99 that survives shows that nothing was copied before
    // the refusal.
    GblValues[5] = 99;
    std::string why;
    uint8_t magic[8];
    std::memcpy(magic, "VLMRG100", 8);
    EXPECT_EQ(GlobalSaveApply(c.bytes.data(), c.bytes.size(), magic, &why), 0) << c.name;
    EXPECT_NE(why.find(c.reason), std::string::npos) << c.name << ": " << why;
    EXPECT_EQ(GblValues[5], 99) << c.name;
  }
  // A flipped byte in the plain blocks is taken as it is (they carry no check).
  std::vector<uint8_t> middle = flipped(3680 + 5 * 4);
  std::string why;
  uint8_t magic[8];
  std::memcpy(magic, "VLMRG100", 8);
  EXPECT_EQ(GlobalSaveApply(middle.data(), middle.size(), magic, &why), 1);
  EXPECT_EQ(GblValues[5], 1234 ^ 0x10);
}

TEST_F(GlobalSave, ARefusedFileIsKeptAsideBeforeTheNextWrite) {
  // Has the right size, so the refusal must come from the contents.
  std::vector<uint8_t> junk(6880, 0x41);
  folder.Write("VLMR_gbl.dat", std::string(junk.begin(), junk.end()));
  GblValues[7] = 3;
  EXPECT_EQ(GlobalSaveRead(), 0);
  EXPECT_EQ(GblValues[7], 3);
  const auto& lines = HLdebugOutput();
  ASSERT_FALSE(lines.empty());
  EXPECT_NE(lines.back().find("refused"), std::string::npos);
  GlobalSaveWriteEnabled = 1;
  // The first write after the refusal moves the old file to the .bad name before a new one takes
  // its place.
  GblValSet(7, 4);
  EXPECT_EQ(ReadAll(folder.path() / "VLMR_gbl.dat.bad"), junk);
  EXPECT_EQ(ReadAll(File()).size(), 6880u);
}

TEST_F(GlobalSave, WritesOnlyWhenEnabledAndOnlyOnChange) {
  // Disabled: ISaveGbl writes nothing but enables writing.
  RunCmd(cmdISaveGbl, {});
  EXPECT_FALSE(std::filesystem::exists(File()));
  EXPECT_EQ(GlobalSaveWriteEnabled, 1);
  RunCmd(cmdIGblFlgSet, {40});
  EXPECT_TRUE(std::filesystem::exists(File()));
  // With the file gone, its return or absence shows whether the next call wrote.
  std::filesystem::remove(File());
  RunCmd(cmdIGblFlgSet, {40, 5});  // already set
  GblValSet(9, 0);                 // already 0
  EXPECT_FALSE(std::filesystem::exists(File()));
  RunCmd(cmdIGblFlgSet, {40, 0});
  EXPECT_EQ(GblFlagTest(40), 0);
  EXPECT_TRUE(std::filesystem::exists(File()));

  for (int i = 0; i < 100; ++i) GlobalVars[600 + i] = i + 1;
  const uint64_t before = PLATreplaceCount();
  RunCmd(cmdIGblValSet, {100, 600, 100});
  // The command changes 100 values but replaces the file once, not once per value.
  EXPECT_EQ(PLATreplaceCount() - before, 1u);
  RunCmd(cmdIGblValGet, {800, 100, 100});
  EXPECT_EQ(GlobalVars[800], 1);
  EXPECT_EQ(GlobalVars[899], 100);
}

TEST_F(GlobalSave, AFailedWriteKeepsTheLastGoodFile) {
  GlobalSaveWriteEnabled = 1;
  GblValSet(1, 11);
  const std::vector<uint8_t> good = ReadAll(File());
  PLATfailNextReplace(REPLACE_FAIL_WRITE, 3000);
  // The result reports the change in memory, so it is 1 even though the write failed.
  EXPECT_EQ(GblValSet(1, 12), 1);
  EXPECT_EQ(GblValGet(1), 12);  // memory keeps the new value
  EXPECT_EQ(ReadAll(File()), good);
  EXPECT_NE(HLdebugOutput().back().find("cannot write"), std::string::npos);
  // Spoils the value in memory so that the 11 read below can only come from the file.
  GblValues[1] = 0;
  ASSERT_EQ(GlobalSaveRead(), 1);
  EXPECT_EQ(GblValGet(1), 11);
}

TEST_F(GlobalSave, SaveMakePathTable) {
  // The low byte of the slot gives two hex digits, so 257, which is 0x101, names the same file as
  // 1. Slot -1 is the global save. From 0x10000 on, the slots belong to a family that has no names
  // yet, which leaves the bare digits.
  struct Case {
    int32_t slot;
    const char* path;
  } cases[] = {{1, "Save\\VLMR_s01.dat"}, {257, "Save\\VLMR_s01.dat"}, {0xAB, "Save\\VLMR_sAB.dat"},
               {-1, "VLMR_gbl.dat"},       {0x10000, "00"},              {0x10001, "01"}};
  for (const Case& c : cases) {
    std::string path;
    ASSERT_EQ(SaveMakePath(&path, nullptr, c.slot, 0), 1);
    EXPECT_EQ(path, c.path) << c.slot;
  }
  std::string why, path;
  // The folder's own trailing backslash is not doubled, and a magic longer than 8 bytes is cut.
  ASSERT_EQ(SaveSetFamily(1, "Saves\\", "s", "bin", "ABCDEFGHIJ", &why), 1);
  uint8_t magic[8];
  SaveMakePath(&path, magic, 2, 0);
  EXPECT_EQ(path, "Saves\\s02.bin");
  EXPECT_EQ(std::memcmp(magic, "ABCDEFGH", 8), 0);
  ASSERT_EQ(SaveSetFamily(1, "", "s", "dat", "M", &why), 1);
  SaveMakePath(&path, magic, 3, 0);
  EXPECT_EQ(path, "s03.dat");
  // A short magic is filled up with zeros, so all 8 bytes can be compared.
  EXPECT_EQ(std::memcmp(magic, "M\0\0\0\0\0\0\0", 8), 0);
}

TEST_F(GlobalSave, IFNameSetRefusesNamesOutsideTheGameFolder) {
  const char* bad[][3] = {{"..\\up", "s", "dat"}, {"a\\..\\..", "s", "dat"}, {"C:\\x", "s", "dat"},
                          {"\\root", "s", "dat"}, {"Save", "..", "dat"},       {"Save", "s", "long"}};
  for (auto& b : bad) {
    std::string why;
    EXPECT_EQ(SaveSetFamily(1, b[0], b[1], b[2], "M", &why), 0) << b[0] << " " << b[1];
    // A refusal leaves the family's earlier names in place.
    EXPECT_STREQ(SaveFileNames[1].folder, "Save");
  }
  std::string why;
  EXPECT_EQ(SaveSetFamily(3, "", "", "", "", &why), 0);
  // The letters themselves are harmless, so it is the length of 260 that is refused.
  EXPECT_EQ(SaveSetFamily(1, std::string(260, 'a').c_str(), "s", "dat", "M", &why), 0);
}
}  // namespace
