/*
 * Turns a picture name into pixels in a numbered surface, or blends the picture into surfaces that
 * already exist. A load resolves the name to a path, looks that path up in the image cache, and on
 * a miss reads and decodes the file, installs the surface and caches a copy. Composites take their
 * picture through the same cache and free their temporary surface afterwards. Work on the surface
 * table sits between DXGLpauseLoader(1) and DXGLpauseLoader(0), so each return after a pause must
 * be preceded by its resume. Successful loads are also recorded as layers for numbers that are
 * registered.
 */
#include "gfx/imgload.h"

#include <strings.h>

#include <cstring>

#include "common/debuglog.h"
#include "fs/fs.h"
#include "fs/resolve.h"
#include "gfx/bmp.h"
#include "gfx/imgcache.h"
#include "gfx/loader.h"
#include "gfx/png.h"
#include "gfx/regsurf.h"
#include "gfx/surface.h"

// The extern declaration in the header gives this constant external linkage; a namespace-scope
// const without it would be private to this file.
const char* const LOAD_ERROR_FORMAT = "DXGLloadSurf:Surface Load Error:[%s]\n";

namespace {

void LoadError(const char* name) { DebugLogNop(0, LOG_PICTURE, LOAD_ERROR_FORMAT, name); }

// The registered-surface entry of a number whose layers a load may write,
// or -1 (not registered, or the display is being rebuilt).
int RegEntry(int number) { return DisplayRebuildFlag ? -1 : RegSurfFind(number); }

// Clears the layer at an entry's current count, when there is room for it.
void ClearLayerAtCount(int idx) {
  // The count is used as an index and left as it is, so the slot is blanked without becoming a
  // counted layer here. At REGSURF_LAYERS there is no such slot and nothing is written.
  uint32_t n = RegSurfLayerCount[idx];
  if (n >= REGSURF_LAYERS) return;
  static const uint32_t blank[REGSURF_LAYER_WORDS] = {0, 0, 0, 0xFFFFFF, 0, 0};
  RegSurfLayerKey[idx][n] = 0;
  std::memcpy(RegSurfLayerRec[idx][n], blank, sizeof blank);
}

// Records a load in the number's entry: the picture's file key with the
// placement when the registry knows the file, else a cleared layer.
void RecordLayer(int number, const char* path, const uint32_t words[REGSURF_LAYER_WORDS]) {
  int idx = RegEntry(number);
  if (idx < 0) return;
  uint32_t key = IMGfileKey(path);
  if (key) {
    RegSurfAddLayer(idx, key, words);
  } else {
    ClearLayerAtCount(idx);
  }
}

void RecordWholePicture(int number, const SurfRec* s, const char* path, uint32_t flags) {
  // A whole picture has its size in the low halves of the first two words; CompositeWords puts the
  // size in the high halves and the position in the low ones.
  const uint32_t words[REGSURF_LAYER_WORDS] = {static_cast<uint32_t>(s->width) & 0xFFFF,
                                               static_cast<uint32_t>(s->height) & 0xFFFF, flags, 0xFFFFFF, 0, 0};
  RecordLayer(number, path, words);
}

// Puts a record into an empty entry or over the old surface.
void PutSurface(int number, SurfRec* surf) {
  // The table owns the surface from here on. The old one must be released first, while the table
  // still points to it.
  DXGLreleaseSurfNo(number);
  SurfTable[number] = surf;
}

// A surface of the number made with the cache entry's size and filled from
// it; 1 or 0.
int InstallFromCache(int number, int entry, const char* path, uint32_t flags, int32_t priority) {
  const SurfRec* copy = ImageCache.entries[entry].copy;
  if (!DXGLcreateSurfNo(number, copy->width, copy->height, flags)) return 0;
  int idx = RegEntry(number);
  if (idx >= 0) RegSurfLayerCount[idx] = 0;  // the creation's blank layer is replaced below
  SurfRec* s = SurfTable[number];
  DXGLcopyFromCache(number, entry, priority);
  // A cache hit finishes a queued load at once, without the loader thread. DXGLsurfReady and
  // DXGLqueuedDone look for this bit, so it has to be set here as IMGinstall does for a file load.
  if (flags & LOAD_QUEUED) s->flags |= SURF_QUEUED_DONE;
  RecordWholePicture(number, s, path, flags);
  return 1;
}

// A picture in a surface of its own, from the cache or the file, cached
// when read; for the composites. Null on failure.
SurfRec* LoadTemp(const char* name, int32_t priority, char* path) {
  uint32_t info = 0;
  if (!RESresolvePath(path, LOAD_PATH_MAX, &info, name, "Graph", RES_FLAGS_DEFAULT)) return nullptr;
  int entry = DXGLfindCache(path);
  if (entry >= 0) {
    const SurfRec* copy = ImageCache.entries[entry].copy;
    SurfRec* s = DXGLcreateSurf(copy->width, copy->height, IMGnormaliseFlags(LOAD_FLAGS_TEMP));
    if (s) DXGLcopyFromCacheSurf(s, entry, priority);
    return s;
  }
  SurfRec* s = nullptr;
  ImgStatus st = IMGread(name, IMGnormaliseFlags(LOAD_FLAGS_TEMP), path, &s, 1);
  if (st != IMG_LOADED) {
    // A failed decode still hands back a surface, which is given up here so that a blank picture
    // is neither blended nor cached.
    DXGLfreeSurf(s);
    return nullptr;
  }
  std::strncpy(s->name, path, sizeof s->name - 1);
  DXGLaddCacheSurf(s, priority, path);
  return s;
}

inline uint8_t* PixelAt(SurfRec* s, uint8_t* base, int x, int y) {
  return base + static_cast<size_t>(y) * s->pitch + static_cast<size_t>(x) * 4;
}

// Ao of the "over" rule for source alpha As over destination alpha Ad.
inline int OverAlpha(int as, int ad) { return 255 - ((255 - as) * (255 - ad)) / 255; }

// The colour channels of the "over" rule (ao above 0): d takes the blend of
// the source colour s.
inline void OverColour(uint8_t* d, const uint8_t* s, int as, int ad, int ao) {
  // The two weights together stay within 255, because ao is never rounded below the exact alpha,
  // so the cast cannot wrap. With as = 128, ad = 128, ao = 192: wd = 84 and ws = 170, and a
  // channel of 100 under a source of 200 becomes (8400 + 34000) / 255 = 166.
  int wd = ((255 - as) * ad) / ao;
  int ws = (as * 255) / ao;
  for (int c = 0; c < 3; ++c) d[c] = static_cast<uint8_t>((d[c] * wd + s[c] * ws) / 255);
}

// The part of a w x h picture at (x, y) that lies inside a surface: picture
// columns [c0, c1) and rows [r0, r1).
struct Overlap {
  int c0, c1, r0, r1;
};
// A picture wholly outside gives an empty range, so the loops do nothing. Example: x = -10, w = 64
// and a surface 40 wide give c0 = 10 and c1 = 50, so picture columns 10 to 49 land on surface
// columns 0 to 39. The far edges are computed in 64 bits because subtracting a large negative x
// could overflow an int.
Overlap Clip(int x, int y, int w, int h, const SurfRec* dst) {
  Overlap o;
  o.c0 = x < 0 ? -x : 0;
  o.r0 = y < 0 ? -y : 0;
  int64_t c1 = static_cast<int64_t>(dst->width) - x, r1 = static_cast<int64_t>(dst->height) - y;
  o.c1 = static_cast<int>(c1 < w ? (c1 < 0 ? 0 : c1) : w);
  o.r1 = static_cast<int>(r1 < h ? (r1 < 0 ? 0 : r1) : h);
  return o;
}

void CompositeOver(SurfRec* dst, SurfRec* pic, int x, int y) {
  uint8_t* d = DXGLlockSurf(dst, 1);
  uint8_t* s = DXGLlockSurf(pic, 1);
  if (d && s && dst->bytesPerPixel == 4) {
    Overlap o = Clip(x, y, pic->width, pic->height, dst);
    for (int r = o.r0; r < o.r1; ++r) {
      for (int c = o.c0; c < o.c1; ++c) {
        uint8_t* dp = PixelAt(dst, d, x + c, y + r);
        const uint8_t* sp = PixelAt(pic, s, c, r);
        int as = sp[3], ad = dp[3];
        int ao = OverAlpha(as, ad);
        if (ao != ad) dp[3] = static_cast<uint8_t>(ao);
        // Both pixels are fully transparent: the colour stays as it was, and OverColour, which
        // divides by ao, must not run.
        if (ao == 0) continue;
        OverColour(dp, sp, as, ad, ao);
      }
    }
  }
  DXGLlockSurf(pic, 0);
  DXGLlockSurf(dst, 0);
}

void CompositeMasked(SurfRec* colour, SurfRec* mask, SurfRec* pic, SurfRec* picMask, int x, int y) {
  uint8_t* cd = DXGLlockSurf(colour, 1);
  uint8_t* md = DXGLlockSurf(mask, 1);
  uint8_t* cs = DXGLlockSurf(pic, 1);
  uint8_t* ms = DXGLlockSurf(picMask, 1);
  if (cd && md && cs && ms && colour->bytesPerPixel == 4 && pic->bytesPerPixel >= 3) {
    // Clipping looks at the colour surface and the colour picture only. The masks are covered
    // because DXGLloadSurfOver2 refuses a mask smaller than its colour partner.
    Overlap o = Clip(x, y, pic->width, pic->height, colour);
    for (int r = o.r0; r < o.r1; ++r) {
      for (int c = o.c0; c < o.c1; ++c) {
        uint8_t* mp = PixelAt(mask, md, x + c, y + r);
        int as = PixelAt(picMask, ms, c, r)[0], ad = mp[0];
        int ao = OverAlpha(as, ad);
        // All three channels get the new alpha so that the mask surface stays grey; only channel 0
        // is read back as alpha.
        if (ao != ad) mp[0] = mp[1] = mp[2] = static_cast<uint8_t>(ao);
        if (ao == 0) continue;
        OverColour(PixelAt(colour, cd, x + c, y + r), PixelAt(pic, cs, c, r), as, ad, ao);
      }
    }
  }
  DXGLlockSurf(picMask, 0);
  DXGLlockSurf(pic, 0);
  DXGLlockSurf(mask, 0);
  DXGLlockSurf(colour, 0);
}

void CompositeWords(uint32_t words[REGSURF_LAYER_WORDS], const SurfRec* pic, int x, int y, uint32_t flags) {
  // Size goes in the high 16 bits and position in the low 16 as two's complement: width 64 at x =
  // -5 gives 0x0040FFFB.
  words[0] = static_cast<uint32_t>(pic->width) << 16 | (static_cast<uint32_t>(x) & 0xFFFF);
  words[1] = static_cast<uint32_t>(pic->height) << 16 | (static_cast<uint32_t>(y) & 0xFFFF);
  words[2] = flags;
  words[3] = 0xFFFFFF;
  words[4] = 0;
  words[5] = 0;
}

}  // namespace

