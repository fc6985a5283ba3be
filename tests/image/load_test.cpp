// Loading pictures into surfaces at once: every kind of file from loose
// folders and archives, the cache in front of the files, failures, and the
// composites.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "fs/archive.h"
#include "fs/fs.h"
#include "fs/resolve.h"
#include "gfx/bmp.h"
#include "gfx/imgcache.h"
#include "gfx/imgload.h"
#include "gfx/regsurf.h"
#include "helpers.h"
#include "platform/headless/hl_memory.h"
#include "support/fs_fixtures.h"
#include "support/pic_bmp.h"
#include "support/pic_png.h"

namespace {

using Px = std::vector<uint32_t>;

std::string Resolved(const char* name) {
  char path[260];
  uint32_t info = 0;
  if (!RESresolvePath(path, sizeof path, &info, name, "Graph", RES_FLAGS_DEFAULT)) return "";
  return path;
}

// A 3x2 24-bit BMP and its pixels (alpha 0, as the file has none).
PicBmpDesc Bmp24() { return {3, 2, 24, {}, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18}}; }
const Px kBmp24Px = {0x030201, 0x060504, 0x090807, 0x0C0B0A, 0x0F0E0D, 0x121110};

std::string Numbered(const char* format, size_t i) {
  char buf[64];
  std::snprintf(buf, sizeof buf, format, i);
  return buf;
}

class LoadTest : public PictureTest {};
class CompositeTest : public PictureTest {};

}  // namespace

TEST_F(LoadTest, EveryKindLoadsFromLooseFilesAndArchives) {
  FsProgramFolder dir;
  const Px a = Pattern(5, 4, 0xA0), c = Pattern(2, 3, 0xC0), e = Pattern(7, 1, 0xE0);
  dir.Write("Graph/a.png", PicPngEncode(RgbaDesc(5, 4, a)));
  dir.Write("Graph/b.bmp", PicBmpEncode(Bmp24()));
  dir.Write("VLMR_AD1.fpk",
            FpkImage("Graph\\", {{"c.png", PicPngEncode(RgbaDesc(2, 3, c))},
                                 {"d.bmp", ScrambledImage(PicBmpEncode(Bmp24())), FPK_ENTRY_SCRAMBLED},
                                 {"e.FBX", FbxImage(PicPngEncode(RgbaDesc(7, 1, e)), "PNG")}}));
  ASSERT_EQ(FPKopenGameArchives(), 1);
  struct Case {
    const char* name;
    uint32_t flags;
    Px expect;
  } cases[] = {
      {"a", 0, a},                    // loose PNG found through the kind's folder and extensions
      {"Graph\\b.bmp", SURF_HEAP, kBmp24Px},  // loose BMP by its own name
      {"c", SURF_ASK_DEVICE, c},      // archive entry
      {"d", 0, kBmp24Px},             // scrambled archive entry
      {"e", 0, e},                    // packed file holding a PNG
  };
  int number = 20;
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    ASSERT_EQ(DXGLloadSurf(number, k.name, k.flags, LOAD_PRIORITY_DEFAULT), 1);
    EXPECT_EQ(SurfPixels(number), k.expect);
    std::string path = Resolved(k.name);
    EXPECT_EQ(std::string(SurfTable[number]->name), path.substr(0, 31));
    EXPECT_EQ(SurfTable[number]->flags & (SURF_QUEUED | SURF_QUEUED_DONE), 0u);
    ++number;
  }
  EXPECT_EQ(SurfTable[21]->flags & SURF_HEAP, SURF_HEAP);
  EXPECT_EQ(SurfTable[22]->flags & SURF_DIB, SURF_DIB);  // loads make heap or bitmap surfaces
}

