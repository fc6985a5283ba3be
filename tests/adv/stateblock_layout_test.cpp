// The state block's layout is a file format: every region at its offset,
// the regions back to back, the records at their sizes.
#include <gtest/gtest.h>

#include <cstddef>

#include "adv/stateblock.h"

namespace {

// Compares the memory layout the compiler gives StateBlock with written-out offsets and byte
// counts, so a change to a member's type, order or array length fails here before it can alter the
// saved format. The first test walks all regions in memory order and carries the end of one into
// the check of the next, finishing at the block's total size. The second test looks inside the
// regions, at the sizes of the records they hold. Both use the same small row type, and neither
// creates a StateBlock, since offsetof and sizeof need only the type.
struct Region {
  const char* name;
  // In the region table this is a byte offset from the start of the block; the record-size test
  // stores the measured sizeof here instead and keeps the expected number in size.
  size_t offset;
  size_t size;
};


// Uses EXPECT checks throughout, so one run lists every region that moved. If a member grows by 4
// bytes, its own size check fails, and so do the offset checks of the regions pushed back behind
// it; the first region reported is the one to look at.
TEST(StateBlockLayout, RegionsFollowEachOtherAndSumToTheBlock) {
  // The expected side is literal numbers, offsets in hex and sizes in decimal, because values
  // computed from the struct would follow any change to it and never fail. Rows must stay in
  // ascending offset order, since the loop expects each one to start where the row before it ends.
  const Region table[] = {
      {"bgmFileId", 0x00000, 4},        {"bgmFileKind", 0x00004, 4},       {"bgmFileParams", 0x00008, 20},
      {"layerCount", 0x0001C, 320},     {"layerKey", 0x0015C, 1280},       {"layerRec", 0x0065C, 7680},
      {"objects", 0x0245C, 26240},      {"chip", 0x08ADC, 408},            {"histKey", 0x08C74, 24000},
      {"histOpt", 0x0EA34, 6000},       {"histCount", 0x101A4, 4},         {"pageOffset", 0x101A8, 4},
      {"pageContext", 0x101AC, 4},      {"openPageKey", 0x101B0, 4},       {"msgWin", 0x101B4, 19072},
      {"msgLink", 0x14C34, 256},        {"msgLinkCount", 0x14D34, 4},      {"msgHideWords", 0x14D38, 16},
      {"namePlate", 0x14D48, 48},       {"menuObject", 0x14D78, 128},      {"menuEnable", 0x14DF8, 128},
      {"menuLinked", 0x14E78, 128},     {"menuLinkedCount", 0x14EF8, 4},   {"menuFlags", 0x14EFC, 128},
      {"menuRect", 0x14F7C, 16},        {"cursorName", 0x14F8C, 32},       {"mouseShown", 0x14FAC, 4},
      {"mouseForced", 0x14FB0, 4},      {"reserved", 0x14FB4, 16},         {"overlaysOff", 0x14FC4, 4},
      {"fastSkip", 0x14FC8, 4},         {"stacks", 0x14FCC, 58752},        {"depths", 0x2354C, 204},
      {"globals", 0x23618, 8000},       {"stand", 0x25558, 2800},          {"autoBind", 0x26048, 160},
      {"autoPattern", 0x260E8, 1360},   {"evtEntries", 0x26638, 320},      {"evtCount", 0x26778, 20},
      {"evtCategoryCount", 0x2678C, 1280}, {"evtRemaining", 0x26C8C, 320}, {"mapObjects", 0x26DCC, 2816},
      {"mapObjectCount", 0x278CC, 4},   {"captureSurface", 0x278D0, 4},    {"thumb", 0x278D4, 32400},
      {"thumb2", 0x2F764, 32400},
  };
  // The measured side, in the same row order as the table above. The loop pairs rows by index and
  // does not compare their names, so a new region has to be inserted at the same position in both
  // arrays.
  const Region actual[] = {
      {"bgmFileId", offsetof(StateBlock, bgmFileId), sizeof(StateBlock::bgmFileId)},
      {"bgmFileKind", offsetof(StateBlock, bgmFileKind), sizeof(StateBlock::bgmFileKind)},
      {"bgmFileParams", offsetof(StateBlock, bgmFileParams), sizeof(StateBlock::bgmFileParams)},
      {"layerCount", offsetof(StateBlock, layerCount), sizeof(StateBlock::layerCount)},
      {"layerKey", offsetof(StateBlock, layerKey), sizeof(StateBlock::layerKey)},
      {"layerRec", offsetof(StateBlock, layerRec), sizeof(StateBlock::layerRec)},
      {"objects", offsetof(StateBlock, objects), sizeof(StateBlock::objects)},
      {"chip", offsetof(StateBlock, chip), sizeof(StateBlock::chip)},
      {"histKey", offsetof(StateBlock, histKey), sizeof(StateBlock::histKey)},
      {"histOpt", offsetof(StateBlock, histOpt), sizeof(StateBlock::histOpt)},
      {"histCount", offsetof(StateBlock, histCount), sizeof(StateBlock::histCount)},
      {"pageOffset", offsetof(StateBlock, pageOffset), sizeof(StateBlock::pageOffset)},
      {"pageContext", offsetof(StateBlock, pageContext), sizeof(StateBlock::pageContext)},
      {"openPageKey", offsetof(StateBlock, openPageKey), sizeof(StateBlock::openPageKey)},
      {"msgWin", offsetof(StateBlock, msgWin), sizeof(StateBlock::msgWin)},
      {"msgLink", offsetof(StateBlock, msgLink), sizeof(StateBlock::msgLink)},
      {"msgLinkCount", offsetof(StateBlock, msgLinkCount), sizeof(StateBlock::msgLinkCount)},
      {"msgHideWords", offsetof(StateBlock, msgHideWords), sizeof(StateBlock::msgHideWords)},
      {"namePlate", offsetof(StateBlock, namePlate), sizeof(StateBlock::namePlate)},
      {"menuObject", offsetof(StateBlock, menuObject), sizeof(StateBlock::menuObject)},
      {"menuEnable", offsetof(StateBlock, menuEnable), sizeof(StateBlock::menuEnable)},
      {"menuLinked", offsetof(StateBlock, menuLinked), sizeof(StateBlock::menuLinked)},
      {"menuLinkedCount", offsetof(StateBlock, menuLinkedCount), sizeof(StateBlock::menuLinkedCount)},
      {"menuFlags", offsetof(StateBlock, menuFlags), sizeof(StateBlock::menuFlags)},
      {"menuRect", offsetof(StateBlock, menuRect), sizeof(StateBlock::menuRect)},
      {"cursorName", offsetof(StateBlock, cursorName), sizeof(StateBlock::cursorName)},
      {"mouseShown", offsetof(StateBlock, mouseShown), sizeof(StateBlock::mouseShown)},
      {"mouseForced", offsetof(StateBlock, mouseForced), sizeof(StateBlock::mouseForced)},
      {"reserved", offsetof(StateBlock, reserved), sizeof(StateBlock::reserved)},
      {"overlaysOff", offsetof(StateBlock, overlaysOff), sizeof(StateBlock::overlaysOff)},
      {"fastSkip", offsetof(StateBlock, fastSkip), sizeof(StateBlock::fastSkip)},
      {"stacks", offsetof(StateBlock, stacks), sizeof(StateBlock::stacks)},
      {"depths", offsetof(StateBlock, depths), sizeof(StateBlock::depths)},
      {"globals", offsetof(StateBlock, globals), sizeof(StateBlock::globals)},
      {"stand", offsetof(StateBlock, stand), sizeof(StateBlock::stand)},
      {"autoBind", offsetof(StateBlock, autoBind), sizeof(StateBlock::autoBind)},
      {"autoPattern", offsetof(StateBlock, autoPattern), sizeof(StateBlock::autoPattern)},
      {"evtEntries", offsetof(StateBlock, evtEntries), sizeof(StateBlock::evtEntries)},
      {"evtCount", offsetof(StateBlock, evtCount), sizeof(StateBlock::evtCount)},
      {"evtCategoryCount", offsetof(StateBlock, evtCategoryCount), sizeof(StateBlock::evtCategoryCount)},
      {"evtRemaining", offsetof(StateBlock, evtRemaining), sizeof(StateBlock::evtRemaining)},
      {"mapObjects", offsetof(StateBlock, mapObjects), sizeof(StateBlock::mapObjects)},
      {"mapObjectCount", offsetof(StateBlock, mapObjectCount), sizeof(StateBlock::mapObjectCount)},
      {"captureSurface", offsetof(StateBlock, captureSurface), sizeof(StateBlock::captureSurface)},
      {"thumb", offsetof(StateBlock, thumb), sizeof(StateBlock::thumb)},
      {"thumb2", offsetof(StateBlock, thumb2), sizeof(StateBlock::thumb2)},
  };
  // The loop takes its bound from table but indexes both arrays, so unequal lengths would read
  // past the end of actual or leave its last rows unchecked. This stops the build instead.
  static_assert(std::size(table) == std::size(actual));
  size_t next = 0;
  for (size_t i = 0; i < std::size(table); ++i) {
    // Adds the region's name to any failure in this round; the numbers alone would not tell which
    // row failed.
    SCOPED_TRACE(table[i].name);
    EXPECT_EQ(actual[i].offset, table[i].offset);
    EXPECT_EQ(actual[i].size, table[i].size);
    // Checks the expected table against itself, not the struct: layerCount at 0x1C with 320 bytes
    // must end at 0x15C, where layerKey begins. A mistyped row is therefore told apart from a
    // struct that has moved.
    EXPECT_EQ(table[i].offset, next) << "gap or overlap before the region";
    next = table[i].offset + table[i].size;
  }
  // The last region starts at 0x2F764, which is 194404, and its 32400 bytes end at 226804.
  EXPECT_EQ(next, 226804u);
  // The loop sees only the listed members. A member added after thumb2, or padding at the end of
  // the struct, would leave every row correct and show up only in the total size.
  EXPECT_EQ(sizeof(StateBlock), 226804u);
}

// Region totals alone cannot fix the record size: 32 windows of 596 bytes fill the same 19072
// bytes as 16 windows of 1192. Checking one element of each array pins the stride as well. The
// sizes of the cell object and the effect record, 248 and 80, add up to the 328 of the saved
// object.
TEST(StateBlockLayout, EmbeddedRecordSizes) {
  const Region records[] = {
      {"saved object", sizeof(StateObject), 328}, {"cell object", sizeof(CObj), 248},
      {"effect record", sizeof(CExtRec), 80},     {"message window", sizeof(StateBlock::msgWin[0]), 596},
      {"chip", sizeof(ChipRec), 408},             {"call frame", sizeof(CallFrame), 36},
      {"stand slot", sizeof(StateBlock::stand[0]), 140}, {"auto bind", sizeof(StateBlock::autoBind[0]), 8},
      {"auto pattern", sizeof(StateBlock::autoPattern[0]), 68},
      {"map object", sizeof(StateBlock::mapObjects[0]), 44},
  };
  // Here offset holds the measured size and size the expected one; the name is streamed by hand
  // because no trace is set.
  for (const Region& r : records) EXPECT_EQ(r.offset, r.size) << r.name;
}

}  // namespace