// Device wins over heap, and heap over bitmap. Apply this once, to the caller's flags: a device
// result carries none of the three bits, so a second pass would turn it into a bitmap surface.
// That is why requests are queued with their flags unchanged.
uint32_t IMGnormaliseFlags(uint32_t flags) {
  if (flags & SURF_ASK_DEVICE) return flags & ~(SURF_ASK_DEVICE | SURF_HEAP | SURF_DIB);
  if (flags & SURF_HEAP) return flags & ~SURF_DIB;
  return flags | SURF_DIB;
}

ImgStatus IMGread(const char* name, uint32_t flags, char* path, SurfRec** out, int showBox) {
  *out = nullptr;
  path[0] = '\0';
  uint8_t* image = nullptr;
  uint32_t size = 0;
  for (int attempt = 0; attempt < LOAD_READ_TRIES && !image; ++attempt) {
    uint32_t info = 0;
    // A name that does not resolve uses up a try as well, and the path is resolved anew before
    // each read.
    if (!RESresolvePath(path, LOAD_PATH_MAX, &info, name, "Graph", RES_FLAGS_DEFAULT)) continue;
    image = static_cast<uint8_t*>(FSload(path, 1, 0, showBox, &size));
  }
  if (!image) {
    LoadError(name);
    return IMG_UNREADABLE;
  }
  int32_t width = 0, height = 0;
  // PNG is tested first, and the BMP reader sees the data only when that test fails.
  bool png = PNGgetInfo(image, size, nullptr, &width, &height) != 0;
  BmpInfo bi;
  if (!png) {
    if (!BMPgetInfo(image, size, &bi)) {
      FSfree(image);
      LoadError(name);
      return IMG_BAD_PICTURE;
    }
    width = bi.width;
    height = bi.height;
  }
  SurfRec* s = DXGLcreateSurf(width, height, flags);
  if (!s) {
    FSfree(image);
    return IMG_NO_SURFACE;
  }
  uint8_t* px = DXGLlockSurf(s, 1);
  // The PNG decoder is given bytes per pixel, the BMP decoder bits per pixel.
  int ok = png ? PNGdecode(px, s->bytesPerPixel, s->pitch, width, height, image, size)
               : BMPdecode(px, s->bitsPerPixel, s->pitch, width, height, image, size);
  // A new surface starts zero and the decoders clear what a failure left
  // half written, so a failed picture shows no stale memory.
  DXGLlockSurf(s, 0);
  FSfree(image);
  *out = s;
  // The caller owns the surface even when decoding failed; a null out means that no surface was
  // made.
  return ok ? IMG_LOADED : IMG_DECODE_FAILED;
}