TEST_F(LoadTest, FailuresReturnZeroAndLeaveNoHalfMadeSurface) {
  FsProgramFolder dir;
  PicPngDesc desc = RgbaDesc(4, 4, Pattern(4, 4, 1));
  std::vector<uint8_t> broken = PicPngEncode(desc);
  broken[broken.size() - 20] ^= 0x77;  // inside the compressed data
  std::vector<uint8_t> lying = PicBmpEncode(Bmp24());
  PicPoke32(lying, BMP_OFS_HEIGHT, 1000);
  dir.Write("Graph/broken.png", broken);
  dir.Write("Graph/lying.bmp", lying);
  dir.Write("Graph/text.png", "this is not a picture");

  ASSERT_EQ(DXGLcreateSurfNo(3, 2, 2, 0), 1);
  DXGLfillRect(3, nullptr, 0x12345678);
  EXPECT_EQ(DXGLloadSurf(3, "missing", 0, 256), 0);
  EXPECT_EQ(DXGLloadSurf(3, "lying", 0, 256), 0);
  EXPECT_EQ(DXGLloadSurf(3, "text", 0, 256), 0);
  EXPECT_EQ(SurfPixels(3), Px(4, 0x12345678));  // the old picture stays
  EXPECT_EQ(DXGLloadSurf(-1, "broken", 0, 256), 0);
  EXPECT_EQ(DXGLloadSurf(1008, "broken", 0, 256), 0);
  EXPECT_EQ(DXGLloadSurf(3, nullptr, 0, 256), 0);

  // A picture that fails while decoding leaves a surface of its size with
  // every pixel 0, never what the memory held before.
  EXPECT_EQ(DXGLloadSurf(3, "broken", 0, 256), 0);
  ASSERT_NE(SurfTable[3], nullptr);
  EXPECT_EQ(SurfPixels(3), Px(16, 0));
  EXPECT_EQ(SurfTable[3]->name[0], '\0');
}

TEST_F(LoadTest, TheCacheServesAPictureLoadedAgain) {
  FsProgramFolder dir;
  HLsetMemoryStatus(512u << 20, 2048u << 20);
  DXGLinitCache(0, 0, 1 << 20, 0, 1 << 20);
  const Px first = Pattern(4, 3, 1);
  dir.Write("Graph/a.png", PicPngEncode(RgbaDesc(4, 3, first)));
  dir.Write("Graph/b.bmp", PicBmpEncode(Bmp24()));
  ASSERT_EQ(DXGLloadSurf(1, "a", 0, 256), 1);
  const std::string path = Resolved("a");
  ASSERT_GE(DXGLfindCache(path.c_str()), 0);

  // The file changes on disk; the cached copy is what a second load gets.
  dir.Write("Graph/a.png", PicPngEncode(RgbaDesc(2, 2, Pattern(2, 2, 9))));
  ASSERT_EQ(DXGLloadSurf(2, "a", SURF_HEAP, 256), 1);
  EXPECT_EQ(SurfPixels(2), first);
  EXPECT_EQ(SurfTable[2]->width, 4);
  EXPECT_EQ(std::string(SurfTable[2]->name), path.substr(0, 31));
  int cached = 0;
  for (const ImageCacheEntry& e : ImageCache.entries) cached += e.copy != nullptr;
  EXPECT_EQ(cached, 1);  // not added twice

  // Priority -1 never enters the cache.
  ASSERT_EQ(DXGLloadSurf(3, "b", 0, LOAD_PRIORITY_NO_CACHE), 1);
  EXPECT_EQ(DXGLfindCache(Resolved("b").c_str()), -1);
}

TEST_F(LoadTest, ARegisteredSurfaceWhoseFileIsNotInTheRegistryKeepsNoLayer) {
  FsProgramFolder dir;
  dir.Write("Graph/a.png", PicPngEncode(RgbaDesc(3, 3, Pattern(3, 3, 2))));
  int idx = RegSurfSet(5);
  ASSERT_GE(idx, 0);
  ASSERT_EQ(DXGLcreateSurfNo(5, 8, 8, 0), 1);
  EXPECT_EQ(RegSurfLayerCount[idx], 1u);
  ASSERT_EQ(DXGLloadSurf(5, "a", 0, 256), 1);
  EXPECT_EQ(RegSurfLayerCount[idx], 0u);
  EXPECT_EQ(RegSurfLayerKey[idx][0], 0u);
  EXPECT_EQ(RegSurfLayerRec[idx][0][3], 0xFFFFFFu);
  EXPECT_EQ(SurfTable[5]->width, 3);
}

