/*
 * Covers the numbered surface table and what works on it: creation with its storage kinds,
 * locking, the back buffer aliases, fills, clipping, copies with and without a colour key, cell
 * tables, and the list of registered surfaces that creation and release keep up to date. Pixels
 * are read through a lock and compared with a flat colour or a pattern that encodes the
 * coordinates. Copies run through a table of blit functions, and the last test swaps in recording
 * functions to see what a copy hands over. Cases reuse numbers, because creating into a number
 * replaces the surface there.
 */
#include "gfx/surface.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "common/pending.h"
#include "gfx/blit/blit.h"
#include "gfx/regsurf.h"
#include "script/cobj.h"

namespace {

// Locks the surface, since a device surface has no pixel pointer while unlocked, and leaves it
// locked. The number must be in use and the point inside the surface.
uint32_t Px(int number, int x, int y) {
  SurfRec* s = SurfTable[number];
  uint8_t* p = DXGLlockSurf(s, 1);
  uint32_t v;
  std::memcpy(&v, p + static_cast<size_t>(y) * s->pitch + static_cast<size_t>(x) * 4, 4);
  return v;
}

void SetPx(int number, int x, int y, uint32_t v) {
  SurfRec* s = SurfTable[number];
  uint8_t* p = DXGLlockSurf(s, 1);
  std::memcpy(p + static_cast<size_t>(y) * s->pitch + static_cast<size_t>(x) * 4, &v, 4);
}

// Fills a surface with a pattern that names each pixel: (x << 16) | y.
void Pattern(int number) {
  SurfRec* s = SurfTable[number];
  for (int y = 0; y < s->height; ++y)
    for (int x = 0; x < s->width; ++x) SetPx(number, x, y, (static_cast<uint32_t>(x) << 16) | static_cast<uint32_t>(y));
}

}  // namespace

// The storage asked for decides the layout. Heap and bitmap rows take width times 4 bytes, so 5
// pixels make 20; device rows are rounded up to 16 bytes, so 20 becomes 32 and 12 becomes 16.
// Asking for the device beats asking for the heap, and heap beats bitmap.
TEST(Surface, CreationFlagsSelectStorageKindPitchAndSize) {
  struct Case {
    uint32_t flags;
    int width;
    uint32_t kind;  // storage bits kept in the record
    int pitch;
    bool pixelsWhileUnlocked;
  } cases[] = {
      {0, 5, SURF_DIB, 20, true},
      {SURF_DIB, 7, SURF_DIB, 28, true},
      {SURF_HEAP, 5, SURF_HEAP, 20, true},
      {SURF_HEAP | SURF_DIB, 5, SURF_HEAP, 20, true},  // both asked: heap wins
      {SURF_ASK_DEVICE, 5, 0, 32, false},              // device rows padded to 16 bytes
      {SURF_ASK_DEVICE | SURF_HEAP, 8, 0, 32, false},
      {SURF_ASK_DEVICE | SURF_ASK_SYSTEM, 3, 0, 16, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "flags " << std::hex << c.flags << " width " << std::dec << c.width);
    ASSERT_EQ(DXGLcreateSurfNo(10, c.width, 3, c.flags), 1);
    SurfRec* s = SurfTable[10];
    ASSERT_NE(s, nullptr);
    // A device surface keeps none of these bits, so kind 0 marks it.
    EXPECT_EQ(s->flags & (SURF_HEAP | SURF_DIB | SURF_ASK_DEVICE), c.kind);
    EXPECT_EQ(s->pitch, c.pitch);
    EXPECT_EQ(s->size, c.pitch * 3);
    EXPECT_EQ(s->bitsPerPixel, 32);
    EXPECT_EQ(s->bytesPerPixel, 4);
    EXPECT_EQ(s->colourKey, SURF_NO_KEY);
    EXPECT_EQ(s->pixels != nullptr, c.pixelsWhileUnlocked);
    EXPECT_EQ(DXGLisSurf(10), 1);
    // New pixels are cleared.
    uint8_t* p = DXGLlockSurfNo(10, 1);
    ASSERT_NE(p, nullptr);
    for (int i = 0; i < s->size; ++i) ASSERT_EQ(p[i], 0) << "byte " << i;
  }
}