void IMGinstall(int number, SurfRec* surf, ImgStatus status, const char* path, uint32_t flags, int32_t priority) {
  // Without a surface, as after an unreadable file, the number keeps its old picture.
  if (number < 0 || number >= SURF_COUNT || !surf) return;
  PutSurface(number, surf);
  // A failed decode does replace the old picture with the blank surface, but it is not named,
  // cached or recorded.
  if (status != IMG_LOADED) {
    if (flags & LOAD_QUEUED) surf->flags |= SURF_QUEUED_FAIL;
    return;
  }
  if (flags & LOAD_QUEUED) surf->flags |= SURF_QUEUED_DONE;
  DXGLsetSurfName(number, path);
  DXGLaddCache(number, priority, path);
  RecordWholePicture(number, surf, path, flags);
}

int DXGLsetSurfName(int number, const char* name) {
  SurfRec* s = DXGLsurf(number);
  if (!s) return 0;
  // Clearing first keeps the name terminated, since at most size - 1 characters are copied; a null
  // name just leaves it cleared.
  std::memset(s->name, 0, sizeof s->name);
  if (name) std::strncpy(s->name, name, sizeof s->name - 1);
  return 1;
}

int DXGLloadSurf(int number, const char* name, uint32_t flags, int32_t priority) {
  if (number < 0 || number >= SURF_COUNT || !name) return 0;
  char path[LOAD_PATH_MAX];
  uint32_t info = 0;
  if (!RESresolvePath(path, LOAD_PATH_MAX, &info, name, "Graph", RES_FLAGS_DEFAULT)) return 0;
  int entry = DXGLfindCache(path);
  if (entry < 0 && (flags & LOAD_QUEUED)) {
    DXGLloaderQueue(number, name, flags, priority);
    return 1;
  }
  // Pausing waits for the request in progress and installs finished loads, so an older load of
  // this number cannot land on top of the new picture later. Only a request still waiting is then
  // left to cancel.
  DXGLpauseLoader(1);
  DXGLloaderCancel(number);  // this load replaces one still waiting
  flags = IMGnormaliseFlags(flags);
  int ok = 0;
  if (entry >= 0) {
    ok = InstallFromCache(number, entry, path, flags, priority);
  } else {
    SurfRec* s = nullptr;
    ImgStatus st = IMGread(name, flags, path, &s, 1);
    IMGinstall(number, s, st, path, flags, priority);
    ok = st == IMG_LOADED;
  }
  DXGLpauseLoader(0);
  return ok;
}