TEST_F(CompositeTest, OverFollowsTheStraightAlphaRule) {
  FsProgramFolder dir;
  struct Case {
    uint32_t src, dst, expect;
  } cases[] = {
      {0xFF102030, 0x80A0B0C0, 0xFF102030},  // opaque source replaces
      {0x00FFFFFF, 0x40102030, 0x40102030},  // clear source leaves
      {0x00FFFFFF, 0x00102030, 0x00102030},  // both clear: left
      {0x80FFFFFF, 0xFF000000, 0xFF808080},  // half white over black
      {0x80204060, 0x00000000, 0x80204060},  // over nothing: the source
      {0x64323232, 0x64C8C8C8, 0xA16A6A6A},  // Ao 161, wd 96, ws 158
  };
  for (size_t i = 0; i < std::size(cases); ++i)
    dir.Write(Numbered("Graph/o%zu.png", i), PicPngEncode(RgbaDesc(1, 1, {cases[i].src})));
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(i);
    ASSERT_EQ(DXGLcreateSurfNo(7, 1, 1, SURF_HEAP), 1);
    DXGLfillRect(7, nullptr, cases[i].dst);
    std::string name = Numbered("o%zu", i);
    ASSERT_EQ(DXGLloadSurfOver(7, 0, 0, name.c_str(), 0, 0, 256), 1);
    EXPECT_EQ(SurfPixels(7), Px{cases[i].expect});
    EXPECT_EQ(SurfTable[7]->name[0], '\0');
  }
}

TEST_F(CompositeTest, OnlyThePartInsideTheSurfaceIsDrawn) {
  FsProgramFolder dir;
  const Px pic = Pattern(20, 2, 0x55);  // opaque; blue = column, green = row
  dir.Write("Graph/p.png", PicPngEncode(RgbaDesc(20, 2, pic)));
  struct Case {
    int x, y;
  } cases[] = {{-10, 1}, {95, 0}, {0, -1}, {-30, 0}, {100, 0}, {0, 4}, {10, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
    ASSERT_EQ(DXGLcreateSurfNo(8, 100, 4, 0), 1);
    DXGLfillRect(8, nullptr, 0);
    ASSERT_EQ(DXGLloadSurfOver(8, c.x, c.y, "p", 0, 0, 256), 1);
    Px got = SurfPixels(8);
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 100; ++x) {
        int col = x - c.x, row = y - c.y;
        uint32_t want = (col >= 0 && col < 20 && row >= 0 && row < 2) ? pic[row * 20 + col] : 0;
        ASSERT_EQ(got[y * 100 + x], want) << x << "," << y;
      }
  }
  // A number without a surface loads the whole picture instead.
  ASSERT_EQ(DXGLloadSurfOver(9, 50, 50, "p", 0, 0, 256), 1);
  EXPECT_EQ(SurfPixels(9), pic);
}

TEST_F(CompositeTest, TheMaskedCompositeChecksTheMaskAgainstThePicture) {
  FsProgramFolder dir;
  dir.Write("Graph/col.png", PicPngEncode(RgbaDesc(2, 1, {0xFF0000FF, 0xFF00FF00})));
  dir.Write("Graph/mask.png", PicPngEncode(RgbaDesc(2, 1, {0xFFFFFFFF, 0xFF808080})));
  dir.Write("Graph/small.png", PicPngEncode(RgbaDesc(1, 1, {0xFFFFFFFF})));
  auto reset = [] {
    DXGLcreateSurfNo(10, 4, 1, 0);
    DXGLcreateSurfNo(11, 4, 1, 0);
    DXGLfillRect(10, nullptr, 0xFF000000);
    DXGLfillRect(11, nullptr, 0xFF000000);  // mask: alpha 0 in the blue byte
  };
  reset();
  EXPECT_EQ(DXGLloadSurfOver2(10, 11, 0, 0, "col", "small", 0, 256), 0);  // mask smaller than the picture
  EXPECT_EQ(SurfPixels(10), Px(4, 0xFF000000));
  EXPECT_EQ(SurfPixels(11), Px(4, 0xFF000000));
  DXGLcreateSurfNo(11, 3, 1, 0);
  EXPECT_EQ(DXGLloadSurfOver2(10, 11, 0, 0, "col", "mask", 0, 256), 0);  // mask surface smaller
  EXPECT_EQ(DXGLloadSurfOver2(10, 12, 0, 0, "col", "mask", 0, 256), 0);  // no mask surface

  reset();
  ASSERT_EQ(DXGLloadSurfOver2(10, 11, 1, 0, "col", "mask", 0, 256), 1);
  // Column 1 takes the blue pixel at full mask; column 2 the green one at
  // mask 0x80 over mask 0: colour as the source, mask 0x80.
  EXPECT_EQ(SurfPixels(10), (Px{0xFF000000, 0xFF0000FF, 0xFF00FF00, 0xFF000000}));
  EXPECT_EQ(SurfPixels(11), (Px{0xFF000000, 0xFFFFFFFF, 0xFF808080, 0xFF000000}));
}