TEST(Surface, BadSizesAndNumbersAreRefused) {
  EXPECT_EQ(DXGLcreateSurf(0, 10, 0), nullptr);
  EXPECT_EQ(DXGLcreateSurf(10, -1, 0), nullptr);
  EXPECT_EQ(DXGLcreateSurf(SURF_MAX_SIDE + 1, 1, 0), nullptr);
  EXPECT_EQ(DXGLcreateSurfNo(SURF_COUNT, 4, 4, 0), 0);
  EXPECT_EQ(DXGLcreateSurfNo(-1, 4, 4, 0), 0);
  // A failed create into a number leaves the entry empty.
  ASSERT_EQ(DXGLcreateSurfNo(3, 4, 4, 0), 1);
  EXPECT_EQ(DXGLcreateSurfNo(3, 0, 4, 0), 0);
  EXPECT_EQ(SurfTable[3], nullptr);
  // The range is tried below its start, just past its end and far beyond, as an unchecked number
  // would index outside SurfTable.
  for (int n : {-5, SURF_COUNT, 1 << 30}) {
    SCOPED_TRACE(n);
    EXPECT_EQ(DXGLisSurf(n), 0);
    EXPECT_EQ(DXGLreleaseSurfNo(n), 0);
    EXPECT_EQ(DXGLlockSurfNo(n, 1), nullptr);
    EXPECT_EQ(DXGLfillRect(n, nullptr, 1), 0);
    EXPECT_EQ(DXGLfreeCells(n), 0);
    SurfRect r{0, 0, 1, 1};
    EXPECT_EQ(DXGLblitRect(n, &r, 3, &r, SURF_NO_KEY), 0);
    EXPECT_EQ(DXGLblit(3, &r, n, &r, SURF_NO_KEY), 0);
  }
  EXPECT_EQ(DXGLreleaseSurfNo(3), 0);  // already empty
}

TEST(Surface, DeviceSurfaceLockIsHeldUntilOneUnlock) {
  ASSERT_EQ(DXGLcreateSurfNo(20, 4, 4, SURF_ASK_DEVICE), 1);
  SurfRec* s = SurfTable[20];
  EXPECT_EQ(s->pixels, nullptr);
  uint8_t* a = DXGLlockSurfNo(20, 1);
  ASSERT_NE(a, nullptr);
  // A second lock gives the same address and adds no count: the one unlock below ends both.
  EXPECT_EQ(DXGLlockSurfNo(20, 1), a);
  EXPECT_EQ(s->pixels, a);
  EXPECT_EQ(DXGLlockSurfNo(20, 0), nullptr);
  EXPECT_EQ(s->pixels, nullptr);
  EXPECT_EQ(DXGLlockSurfNo(20, 0), nullptr);  // unlocking again does nothing
  // A fill works on the unlocked device surface and leaves it unlocked.
  ASSERT_EQ(DXGLfillRect(20, nullptr, 0x11223344), 1);
  EXPECT_EQ(s->pixels, nullptr);
  EXPECT_EQ(Px(20, 3, 3), 0x11223344u);
  // Heap and bitmap surfaces give their pixels either way.
  ASSERT_EQ(DXGLcreateSurfNo(21, 4, 4, SURF_HEAP), 1);
  EXPECT_EQ(DXGLlockSurfNo(21, 0), SurfTable[21]->pixels);
}

