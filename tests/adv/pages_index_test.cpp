/*
 * Checks how a page id leads to a script, a code offset and flags, whether the index comes from a
 * PageInfo file or from a scan of the registered scripts. The index tests assemble a small script
 * with known offsets, register it, run PageIndexInit and then ask PageLookup where a page starts.
 * Registration has to come before PageIndexInit, because the scan goes by the registry. The
 * remaining tests cover the read bitmap with its write to the global save, and the reset of skip
 * and auto.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <vector>

#include "adv/filereg.h"
#include "adv/pageindex.h"
#include "adv/savenames.h"
#include "adv/statehooks.h"
#include "input/modeword.h"
#include "script/slot.h"
#include "sound/sound.h"
#include "support/fs_fixtures.h"
#include "support/trx_builder.h"

namespace {

struct PageIndexTest : ::testing::Test {
  void SetUp() override {
    IFileRemove(-1);
    std::memset(&PageIndex, 0, sizeof PageIndex);
    std::memset(PageFlagTable, 0, sizeof PageFlagTable);
    std::memset(PageReadBitmap, 0, sizeof PageReadBitmap);
  }
  // Scripts loaded by hand are freed here, or the next test would find story.trs still loaded
  // under the same name.
  void TearDown() override {
    IFileRemove(-1);
    for (int32_t s : slots_) ScrSlotFree(s);
    StateHooks = StateHooksRec{};
  }

  // Pages 5 (one operand), 7 (flags 0x203), 7 again, 26000, then 9.
  static std::vector<uint8_t> Story(uint32_t* offsets) {
    TrxBuilder b;
    b.Label("start");
    b.Cmd(";", 0);
    // Taken before the operands are emitted, so a page's offset is that of its first operand and
    // not of the IPageStart command.
    offsets[0] = b.Here();
    b.Int(5).Cmd("IPageStart", 1).Cmd(";", 0);
    offsets[1] = b.Here();
    b.Int(7).Int(0x203).Cmd("IPageStart", 2).Cmd(";", 0);
    offsets[2] = b.Here();
    b.Int(7).Int(0x1).Cmd("IPageStart", 2).Cmd(";", 0);
    // Ids run from 0 to 25999, so this page is passed over, and page 9 after it shows that the
    // scan goes on.
    b.Int(26000).Cmd("IPageStart", 1).Cmd(";", 0);
    offsets[3] = b.Here();
    b.Int(9).Cmd("IPageStart", 1).Cmd(";", 0);
    return b.Bytes();
  }

  std::vector<int32_t> slots_;
  FsProgramFolder dir_;
};

TEST_F(PageIndexTest, RebuildScansTheRegisteredScripts) {
  uint32_t at[4];
  const std::vector<uint8_t> bytes = Story(at);
  dir_.Write("ScrBin/story.trx", std::vector<unsigned char>(bytes.begin(), bytes.end()));
  // The index stores the registry id plus one, which leaves key 0 to mean that no script holds the
  // page.
  IFileAdd(3, "story.trs");     // key 4
  IFileAdd(8, "missing.trs");   // cannot be loaded: no pages
  IFileAdd(9, "Graph\\bg.bmp");  // not a script
  // One byte short, so the file must be refused; its bytes of 1 would otherwise show up as keys
  // and flags.
  dir_.Write("PageInfo", std::string(PAGE_INFO_BYTES - 1, '\1'));
  ASSERT_EQ(PageIndexInit(), 1);
  EXPECT_EQ(PageIndex.fileKey[5], 4u);
  EXPECT_EQ(PageIndex.codeOffset[5], at[0]);
  EXPECT_EQ(PageFlagTable[5], 0u);
  EXPECT_EQ(PageIndex.codeOffset[7], at[2]);  // the later occurrence wins
  EXPECT_EQ(PageFlagTable[7], 0x1u);
  EXPECT_EQ(PageIndex.codeOffset[9], at[3]);
  EXPECT_EQ(PageFlags(26000), 0u);
  EXPECT_EQ(PageIndex.fileKey[0], 0u);
  EXPECT_EQ(ScrSlotFind(-1, "story.trs"), 0);  // loaded for the scan only

  const int32_t slot = ScrLoadImage(-1, "story.trs", bytes.data(), bytes.size());
  ASSERT_NE(slot, 0);
  slots_.push_back(slot);
  uint32_t flags = 0;
  EXPECT_EQ(PageLookup(slot, 7, &flags), static_cast<int32_t>(at[2]));
  EXPECT_EQ(flags, 0x1u);
  ASSERT_TRUE(StateHooks.pageLookup);
  EXPECT_EQ(StateHooks.pageLookup(slot, 9, nullptr), static_cast<int32_t>(at[3]));
  EXPECT_EQ(PageLookup(slot, 6, &flags), -1);
  EXPECT_EQ(PageLookup(slot, -1, &flags), -1);
  EXPECT_EQ(PageLookup(slot, 26000, &flags), -1);
}

TEST_F(PageIndexTest, IndexFileOfExactSizeIsTakenAndAStaleOneSendsNothingAstray) {
  uint32_t at[4];
  const std::vector<uint8_t> bytes = Story(at);
  // This test writes no story.trx, so a rebuild has only this loaded slot to scan.
  const int32_t slot = ScrLoadImage(-1, "story.trs", bytes.data(), bytes.size());
  ASSERT_NE(slot, 0);
  slots_.push_back(slot);
  IFileAdd(3, "story.trs");
  for (uint32_t size : {PAGE_INFO_BYTES - 1, PAGE_INFO_BYTES, PAGE_INFO_BYTES + 1}) {
    std::string file(size, '\0');
    auto put = [&](uint32_t table, int32_t id, uint32_t v) {
      // Each table has 26000 entries of 4 bytes and starts after the first 8 bytes of the file:
      // table 1, id 5 lies at 8 + 104000 + 20 = 104028. Table 0 holds keys, 1 offsets and 2 flags.
      if (8 + table * 104000 + id * 4 + 4 <= size) std::memcpy(&file[8 + table * 104000 + id * 4], &v, 4);
    };
    put(0, 5, 4);
    put(1, 5, at[0]);
    put(2, 5, 0x300);
    put(0, 9, 4);
    put(1, 9, at[1]);  // stale: page 7 stands there
    put(0, 100, 4);
    put(1, 100, 3);    // not a cell boundary
    dir_.Write("PageInfo", file);
    ASSERT_EQ(PageIndexInit(), 1);
    uint32_t flags = 0;
    if (size == PAGE_INFO_BYTES) {
      EXPECT_EQ(PageLookup(slot, 5, &flags), static_cast<int32_t>(at[0]));
      EXPECT_EQ(flags, 0x300u);
      EXPECT_EQ(PageLookup(slot, 9, &flags), -1);
      EXPECT_EQ(PageLookup(slot, 100, &flags), -1);
      // Page 7 is in the script but not in the file, so neither a scan nor the previous pass's
      // rebuild may have left it here.
      EXPECT_EQ(PageIndex.fileKey[7], 0u);
    } else {
      // Rebuilt from the held script.
      EXPECT_EQ(PageLookup(slot, 9, &flags), static_cast<int32_t>(at[3])) << size;
      EXPECT_EQ(PageFlagTable[5], 0u) << size;
      EXPECT_EQ(PageIndex.fileKey[100], 0u);
    }
  }
  EXPECT_NE(ScrSlotFind(-1, "story.trs"), 0);  // a held script stays loaded
}

TEST_F(PageIndexTest, ReadBitsChangeOnceAndOnlyInsideTheTables) {
  SaveNamesReset();
  GlobalSaveWriteEnabled = 1;
  const std::filesystem::path file = dir_.path() / "VLMR_gbl.dat";
  EXPECT_EQ(PageReadTest(25999), 0);
  EXPECT_EQ(PageReadMark(25999), 1);
  EXPECT_TRUE(std::filesystem::exists(file));
  std::filesystem::remove(file);
  EXPECT_EQ(PageReadMark(25999), 0);  // already read: no second write
  EXPECT_FALSE(std::filesystem::exists(file));
  GlobalSaveWriteEnabled = 0;
  EXPECT_EQ(PageReadTest(25999), 1);
  EXPECT_EQ(PageReadBitmap[812], 1u << (25999 % 32));
  // Page 25999 is bit 15 of word 812, and 26000 and 26015 would be bits 16 and 31 of that same
  // word. The limit must therefore be checked by page id, not by word.
  for (int32_t bad : {-1, 26000, 26015, 1 << 30}) {
    EXPECT_EQ(PageReadMark(bad), 0);
    EXPECT_EQ(PageReadTest(bad), 0);
    EXPECT_EQ(PageFlags(bad), 0u);
  }
  EXPECT_EQ(PageReadBitmap[812], 1u << (25999 % 32));
}

TEST_F(PageIndexTest, ResetStopsSkipAndAutoForANewStart) {
  // Both read states start opposite to their reset values, and 0x100 stands for a mode bit the
  // reset must keep.
  EngineModeWord = 0x400 | 0x800 | 0x4000000 | 0x8000000 | 0x100;
  PageReadState = 1;
  PrevPageReadState = 0;
  PageStateReset();
  EXPECT_EQ(EngineModeWord, 0x100u);
  EXPECT_EQ(PageReadState, 0);
  EXPECT_EQ(PrevPageReadState, 1);
  EngineModeWord = ENGINE_MODE_INITIAL;
}

}  // namespace