TEST_F(CompositeTest, ACompositeOnARegisteredSurfaceRecordsAtMostFourLayers) {
  FsProgramFolder dir;
  dir.Write("Graph/p.png", PicPngEncode(RgbaDesc(2, 2, Pattern(2, 2, 1))));
  int idx = RegSurfSet(5);
  int next = RegSurfSet(6);
  ASSERT_EQ(next, idx + 1);
  ASSERT_EQ(DXGLcreateSurfNo(5, 4, 4, 0), 1);
  ASSERT_EQ(DXGLcreateSurfNo(6, 4, 4, 0), 1);  // its entry holds one blank layer
  const uint32_t before[REGSURF_LAYER_WORDS] = {RegSurfLayerRec[next][0][0], RegSurfLayerRec[next][0][1],
                                                RegSurfLayerRec[next][0][2], RegSurfLayerRec[next][0][3], 0, 0};
  // The file is not in the registry: the layer at the count is cleared and
  // the count stays.
  RegSurfLayerKey[idx][1] = 99;
  ASSERT_EQ(DXGLloadSurfOver(5, 1, 1, "p", 0, 0, 256), 1);
  EXPECT_EQ(RegSurfLayerCount[idx], 1u);
  EXPECT_EQ(RegSurfLayerKey[idx][1], 0u);
  // A full entry takes no more, and nothing beyond it is written.
  const uint32_t words[REGSURF_LAYER_WORDS] = {1, 2, 3, 4, 5, 6};
  while (RegSurfAddLayer(idx, 7, words)) {
  }
  ASSERT_EQ(RegSurfLayerCount[idx], 4u);
  ASSERT_EQ(DXGLloadSurfOver(5, 0, 0, "p", 0, 0, 256), 1);
  EXPECT_EQ(RegSurfLayerCount[idx], 4u);
  EXPECT_EQ(RegSurfLayerKey[idx][3], 7u);
  EXPECT_EQ(RegSurfLayerKey[next][0], 0u);
  for (int w = 0; w < 4; ++w) EXPECT_EQ(RegSurfLayerRec[next][0][w], before[w]) << w;
}

TEST_F(CompositeTest, ARegisteredSurfaceWithoutLayersTakesTheWholePicture) {
  FsProgramFolder dir;
  const Px pic = Pattern(3, 2, 4);
  dir.Write("Graph/p.png", PicPngEncode(RgbaDesc(3, 2, pic)));
  int idx = RegSurfSet(5);
  ASSERT_EQ(DXGLcreateSurfNo(5, 8, 8, 0), 1);
  RegSurfClearLayers(idx);  // registered, but no layer records how it was made
  ASSERT_EQ(DXGLloadSurfOver(5, 4, 4, "p", 0, 0, 256), 1);
  EXPECT_EQ(SurfPixels(5), pic);

  // The stored name is the first 31 characters.
  const char* longName = "Graph\\a_name_of_more_than_thirty_one_characters.png";
  ASSERT_EQ(DXGLsetSurfName(5, longName), 1);
  EXPECT_EQ(std::string(SurfTable[5]->name), std::string(longName).substr(0, 31));
  EXPECT_EQ(DXGLsetSurfName(6, longName), 0);
}