TEST(Surface, AliasesFollowTheBackBufferIndex) {
  ASSERT_EQ(DXGLcreateSurfNo(SURF_BACK, 8, 8, 0), 1);
  ASSERT_EQ(DXGLcreateSurfNo(SURF_BACK_OTHER, 8, 8, 0), 1);
  struct Case {
    // With index 0, 1001 and 1002 stand for themselves; with index 1 they trade places. 1004 and
    // 1005 name 1001 and 1002 whatever the index.
    int index;
    int given;
    int used;
  } cases[] = {
      {0, 1001, 1001}, {0, 1002, 1002}, {0, 1004, 1001}, {0, 1005, 1002},
      {1, 1001, 1002}, {1, 1002, 1001}, {1, 1004, 1001}, {1, 1005, 1002},
  };
  // A new colour for each case keeps what an earlier case left behind from matching.
  uint32_t colour = 0xFF000001;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "index " << c.index << " given " << c.given);
    BackBufferIndex = c.index;
    EXPECT_EQ(DXGLresolveSurf(c.given), c.used);
    ASSERT_EQ(DXGLfillRect(c.given, nullptr, colour), 1);
    int other = c.used == 1001 ? 1002 : 1001;
    EXPECT_EQ(Px(c.used, 7, 7), colour);
    EXPECT_NE(Px(other, 7, 7), colour);
    // A copy through the alias reads the same buffer.
    ASSERT_EQ(DXGLcreateSurfNo(30, 8, 8, 0), 1);
    SurfRect r{0, 0, 8, 8};
    ASSERT_EQ(DXGLblitRect(c.given, &r, 30, &r, SURF_NO_KEY), 1);
    EXPECT_EQ(Px(30, 0, 0), colour);
    ++colour;
  }
  EXPECT_EQ(DXGLresolveSurf(1003), 1003);
  EXPECT_EQ(DXGLresolveSurf(1008), -1);
}

TEST(Surface, FillCoversTheRectangleClippedToTheSurface) {
  struct Case {
    const char* what;
    bool whole;
    SurfRect rect;
    SurfRect painted;  // what must carry the colour afterwards
  } cases[] = {
      {"null rectangle", true, {}, {0, 0, 6, 4}},
      {"inner", false, {1, 1, 3, 2}, {1, 1, 3, 2}},
      {"empty", false, {2, 2, 2, 3}, {0, 0, 0, 0}},
      {"inverted", false, {4, 3, 1, 1}, {0, 0, 0, 0}},
      {"reaching out", false, {-3, 2, 100, 100}, {0, 2, 6, 4}},
      {"wholly outside", false, {10, 10, 20, 20}, {0, 0, 0, 0}},
  };
  for (uint32_t kind : {SURF_DIB, SURF_HEAP, SURF_ASK_DEVICE}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << c.what << " kind " << std::hex << kind);
      // A new surface starts cleared, so 0 means that the fill did not touch the pixel.
      ASSERT_EQ(DXGLcreateSurfNo(5, 6, 4, kind), 1);
      // The fill returns 1 even for an empty, inverted or wholly outside rectangle: painting
      // nothing is not a failure.
      ASSERT_EQ(DXGLfillRect(5, c.whole ? nullptr : &c.rect, 0xAABBCCDD), 1);
      for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x) {
          bool in = x >= c.painted.left && x < c.painted.right && y >= c.painted.top && y < c.painted.bottom;
          ASSERT_EQ(Px(5, x, y), in ? 0xAABBCCDDu : 0u) << x << "," << y;
        }
    }
  }
  EXPECT_EQ(DXGLfillRect(6, nullptr, 1), 0);  // empty number
}

