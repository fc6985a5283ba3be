// Work-buffer slots and palettes: allocation, the shared free, entry changes
// and loading palette files.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "gfx/blit/workbuf.h"
#include "gfx/tables.h"
#include "render/render_fixture.h"
#include "script/cmdtable.h"
#include "support/fs_fixtures.h"
#include "support/trx_builder.h"

namespace {

uint32_t Entry(int slot, int i) {
  uint32_t v;
  std::memcpy(&v, WBUFspan(slot, i * 4, 4), 4);
  return v;
}

void SetEntry(int slot, int i, uint32_t v) { std::memcpy(WBUFspanMut(slot, i * 4, 4), &v, 4); }

TEST(Palettes, AllocGetAndTheSharedFree) {
  RunCmd(cmdPalAlloc, {3, 256});
  ASSERT_EQ(WorkBufTable[3].size, 1024u);
  GlobalVars[100] = GlobalVars[101] = 9;
  RunCmd(cmdPalGet, {3, 0, 2, 100});
  EXPECT_EQ(GlobalVars[100], 0);
  EXPECT_EQ(GlobalVars[101], 0);

  // Reads past the end, before the start and from bad slots store 0.
  SetEntry(3, 254, 0x11);
  SetEntry(3, 255, 0x22);
  for (int v = 200; v < 204; ++v) GlobalVars[v] = 7;
  RunCmd(cmdPalGet, {3, 254, 4, 200});
  EXPECT_EQ((std::vector<int32_t>{GlobalVars[200], GlobalVars[201], GlobalVars[202], GlobalVars[203]}),
            (std::vector<int32_t>{0x11, 0x22, 0, 0}));
  GlobalVars[210] = 7;
  RunCmd(cmdPalGet, {3, -1, 1, 210});
  EXPECT_EQ(GlobalVars[210], 0);
  GlobalVars[211] = 7;
  RunCmd(cmdPalGet, {39, 0, 1, 211});
  EXPECT_EQ(GlobalVars[211], 0);
  // A huge count at the end of the bank stops there.
  RunCmd(cmdPalGet, {3, 0, INT32_MAX, 4998});
  GlobalVars[1] = 7;
  RunCmd(cmdPalGet, {3, 250, 6, -3});  // entries 253 and 254 land in variables 0 and 1
  EXPECT_EQ(GlobalVars[1], 0x11);

  // Refused sizes keep the slot as it was.
  for (int32_t n : {-1, 0x40000000, INT32_MAX}) RunCmd(cmdPalAlloc, {3, n});
  EXPECT_EQ(WorkBufTable[3].size, 1024u);
  EXPECT_EQ(Entry(3, 255), 0x22u);
  RunCmd(cmdPalAlloc, {-1, 4});
  RunCmd(cmdPalAlloc, {39, 4});

  // The free is shared by every kind; a second free does nothing.
  RunCmd(cmdLTblAlloc, {4, 2});
  ASSERT_NE(WorkBufTable[4].data, nullptr);
  RunCmd(cmdPalFree, {4});
  EXPECT_EQ(WorkBufTable[4].data, nullptr);
  EXPECT_EQ(WorkBufTable[4].size, 0u);
  RunCmd(cmdPalFree, {4});
  RunCmd(cmdPalFree, {-5});
  RunCmd(cmdPalFree, {39});
  for (const char* row : {"PalFree", "LTblFree", "PDiv16Free", "RstExFree"})
    EXPECT_EQ(ScrCmdTable[TrxStatementRow(row)].handler, cmdPalFree) << row;
}

TEST(Palettes, EntryChangesByMode) {
  struct Case {
    uint32_t old, colour;
    int32_t mode, level;
    uint32_t want;
  } cases[] = {
      {0x123456, 0xAB102030, 0, 0, 0xAB102030},  // stored whole, alpha byte too
      {0x123456, 0xAB102030, 7, 99, 0xAB102030},  // any other mode
      {0x123456, 0xAB102030, 1, 255, 0x102030},   // blend at 255: the colour, alpha 0
      {0xFF000000, 0x000000, 1, 0, 0x000000},     // blend at 0: the entry less its alpha byte
      {0x000000, 0xFF80FF, 1, 128, 0x804080},     // 255 * 128 / 255 = 128, 128 * 128 / 255 = 64
      {0xF0F0F0, 0x404040, 2, 255, 0xFFFFFF},     // add saturates
      {0x102030, 0x010101, 2, 128, 0x102030},     // 1 * 128 / 255 = 0
      {0x800000, 0xFF0000, 3, 128, 0x000000},     // subtract: 255 * 128 / 255 = 128
      {0x100000, 0xFF0000, 3, 255, 0x000000},     // subtract stops at 0
  };
  RunCmd(cmdPalAlloc, {2, 4});
  for (const Case& c : cases) {
    SetEntry(2, 1, c.old);
    RunCmd(cmdPalSet, {2, 1, static_cast<int32_t>(c.colour), c.mode, c.level});
    EXPECT_EQ(Entry(2, 1), c.want) << std::hex << c.old << " mode " << c.mode;
  }
  // Hostile levels wrap without leaving the entry's bytes.
  RunCmd(cmdPalSet, {2, 1, 0xFFFFFF, 1, INT32_MIN});
  RunCmd(cmdPalSet, {2, 1, 0xFFFFFF, 2, INT32_MAX});
  EXPECT_EQ(Entry(2, 1) >> 24, 0u);
  // Entries outside the palette are not written.
  RunCmd(cmdPalSet, {2, 4, 0x123, 0, 0});
  RunCmd(cmdPalSet, {2, -1, 0x123, 0, 0});
  RunCmd(cmdPalSet, {39, 0, 0x123, 0, 0});
  EXPECT_EQ(Entry(2, 3), 0u);
}

TEST(Palettes, GroupChangesTheEntriesThatMatch) {
  struct Case {
    int32_t mask, orBits, equal;
    std::vector<int> changed;
  } cases[] = {
      {1, 0, 1, {1, 3, 5, 7, 9, 11, 13, 15}},
      {0, 0, 0, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}},
      {0xC, 0, 0x4, {4, 5, 6, 7}},
      {0xC, 1, 0x5, {4, 5, 6, 7}},
      {0, 0, 1, {}},
  };
  for (const Case& c : cases) {
    RunCmd(cmdPalAlloc, {5, 16});
    RunCmd(cmdPalSetGroup, {5, c.mask, c.orBits, c.equal, 0x0000FF, 1, 255});
    std::vector<int> got;
    for (int i = 0; i < 16; ++i)
      if (Entry(5, i) == 0xFF) got.push_back(i);
    EXPECT_EQ(got, c.changed) << c.mask << " " << c.equal;
  }
}

