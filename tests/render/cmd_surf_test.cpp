/*
 * Runs the surface and display script commands through RunCmd with literal argument lists, then
 * checks SurfTable, GlobalVars, the name slots and single pixels. Surfaces are filled by MakeSolid
 * or MakePicture, so expected pixels can be worked out from their position. Besides normal
 * results, the tests cover numbers without a surface, rectangles that reach outside and sums that
 * pass 32 bits. The panel test builds its source with MakeParts and reads the target back as
 * letters through Grid.
 */
#include "gfx/cmd_surf.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gfx/cmd_disp.h"
#include "gfx/render.h"
#include "render_fixture.h"
#include "support/fs_fixtures.h"

namespace {

// Puts x in the second byte and y in the lowest, so a pixel tells which source position it came
// from: Pat(70, 50) is 0x80004632. The top bit keeps it apart from a blank 0. Both coordinates
// must stay below 256.
uint32_t Pat(int x, int y) { return 0x80000000u | static_cast<uint32_t>(x) << 8 | static_cast<uint32_t>(y); }

TEST(SurfaceCommands, MakeSizeAndErase) {
  RunCmd(cmdSMake, {20, 64, 32});
  ASSERT_EQ(DXGLisSurf(20), 1);
  EXPECT_TRUE(SurfTable[20]->flags & SURF_DIB);
  RunCmd(cmdSMake, {21, 8, 8, 1});
  RunCmd(cmdSMake, {22, 8, 8, 2});
  EXPECT_EQ(SurfTable[21]->flags, SurfTable[22]->flags);
  RunCmd(cmdSMake, {23, 8, 8, static_cast<int32_t>(SURF_HEAP)});
  EXPECT_TRUE(SurfTable[23]->flags & SURF_HEAP);

  // Sizes no surface can have are refused before anything is allocated.
  for (std::vector<int32_t> bad : {std::vector<int32_t>{24, 0, 8}, {24, -5, 8}, {24, 8, 1 << 30}, {24, 70000, 70000}})
    RunCmd(cmdSMake, bad);
  // 8 * 2^30 and 70000 * 70000 both pass 32 bits; the second would wrap to 605,032,704 and look
  // like a usable size.
  EXPECT_EQ(SurfTable[24], nullptr);

  RunCmd(cmdSSize, {20, 100, 101});
  EXPECT_EQ(GlobalVars[100], 64);
  EXPECT_EQ(GlobalVars[101], 32);
  // Surface 2000 gives a width of 0, while variable -1 takes no store, so variable 101 still holds
  // 32.
  RunCmd(cmdSSize, {2000, 100, -1});
  EXPECT_EQ(GlobalVars[100], 0);
  EXPECT_EQ(GlobalVars[101], 32);

  SurfNameSet(20, 0, "Graph\\bg01.png");
  RunCmd(cmdSErase, {20});
  EXPECT_EQ(SurfTable[20], nullptr);
  EXPECT_STREQ(SurfNameGet(20, 0), "");
  MakeSolid(SURF_CURSOR_SHEET, 4, 4, 0);
  RunCmd(cmdSErase, {});
  for (int n : {21, 22, 23, SURF_CURSOR_SHEET}) EXPECT_EQ(SurfTable[n], nullptr) << n;
}

TEST(SurfaceCommands, InitKeepsTheSurfacesAbove993) {
  for (int n : {0, 993, 994, 999}) MakeSolid(n, 2, 2, 0);
  SurfNameSet(5, 3, "a.bmp");
  RunCmd(cmdSInit, {});
  EXPECT_EQ(SurfTable[0], nullptr);
  EXPECT_EQ(SurfTable[993], nullptr);
  EXPECT_NE(SurfTable[994], nullptr);
  EXPECT_NE(SurfTable[999], nullptr);
  EXPECT_STREQ(SurfNameGet(5, 3), "");
}

TEST(SurfaceCommands, NameSlotsHoldTheFileNamePartCutToItsSlot) {
  struct Case {
    const char* name;
    const char* stored;
  };
  // A slot keeps 15 bytes of name. In the fourth row the lead byte 0x83 would be byte 15 and its
  // trail byte 16, so both go and 14 letters stay.
  const Case cases[] = {
      {"Graph\\bg01.png", "bg01.png"},
      {"c:pic.bmp", "pic.bmp"},
      {"a_very_long_picture_name.png", "a_very_long_pic"},
      // A double-byte character that would straddle the 15th byte is left out.
      {"abcdefghijklmn\x83\x65.png", "abcdefghijklmn"},
      {"\x95\x5c\\x.png", "x.png"},  // the trail byte 0x5C is no separator
  };
  for (const Case& c : cases) {
    SurfNameSet(7, 2, c.name);
    EXPECT_STREQ(SurfNameGet(7, 2), c.stored) << c.name;
  }
  SurfNameSet(1000, 0, "x.png");
  SurfNameSet(7, 8, "x.png");
  EXPECT_EQ(SurfNameGet(1000, 0), nullptr);
  EXPECT_EQ(SurfNameGet(-1, 0), nullptr);
}

TEST(SurfaceCommands, FillReachesTheEdgesAndStaysInside) {
  MakeSolid(30, 40, 30, 0);
  RunCmd(cmdSFillR, {30, 10, 20, -1, -1, static_cast<int32_t>(0xFF112233u)});
  EXPECT_EQ(PxAt(30, 9, 25), 0u);
  EXPECT_EQ(PxAt(30, 10, 20), 0xFF112233u);
  EXPECT_EQ(PxAt(30, 39, 29), 0xFF112233u);
  EXPECT_EQ(PxAt(30, 20, 19), 0u);
  // Rectangles reaching outside are cut; huge values do not wrap around.
  RunCmd(cmdSFillR, {30, -5, -5, 10, 10, 7});
  EXPECT_EQ(PxAt(30, 0, 0), 7u);
  EXPECT_EQ(PxAt(30, 5, 5), 0u);
  // 0x7FFFFFF0 + 0x7FFFFFF0 would wrap to -32. The next fill starts inside at 35, and its right
  // edge must be cut to 40 rather than wrap below the left one.
  RunCmd(cmdSFillR, {30, 0x7FFFFFF0, 0, 0x7FFFFFF0, 10, 9});
  RunCmd(cmdSFillR, {30, 35, 0, 0x7FFFFFFF, 1, 9});
  EXPECT_EQ(PxAt(30, 39, 0), 9u);
  EXPECT_EQ(PxAt(30, 34, 0), 0u);
}

TEST(SurfaceCommands, CopiesAreCutToBothSurfaces) {
  MakePicture(40, 80, 60, Pat);
  MakeSolid(41, 64, 48, 0);
  RunCmd(cmdSCopy, {41, 40});
  EXPECT_EQ(PxAt(41, 63, 47), Pat(63, 47));
  EXPECT_EQ(PxAt(41, 0, 0), Pat(0, 0));

  MakeSolid(42, 16, 16, 0);
  // The target has 6 x 6 pixels left from (10, 10), the source 10 x 10 from (70, 50). The smaller
  // area counts, so (15, 15) is the last pixel written and comes from (75, 55).
  RunCmd(cmdSCopyR, {42, 10, 10, 40, 70, 50, 20, 20});
  EXPECT_EQ(PxAt(42, 10, 10), Pat(70, 50));
  EXPECT_EQ(PxAt(42, 15, 15), Pat(75, 55));
  EXPECT_EQ(PxAt(42, 9, 9), 0u);
  RunCmd(cmdSCopyR, {42, -3, -3, 40, 0, 0, 5, 5});
  EXPECT_EQ(PxAt(42, 0, 0), Pat(3, 3));
  RunCmd(cmdSCopyR, {42, 0, 0, 40, -0x7FFFFFFF, 0, 0x7FFFFFFF, 4});  // no wrap-around
}

TEST(SurfaceCommands, ByteLaneCopy) {
  MakePicture(50, 120, 120, [](int x, int y) { return 0xFF000000u | static_cast<uint32_t>(x + y) % 256; });
  MakeSolid(51, 120, 120, 0x00ABCDEFu);
  // Target lane 3 is the top byte and source lane 0 the lowest. Pixel (10, 20) takes 10 + 20 = 30,
  // or 0x1E, into its top byte and keeps the other three.
  RunCmd(cmdSCopyRL, {51, 3, 0, 0, 50, 0, 0, 0, 100, 100});
  EXPECT_EQ(PxAt(51, 0, 0), 0x00ABCDEFu);
  EXPECT_EQ(PxAt(51, 10, 20), 0x1EABCDEFu);
  EXPECT_EQ(PxAt(51, 99, 99), (198u << 24) | 0xABCDEFu);
  EXPECT_EQ(PxAt(51, 100, 99), 0x00ABCDEFu);

  // Lanes outside 0..3 and rectangles outside either surface write nothing outside.
  RunCmd(cmdSCopyRL, {51, 4, 0, 0, 50, 0, 0, 0, 10, 10});
  RunCmd(cmdSCopyRL, {51, 0, 110, 110, 50, 1, 0, 0, 50, 50});
  EXPECT_EQ(PxAt(51, 119, 119), 0x00ABCD00u | 0);
  RunCmd(cmdSCopyRL, {51, 0, 0, 0, 50, 0, 100, 100, 50, 50});
  EXPECT_EQ(PxAt(51, 19, 19), (38u << 24) | 0xABCD00u | 238);  // cut to the 20 x 20 left in the source
  EXPECT_EQ(PxAt(51, 20, 20), (40u << 24) | 0xABCDEFu);
}

TEST(SurfaceCommands, ModeBits) {
  MakeSolid(60, 2, 2, 0);
  // The third argument picks the operation: 1 sets bits (0 to 5), 2 flips them (5 with 6 gives 3),
  // 0 clears them (3 to 2) and -1 stores the word in the variable named by the second.
  RunCmd(cmdSMode, {60, 0x5, 1});
  RunCmd(cmdSMode, {60, 0x6, 2});
  EXPECT_EQ(SurfTable[60]->modeBits, 0x3u);
  RunCmd(cmdSMode, {60, 0x1, 0});
  RunCmd(cmdSMode, {60, 300, -1});
  EXPECT_EQ(GlobalVars[300], 0x2);
  RunCmd(cmdSMode, {61, 0x1, 1});  // no surface: nothing
}

TEST(SurfaceCommands, FileExistAndSurfaceCheck) {
  FsProgramFolder dir;
  dir.Write("Graph/bg01.png", "not really a picture");
  dir.Write("Graph/bg02.png", "another");
  VMvarSetText(1000, "Graph");
  VMvarSetText(1010, "bg01");
  RunCmd(cmdFileExist, {200, 0, 1000, 1010});
  EXPECT_EQ(GlobalVars[200], 1);
  RunCmd(cmdFileExist, {200, 1, 1000, 1010});
  EXPECT_EQ(GlobalVars[200], 0x10000);
  VMvarSetText(1010, "bg09");
  RunCmd(cmdFileExist, {200, 0, 1000, 1010});
  EXPECT_EQ(GlobalVars[200], 0);

  MakeSolid(70, 2, 2, 0);
  std::strcpy(SurfTable[70]->name, "Graph\\bg01.png");
  RunCmd(cmdSChk, {201, 70});
  EXPECT_EQ(GlobalVars[201], 1);
  VMvarSetText(1010, "bg01");
  RunCmd(cmdSChk, {201, 70, 1010});
  EXPECT_EQ(GlobalVars[201], 1);
  VMvarSetText(1010, "BG02");
  RunCmd(cmdSChk, {201, 70, 1010});
  EXPECT_EQ(GlobalVars[201], 0);
  // A queued surface is reported as 0 even though it exists. Once the failure flag joins the
  // queued one, the answer is 1 again.
  SurfTable[70]->flags |= SURF_QUEUED;
  RunCmd(cmdSChk, {201, 70});
  EXPECT_EQ(GlobalVars[201], 0);
  SurfTable[70]->flags |= SURF_QUEUED_FAIL;
  RunCmd(cmdSChk, {201, 70});
  EXPECT_EQ(GlobalVars[201], 1);
  RunCmd(cmdSChk, {201, 1008});
  EXPECT_EQ(GlobalVars[201], 0);
}

TEST(SurfaceCommands, CellTablesDeclaredCellByCell) {
  MakeSolid(80, 64, 64, 0);
  CellListBegin(80);
  CellListAdd({0, 0, 8, 8, 0, 0});
  CellListAdd({8, 0, 8, 8, 4, 4});
  CellListAdd({16, 0, 8, 8, 0, 0});
  EXPECT_EQ(CellListCount(), 3);
  // Closing hands the collected cells to the surface named at the start and empties the list.
  CellListClose();
  EXPECT_EQ(CellListCount(), 0);
  ASSERT_EQ(SurfTable[80]->cellCount, 3);
  EXPECT_EQ(DXGLgetCell(80, 1)->anchorX, 4);
  // An empty declaration leaves the old table.
  CellListBegin(80);
  CellListClose();
  EXPECT_EQ(SurfTable[80]->cellCount, 3);
  RunCmd(cmdCellTReset, {80});
  EXPECT_EQ(SurfTable[80]->cells, nullptr);
}

TEST(DisplayCommands, FlagsOfTheRenderPasses) {
  // The argument is inverted: 0 turns overlaysOff on. Both directions ask for a full redraw, so
  // FullRedraw is cleared in between.
  RunCmd(cmdOvlCtrl, {0});
  EXPECT_EQ(overlaysOff, 1);
  EXPECT_EQ(FullRedraw, 1);
  FullRedraw = 0;
  RunCmd(cmdOvlCtrl, {1});
  EXPECT_EQ(overlaysOff, 0);
  EXPECT_EQ(FullRedraw, 1);
  FullRedraw = 0;
  RunCmd(cmdRedrawAll, {});
  EXPECT_EQ(FullRedraw, 1);
  RunCmd(cmdForceNoDraw, {1});
  EXPECT_NE(forceNoDraw, 0);
  RunCmd(cmdForceNoDraw, {0});
  EXPECT_EQ(forceNoDraw, 0);
}

// The source row of parts: part p (in bit order) is filled with colour 0xFF000000 + p + 1.
void MakeParts(int number, uint32_t mask, int pw, int ph) {
  int present = 0;
  for (int p = 0; p < 16; ++p) present += (mask >> (15 - p)) & 1;
  MakeSolid(number, present * pw, ph, 0);
  int slot = 0;
  // Part p belongs to bit 15 - p, and only present parts take a slot. Mask 0x9009 holds parts 0,
  // 3, 12 and 15, so part 12 sits in slot 2.
  for (int p = 0; p < 16; ++p) {
    if (!((mask >> (15 - p)) & 1)) continue;
    const SurfRect r{slot * pw, 0, (slot + 1) * pw, ph};
    DXGLfillRect(number, &r, 0xFF000000u + p + 1);
    ++slot;
  }
}

// Part numbers (0 = empty) of each cell-sized block of the destination.
std::vector<std::string> Grid(int number, int cw, int ch, int cols, int rows) {
  std::vector<std::string> out;
  for (int r = 0; r < rows; ++r) {
    std::string line;
    for (int c = 0; c < cols; ++c) {
      const uint32_t v = PxAt(number, c * cw, r * ch);
      // Only the top left pixel of a block is sampled. Its low byte is the part number plus 1, so
      // part 15 has 16 and prints as p.
      line += v == 0 ? '.' : static_cast<char>('a' + (v & 0xFF) - 1);
    }
    out.push_back(line);
  }
  return out;
}

TEST(DisplayCommands, PanelsFromParts) {
  struct Case {
    const char* what;
    uint32_t mask;
    int nx, ny;
    std::vector<std::string> grid;  // parts a..p = 0..15, 8x8 cells of a 7x5 view
  };
  // Parts form four columns by four rows. The third column repeats nx times and the third row ny
  // times, the others appear once: nx 3 gives a b c c c d. Mask 0xF00F lacks the third row, so ny
  // 5 adds nothing.
  const Case cases[] = {
      {"all parts, nx 3, ny 2",
       0xFFFF,
       3,
       2,
       {"abcccd.", "efgggh.", "ijkkkl.", "ijkkkl.", "mnooop."}},
      {"top and bottom groups, ny 5: two rows", 0xF00F, 1, 5, {"abcd...", "mnop...", ".......", ".......", "......."}},
      {"only the corners sit side by side", 0x9009, 2, 2, {"ad.....", "mp.....", ".......", ".......", "......."}},
      {"nx = ny = 0 leaves the middles out", 0xFFFF, 0, 0, {"abd....", "efh....", "mnp....", ".......", "......."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MakeParts(90, c.mask, 8, 8);
    MakeSolid(91, 56, 40, 0);
    RunCmd(cmdPartsBuilt, {91, 0, 0, 90, 0, 0, 8, 8, static_cast<int32_t>(c.mask), c.nx, c.ny});
    EXPECT_EQ(Grid(91, 8, 8, 7, 5), c.grid);
  }
  // The 48 x 40 panel of all parts fills exactly its cells.
  MakeParts(90, 0xFFFF, 8, 8);
  // The panel is (3 + 3) * 8 = 48 wide and (3 + 2) * 8 = 40 high; the target is 8 larger each way,
  // so a spill would show.
  MakeSolid(91, 56, 48, 0);
  EXPECT_EQ(PartsBuild(91, 0, 0, 90, 0, 0, 8, 8, 0xFFFF, 3, 2), 1);
  EXPECT_NE(PxAt(91, 47, 39), 0u);
  EXPECT_EQ(PxAt(91, 48, 39), 0u);
  EXPECT_EQ(PxAt(91, 47, 40), 0u);
  // Cut to both surfaces; missing surfaces draw nothing.
  EXPECT_EQ(PartsBuild(91, 40, 40, 90, 100, 0, 8, 8, 0xFFFF, 3, 2), 1);
  EXPECT_EQ(PartsBuild(91, 0, 0, 92, 0, 0, 8, 8, 0xFFFF, 3, 2), 0);
  // A result of 1 does not mean that a pixel was drawn: this panel starts far right of the target,
  // and its part width would overflow 32-bit sums.
  EXPECT_EQ(PartsBuild(91, 0x7FFFFFF0, 0, 90, 0, 0, 0x7FFFFFFF, 8, 0xFFFF, 3, 2), 1);
}

}  // namespace