TEST(Surface, ClipRectsMovesTheSameSidesOfA) {
  // Without a clip argument the limits come from this surface, 800 by 600.
  ASSERT_EQ(DXGLcreateSurfNo(SURF_BACK, 800, 600, 0), 1);
  SurfRect clip{10, 20, 110, 220};
  struct Case {
    const char* what;
    const SurfRect* clip;
    SurfRect a, b;
    int result;
    // b is cut to the clip, and the same sides of a move by the same amounts. In "left and top
    // out", b.left goes from 0 to 10 and b.top from 0 to 20, so a starts at (110, 120) instead of
    // (100, 100). In "wholly outside", b.right falls from 210 to 110, below b.left at 200, and the
    // result is 0.
    SurfRect wantA, wantB;
  } cases[] = {
      {"inside", &clip, {0, 0, 50, 50}, {20, 30, 70, 80}, 1, {0, 0, 50, 50}, {20, 30, 70, 80}},
      {"left and top out", &clip, {100, 100, 150, 150}, {0, 0, 50, 50}, 1, {110, 120, 150, 150}, {10, 20, 50, 50}},
      {"right and bottom out", &clip, {0, 0, 50, 50}, {90, 200, 140, 250}, 1, {0, 0, 20, 20}, {90, 200, 110, 220}},
      {"wholly outside", &clip, {0, 0, 10, 10}, {200, 0, 210, 10}, 0, {0, 0, -90, 10}, {200, 20, 110, 10}},
      {"default clip is surface 1001", nullptr, {0, 0, 20, 20}, {790, 590, 810, 610}, 1, {0, 0, 10, 10},
       {790, 590, 800, 600}},
      {"negative start on the default clip", nullptr, {5, 5, 25, 25}, {-5, -10, 15, 10}, 1, {10, 15, 25, 25},
       {0, 0, 15, 10}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SurfRect a = c.a, b = c.b;
    EXPECT_EQ(DXGLclipRects(&a, &b, c.clip), c.result);
    EXPECT_EQ(std::memcmp(&b, &c.wantB, sizeof b), 0) << b.left << " " << b.top << " " << b.right << " " << b.bottom;
    if (c.result) {
      EXPECT_EQ(std::memcmp(&a, &c.wantA, sizeof a), 0) << a.left << " " << a.top << " " << a.right << " " << a.bottom;
    }
  }
}

TEST(Surface, BlitRectCopiesClippedAndHonoursTheColourKey) {
  ASSERT_EQ(DXGLcreateSurfNo(1, 8, 8, SURF_HEAP), 1);
  ASSERT_EQ(DXGLcreateSurfNo(2, 8, 8, SURF_ASK_DEVICE), 1);  // a locked-access destination
  Pattern(1);
  const uint32_t key = (3u << 16) | 3u;  // the source pixel at (3, 3)
  struct Case {
    const char* what;
    SurfRect src, dst;
    uint32_t key;
    int result;
    // In "source partly outside", cutting 2 from the source's left and top moves the destination
    // start to (2, 2), so source pixel (0, 0) lands there and dx and dy are 2.
    int dx, dy;         // source pixel (x, y) lands at (x + dx, y + dy)
    SurfRect copied;    // destination pixels written
  } cases[] = {
      {"whole, no key", {0, 0, 8, 8}, {0, 0, 8, 8}, SURF_NO_KEY, 1, 0, 0, {0, 0, 8, 8}},
      {"shifted, clipped at the destination", {0, 0, 4, 4}, {6, 6, 10, 10}, SURF_NO_KEY, 1, 6, 6, {6, 6, 8, 8}},
      {"source partly outside", {-2, -2, 2, 2}, {0, 0, 4, 4}, SURF_NO_KEY, 1, 2, 2, {2, 2, 4, 4}},
      {"source wholly outside", {8, 0, 12, 4}, {0, 0, 4, 4}, SURF_NO_KEY, 0, 0, 0, {0, 0, 0, 0}},
      {"destination wholly outside", {0, 0, 4, 4}, {-4, 0, 0, 4}, SURF_NO_KEY, 0, 0, 0, {0, 0, 0, 0}},
      {"keyed", {2, 2, 5, 5}, {2, 2, 5, 5}, key, 1, 0, 0, {2, 2, 5, 5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts from one flat colour that the pattern of an 8 by 8 surface cannot contain,
    // so untouched pixels stand out.
    ASSERT_EQ(DXGLfillRect(2, nullptr, 0xDEADBEEF), 1);
    EXPECT_EQ(DXGLblitRect(1, &c.src, 2, &c.dst, c.key), c.result);
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x) {
        bool in = x >= c.copied.left && x < c.copied.right && y >= c.copied.top && y < c.copied.bottom;
        // Outside the copied area the subtraction may go negative and the casts wrap; the value
        // counts just when in is true.
        uint32_t source = (static_cast<uint32_t>(x - c.dx) << 16) | static_cast<uint32_t>(y - c.dy);
        uint32_t want = (in && source != c.key) ? source : 0xDEADBEEF;
        ASSERT_EQ(Px(2, x, y), want) << x << "," << y;
      }
  }
  // The copies go through rows 0 and 1 of the blit-mode table.
  EXPECT_EQ(PendingIsListed("DXGLblitRect/DXGLblit: blit-mode rows 0 and 1"), 0);
}

TEST(Surface, OverlappingCopyWithinOneSurfaceFollowsTheInOrderWalk) {
  struct Case {
    // For (0, 0) to (2, 0) without a key, the first row ends with the x values 0, 1, 0, 1, 0, 1:
    // pixel 2 has already been overwritten with pixel 0 when it is read for pixel 4.
    int sx, sy, dx, dy;
    // The last case's key is the pixel at (1, 1), but the first step overwrites that pixel with 0
    // before it is read, so nothing is skipped. A copy that compared the key with the old contents
    // would differ.
    uint32_t key;
  } cases[] = {
      {0, 0, 1, 1, SURF_NO_KEY}, {1, 1, 0, 0, SURF_NO_KEY}, {0, 0, 2, 0, SURF_NO_KEY},
      {0, 0, 2, 0, 0xABCDEF},    {2, 0, 0, 0, 0xABCDEF},    {0, 0, 1, 1, (1u << 16) | 1u},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.sx << "," << c.sy << " to " << c.dx << "," << c.dy << " key " << c.key);
    ASSERT_EQ(DXGLcreateSurfNo(1, 6, 6, 0), 1);
    Pattern(1);
    // The model: rows top to bottom, pixels left to right, each source pixel
    // read just before its destination is written, keyed pixels skipped; so a
    // copy down or right carries pixels it has already copied.
    uint32_t want[6][6];
    for (int y = 0; y < 6; ++y)
      for (int x = 0; x < 6; ++x) want[y][x] = (static_cast<uint32_t>(x) << 16) | static_cast<uint32_t>(y);
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 4; ++x) {
        const uint32_t v = want[c.sy + y][c.sx + x];
        if (v != c.key) want[c.dy + y][c.dx + x] = v;
      }
    // Both rectangles stay inside the 6 by 6 surface, as DXGLblit hands no clip to the blit
    // function.
    SurfRect src{c.sx, c.sy, c.sx + 4, c.sy + 4}, dst{c.dx, c.dy, c.dx + 4, c.dy + 4};
    ASSERT_EQ(DXGLblit(1, &src, 1, &dst, c.key), 1);
    for (int y = 0; y < 6; ++y)
      for (int x = 0; x < 6; ++x) ASSERT_EQ(Px(1, x, y), want[y][x]) << x << "," << y;
  }
}