TEST(Palettes, LoadTakesWholeEntries) {
  FsProgramFolder dir;
  std::string bytes(1027, '\0');
  for (int i = 0; i < 1027; ++i) bytes[i] = static_cast<char>(i * 7);
  dir.Write("Graph/sky.pal", bytes);
  dir.Write("Graph/empty.pal", "");
  RunCmd(cmdPalAlloc, {6, 3});
  // An empty or missing file keeps the slot and gives 0.
  GlobalVars[40] = 5;
  for (const char* n : {"empty.pal", "missing.pal"}) {
    VMvarSetText(300, n);
    RunCmd(cmdPalLoad, {6, 300, 40});
    EXPECT_EQ(GlobalVars[40], 0) << n;
    EXPECT_EQ(WorkBufTable[6].size, 12u) << n;
  }
  VMvarSetText(300, "sky.pal");
  RunCmd(cmdPalLoad, {6, 300, 40});
  EXPECT_EQ(GlobalVars[40], 256);
  ASSERT_EQ(WorkBufTable[6].size, 1024u);
  EXPECT_EQ(std::memcmp(WorkBufTable[6].data, bytes.data(), 1024), 0);
  // No var wanted, a bad slot: nothing is written.
  RunCmd(cmdPalLoad, {7, 300, -1});
  EXPECT_EQ(WorkBufTable[7].size, 1024u);
  GlobalVars[41] = 5;
  RunCmd(cmdPalLoad, {39, 300, 41});
  EXPECT_EQ(GlobalVars[41], 0);
}

}  // namespace