int DXGLloadSurfOver(int number, int32_t x, int32_t y, const char* name, uint32_t flags, uint32_t key,
                     int32_t priority) {
  (void)key;
  if (number < 0 || number >= SURF_COUNT || !name) return 0;
  int idx = RegSurfFind(number);
  if (!DXGLisSurf(number) || (idx >= 0 && RegSurfLayerCount[idx] == 0))
    return DXGLloadSurf(number, name, flags, priority);
  DXGLpauseLoader(1);
  char path[LOAD_PATH_MAX];
  SurfRec* pic = LoadTemp(name, priority, path);
  if (!pic) {
    DXGLpauseLoader(0);
    return 0;
  }
  // Read after the pause, which may have put a finished load into this number and released the
  // surface it held before.
  SurfRec* dst = SurfTable[number];
  CompositeOver(dst, pic, x, y);
  uint32_t words[REGSURF_LAYER_WORDS];
  // The words need the picture's size, so they are built before it is freed.
  CompositeWords(words, pic, x, y, flags);
  DXGLfreeSurf(pic);
  // The pixels no longer match a single file, so the name is cleared.
  std::memset(dst->name, 0, sizeof dst->name);
  RecordLayer(number, path, words);
  DXGLpauseLoader(0);
  return 1;
}

int DXGLloadSurfOver2(int colourNo, int maskNo, int32_t x, int32_t y, const char* colourName, const char* maskName,
                      uint32_t flags, int32_t priority) {
  if (!colourName || !maskName || !DXGLisSurf(colourNo) || !DXGLisSurf(maskNo)) return 0;
  SurfRec* colour = SurfTable[colourNo];
  SurfRec* mask = SurfTable[maskNo];
  if (mask->width < colour->width || mask->height < colour->height) return 0;
  DXGLpauseLoader(1);
  char colourPath[LOAD_PATH_MAX], maskPath[LOAD_PATH_MAX];
  SurfRec* pic = LoadTemp(colourName, priority, colourPath);
  SurfRec* picMask = pic ? LoadTemp(maskName, priority, maskPath) : nullptr;
  int ok = pic && picMask && picMask->width >= pic->width && picMask->height >= pic->height;
  if (ok) {
    CompositeMasked(colour, mask, pic, picMask, x, y);
    std::memset(colour->name, 0, sizeof colour->name);
    int colourIdx = RegEntry(colourNo), maskIdx = RegEntry(maskNo);
    // The layer refers to the mask by its entry index and file key, so it is recorded, on the
    // colour entry only, when both numbers are registered and both files are known.
    if (colourIdx >= 0 && maskIdx >= 0) {
      uint32_t colourKey = IMGfileKey(colourPath), maskKey = IMGfileKey(maskPath);
      if (colourKey && maskKey) {
        uint32_t words[REGSURF_LAYER_WORDS];
        CompositeWords(words, pic, x, y, flags);
        words[4] = static_cast<uint32_t>(maskIdx);
        words[5] = maskKey;
        RegSurfAddLayer(colourIdx, colourKey, words);
      } else {
        ClearLayerAtCount(colourIdx);
      }
    }
  }
  DXGLfreeSurf(picMask);
  DXGLfreeSurf(pic);
  DXGLpauseLoader(0);
  return ok;
}

int IMGnameMatches(const char* recordName, const char* path) {
  if (!recordName || !path) return 0;
  const char* ext = FSgetExtA(path);
  size_t stem = static_cast<size_t>(ext - path);
  if (*ext) --stem;  // the "." before the extension
  // For "graph/face.png" the stem is 10 characters: "graph/face" and "GRAPH/FACE.bmp" match,
  // "graph/face2" does not. An empty stem would match too freely and is refused.
  if (stem == 0 || strncasecmp(recordName, path, stem) != 0) return 0;
  // In range, because the comparison has shown that the record's name has at least stem
  // characters.
  char next = recordName[stem];
  return next == '\0' || next == '.';
}

namespace {
uint32_t (*gFileKeyHook)(const char* path) = nullptr;
}  // namespace

void IMGsetFileKeyHook(uint32_t (*fn)(const char* path)) { gFileKeyHook = fn; }

// A 0, from the hook or for want of one, makes RecordLayer blank the layer slot instead of adding
// a layer.
uint32_t IMGfileKey(const char* path) { return gFileKeyHook && path ? gFileKeyHook(path) : 0; }