TEST(Surface, CellTablesAreCountedCopiedAndChecked) {
  ASSERT_EQ(DXGLcreateSurfNo(4, 64, 64, 0), 1);
  // The third cell has width 0 and ends the table, so the usable fourth one is not counted
  // although 4 is passed.
  CellRect cells[] = {{0, 0, 16, 16, 8, 8}, {16, 0, 16, 16, 0, 0}, {0, 0, 0, 16, 0, 0}, {32, 0, 16, 16, 0, 0}};
  ASSERT_EQ(DXGLsetCells(4, cells, 4, 1), 1);
  SurfRec* s = SurfTable[4];
  EXPECT_EQ(s->cellCount, 2);  // ends before the cell of width 0
  EXPECT_NE(s->cells, cells);
  EXPECT_TRUE(s->cellFlags & SURF_CELLS_OWNED);
  cells[1].srcX = 99;  // the copy does not follow the caller's table
  ASSERT_NE(DXGLgetCell(4, 1), nullptr);
  EXPECT_EQ(DXGLgetCell(4, 1)->srcX, 16);
  EXPECT_EQ(DXGLgetCell(4, 2), nullptr);
  EXPECT_EQ(DXGLgetCell(4, -1), nullptr);
  // Borrowed tables are used as given.
  ASSERT_EQ(DXGLsetCells(4, cells, 2, 0), 1);
  EXPECT_EQ(s->cells, cells);
  EXPECT_FALSE(s->cellFlags & SURF_CELLS_OWNED);
  EXPECT_EQ(DXGLgetCell(4, 1)->srcX, 99);
  // A copied table whose first cell is empty is refused; so is no table.
  CellRect empty[] = {{0, 0, 0, 0, 0, 0}};
  EXPECT_EQ(DXGLsetCells(4, empty, 1, 1), 0);
  EXPECT_EQ(DXGLsetCells(4, nullptr, 1, 1), 0);
  EXPECT_EQ(DXGLsetCells(5, cells, 2, 1), 0);  // empty entry
  EXPECT_EQ(DXGLfreeCells(4), 1);
  EXPECT_EQ(s->cells, nullptr);
  EXPECT_EQ(DXGLgetCell(4, 0), nullptr);
}

TEST(Surface, CreateAndReleaseKeepTheRegisteredSurfaceList) {
  // The number is registered before the surface is made, because creation records a layer in an
  // entry that already exists.
  int idx = RegSurfSet(7);
  ASSERT_GE(idx, 0);
  ASSERT_EQ(DXGLcreateSurfNo(7, 300, 70000, SURF_HEAP), 0);  // too tall: nothing is recorded
  EXPECT_EQ(RegSurfLayerCount[idx], 0u);
  ASSERT_EQ(DXGLcreateSurfNo(7, 300, 200, SURF_HEAP), 1);
  ASSERT_EQ(DXGLcreateSurfNo(7, 300, 200, SURF_HEAP), 1);  // a second create replaces the layer
  EXPECT_EQ(RegSurfLayerCount[idx], 1u);
  EXPECT_EQ(RegSurfLayerKey[idx][0], 0u);
  // Width, height and flags as passed to the create, then 0xFFFFFF, which a blank record holds
  // too.
  const uint32_t want[6] = {300, 200, SURF_HEAP, 0xFFFFFF, 0, 0};
  EXPECT_EQ(std::memcmp(RegSurfLayerRec[idx][0], want, sizeof want), 0);
  // An unregistered number still creates.
  EXPECT_EQ(DXGLcreateSurfNo(8, 4, 4, 0), 1);
  // Releasing empties the layers but keeps the entry; an empty number changes nothing.
  ASSERT_EQ(DXGLreleaseSurfNo(7), 1);
  EXPECT_EQ(RegSurfLayerCount[idx], 0u);
  // The list holds the number plus one: 8 for surface 7.
  EXPECT_EQ(RegSurfList[idx], 8u);
  const uint32_t blank[6] = {0, 0, 0, 0xFFFFFF, 0, 0};
  EXPECT_EQ(std::memcmp(RegSurfLayerRec[idx][0], blank, sizeof blank), 0);
  // Set by hand, so that a release of the now empty number would show if it reset the layers.
  RegSurfLayerCount[idx] = 3;
  EXPECT_EQ(DXGLreleaseSurfNo(7), 0);
  EXPECT_EQ(RegSurfLayerCount[idx], 3u);
  RegSurfLayerCount[idx] = 0;
  // While the display is rebuilt nothing is recorded.
  DisplayRebuildFlag = 1;
  ASSERT_EQ(DXGLcreateSurfNo(7, 2, 2, 0), 1);
  EXPECT_EQ(RegSurfLayerCount[idx], 0u);
  DisplayRebuildFlag = 0;
}

TEST(RegSurf, EntriesAreSetResetAndBounded) {
  EXPECT_EQ(RegSurfSet(5), 0);
  EXPECT_EQ(RegSurfSet(5), 1);  // a second entry for the same number
  EXPECT_EQ(RegSurfCount, 2u);
  RegSurfReset(5);
  EXPECT_EQ(RegSurfCount, 0u);
  EXPECT_EQ(RegSurfFind(5), -1);
  for (int i = 0; i < REGSURF_ENTRIES; ++i) ASSERT_EQ(RegSurfSet(i), i);
  EXPECT_EQ(RegSurfSet(900), -1);
  EXPECT_EQ(RegSurfCount, static_cast<uint32_t>(REGSURF_ENTRIES));
  const uint32_t w[6] = {1, 2, 3, 4, 5, 6};
  for (int i = 0; i < REGSURF_LAYERS; ++i) ASSERT_EQ(RegSurfAddLayer(3, 9, w), 1);
  EXPECT_EQ(RegSurfAddLayer(3, 9, w), 0);  // no fifth layer
  EXPECT_EQ(RegSurfAddLayer(REGSURF_ENTRIES, 9, w), 0);
  // -1 clears the whole list, layer counts included.
  RegSurfReset(-1);
  EXPECT_EQ(RegSurfCount, 0u);
  EXPECT_EQ(RegSurfLayerCount[3], 0u);
}

TEST(Surface, ApplyCellCopiesTheCellIntoTheObject) {
  ASSERT_EQ(DXGLcreateSurfNo(9, 64, 64, 0), 1);
  CellRect cells[] = {{0, 0, 16, 16, 8, 8}, {16, 0, 16, 32, 2, 3}};
  ASSERT_EQ(DXGLsetCells(9, cells, 2, 1), 1);
  CObj* o = CObjAlloc(12);
  ASSERT_NE(o, nullptr);
  o->source = 9;
  o->shown = 1;
  struct Case {
    const char* what;
    // Number -1 stands for the object's own source, 9 here, which is why the second row, naming 9,
    // finds nothing to change.
    int index, number;
    int result, changed;
    // The rows build on each other: those that fail expect 0, 16 and 8, the values cell 0 left in
    // the object, so a refused call must not touch it.
    int32_t srcX, srcH, anchorY;
  } cases[] = {
      {"cell 1 of the object's source", 1, -1, 1, 1, 16, 32, 3},
      {"the same again changes nothing", 1, 9, 1, 0, 16, 32, 3},
      {"cell 0", 0, 9, 1, 1, 0, 16, 8},
      {"index past the table", 2, 9, 0, 0, 0, 16, 8},
      {"negative index", -1, 9, 0, 0, 0, 16, 8},
      {"surface without a table", 0, 10, 0, 0, 0, 16, 8},
  };
  ASSERT_EQ(DXGLcreateSurfNo(10, 4, 4, 0), 1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Cleared before each call, since a row that expects 0 would otherwise see the mark of the row
    // before.
    o->changed = 0;
    EXPECT_EQ(DXGLapplyCell(12, c.index, c.number), c.result);
    EXPECT_EQ(o->changed, c.changed);
    EXPECT_EQ(o->srcX, c.srcX);
    EXPECT_EQ(o->srcH, c.srcH);
    EXPECT_EQ(o->anchorY, c.anchorY);
  }
  // A hidden object takes the cell without being marked changed.
  o->shown = 0;
  o->changed = 0;
  EXPECT_EQ(DXGLapplyCell(12, 1, 9), 1);
  EXPECT_EQ(o->srcW, 16);
  EXPECT_EQ(o->changed, 0);
  EXPECT_EQ(DXGLapplyCell(13, 0, 9), 0);  // no such object
  EXPECT_EQ(DXGLapplyCell(-1, 0, 9), 0);
}

namespace {
// A blit-mode table whose rows 0 and 1 record how they were called.
struct SpyCall {
  // -1 means that no row has been called, which the last check relies on.
  int row = -1;
  int dst = 0, src = 0;
  SurfRect dstRect{}, srcRect{};
  bool dstClip = false, srcClip = false;
  uint32_t key = 0;
  uint32_t drawMode = 0;
  int32_t tone = 0, alpha = 0, alphaMode = -1;
};
// The row functions take no context argument, so what they record goes into a global.
SpyCall gSpy;
// There is one instance for each row, so the record tells which entry of the table was called.
template <int Row>
int32_t SpyRow(int32_t dstSurf, SurfRect* dstRect, const SurfRect* dstClip, const int32_t*, int32_t srcSurf,
               SurfRect* srcRect, const SurfRect* srcClip, const int32_t*, int32_t, int32_t, int32_t, const int32_t*,
               const int32_t*, int32_t, uint32_t colourKey) {
  gSpy.row = Row;
  gSpy.dst = dstSurf;
  gSpy.src = srcSurf;
  gSpy.dstRect = *dstRect;
  gSpy.srcRect = *srcRect;
  gSpy.dstClip = dstClip != nullptr;
  gSpy.srcClip = srcClip != nullptr;
  gSpy.key = colourKey;
  // The fields are copied now, as the draw object is current just for the length of the copy.
  if (BLTdrawObject) {
    gSpy.drawMode = BLTdrawObject->drawMode;
    gSpy.tone = BLTdrawObject->tone;
    gSpy.alpha = BLTdrawObject->alpha;
    gSpy.alphaMode = BLTdrawObject->alphaMode;
  }
  // 7 is neither 0 nor 1, so finding it in the caller shows that the row's own result was passed
  // on.
  return 7;
}
}  // namespace

TEST(Surface, CopiesChooseRowZeroOrOneAndDrawWithTheDefaultBlock) {
  // Any further rows stay null, so a copy that chose one of them would have nothing to call.
  BlitFn spy[BLT_ROWS] = {SpyRow<0>, SpyRow<1>};
  // Kept so that the real table can be put back at the end, since the pointer is global.
  const BlitFn* saved = BLTtablePtr;
  BLTtablePtr = spy;
  ASSERT_EQ(DXGLcreateSurfNo(1, 16, 16, 0), 1);
  ASSERT_EQ(DXGLcreateSurfNo(SURF_BACK_OTHER, 16, 16, 0), 1);
  BackBufferIndex = 0;
  struct Case {
    bool clipped;  // DXGLblitRect, else DXGLblit
    // 0 counts as a real colour key and takes row 1; SURF_NO_KEY is what selects row 0.
    uint32_t key;
    int row;
  } cases[] = {{true, SURF_NO_KEY, 0}, {true, 0, 1}, {true, 0xFF00FF, 1}, {false, SURF_NO_KEY, 0}, {false, 0x123456, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.clipped ? "blitRect" : "blit") << " key " << std::hex << c.key);
    gSpy = SpyCall{};
    CObj* before = BLTdrawObject;
    SurfRect src{-2, 0, 6, 4}, dst{1, 1, 9, 5};
    int r = c.clipped ? DXGLblitRect(1, &src, SURF_BACK1, &dst, c.key) : DXGLblit(1, &src, SURF_BACK1, &dst, c.key);
    EXPECT_EQ(r, 7);  // the row's result
    EXPECT_EQ(gSpy.row, c.row);
    EXPECT_EQ(gSpy.dst, SURF_BACK_OTHER);  // the alias is resolved
    EXPECT_EQ(gSpy.src, 1);
    EXPECT_EQ(gSpy.srcRect.left, -2);  // the rectangles as given: the row clips
    EXPECT_EQ(gSpy.dstRect.right, 9);
    // DXGLblitRect passes clip pointers for both sides and DXGLblit passes none, which is what
    // separates the two calls here.
    EXPECT_EQ(gSpy.dstClip, c.clipped);
    EXPECT_EQ(gSpy.srcClip, c.clipped);
    EXPECT_EQ(gSpy.key, c.key);
    EXPECT_EQ(gSpy.drawMode, 0x10003u);
    EXPECT_EQ(gSpy.tone, 255);
    EXPECT_EQ(gSpy.alpha, 255);
    EXPECT_EQ(gSpy.alphaMode, 0);
    EXPECT_EQ(BLTdrawObject, before);  // nothing stays current after the copy
  }
  // Nothing left after clipping: no row runs.
  gSpy = SpyCall{};
  // The source starts at 16, the first column past a surface 16 wide, so the call returns 0 and
  // the spy stays untouched.
  SurfRect outside{16, 0, 20, 4}, dst{0, 0, 4, 4};
  EXPECT_EQ(DXGLblitRect(1, &outside, SURF_BACK1, &dst, SURF_NO_KEY), 0);
  EXPECT_EQ(gSpy.row, -1);
  BLTtablePtr = saved;
}
