/*
 * Owns the numbered table of 32-bit pixel surfaces: it creates and frees them, attaches cell
 * rectangles, and locks, fills, clips and copies them. A surface's storage is heap, DIB or device
 * memory, chosen by its flags, and the flags decide which pointer is valid and which one is freed.
 * Fills and copies first turn the back buffer aliases into real table slots. Copies then go
 * through the blit table with one shared default object, while creation and release also keep the
 * layers of registered surfaces in step.
 */
#include "gfx/surface.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "gfx/blit/blit.h"
#include "gfx/regsurf.h"
#include "script/cobj.h"

SurfRec* SurfTable[SURF_COUNT];
CObj BLTdefaultObject;
int32_t BackBufferIndex;
// While non-zero, creating or releasing a numbered surface leaves its registered layers as they
// are.
int32_t DisplayRebuildFlag;

namespace {

// Pixel rows start on 64-byte boundaries of the block so that the blitters'
// vector loads of row 0 are aligned; device surfaces also pad each row to 16
// bytes, as a display device's own pitch would.
constexpr size_t kAlign = 64;
constexpr int kDevicePitchAlign = 16;

uint8_t* AllocPixels(size_t bytes) {
  // The size is rounded up because aligned_alloc wants a multiple of the alignment: 100 bytes
  // become 128, and 0 becomes 64.
  size_t rounded = (bytes + kAlign - 1) / kAlign * kAlign;
  if (rounded == 0) rounded = kAlign;
  void* p = std::aligned_alloc(kAlign, rounded);
  if (p) std::memset(p, 0, rounded);
  return static_cast<uint8_t*>(p);
}

// The bytes behind a surface, locked or not.
uint8_t* Storage(const SurfRec* s) {
  if (s->flags & SURF_HEAP) return s->pixels;
  if (s->flags & SURF_DIB) return static_cast<uint8_t*>(s->bitmap);
  // Reads the device block directly, since pixels is null while a device surface is unlocked.
  return s->device;
}

// Bounds of a surface as a rectangle.
SurfRect Bounds(const SurfRec* s) { return SurfRect{0, 0, s->width, s->height}; }

// A rectangle copy through row 1 (colour key) or row 0 of the blit-mode
// table, drawn with the default draw block; clips are the two surfaces'
// bounds, or none.
int TableCopy(int srcNo, const SurfRect* srcRect, int dstNo, const SurfRect* dstRect, uint32_t key, bool clips) {
  BLTdefaultObject.drawMode = 0x10003;
  BLTdefaultObject.tone = 255;
  BLTdefaultObject.alpha = 255;
  BLTdefaultObject.alphaMode = 0;
  BLTdefaultObject.toneColour = 0;
  BLTdrawObject = &BLTdefaultObject;
  static const int32_t kNoTone[4] = {0, 0, 0, 0};
  // The blitter gets local copies, so the caller's rectangles stay as they were.
  SurfRect src = *srcRect, dst = *dstRect;
  SurfRect sb{}, db{};
  if (clips) {
    sb = Bounds(SurfTable[srcNo]);
    db = Bounds(SurfTable[dstNo]);
  }
  int result = BLTtablePtr[key != SURF_NO_KEY ? 1 : 0](dstNo, &dst, clips ? &db : nullptr, nullptr, srcNo, &src,
                                                       clips ? &sb : nullptr, nullptr, 0, 0, 0, nullptr, kNoTone, 0,
                                                       key);
  BLTdrawObject = nullptr;  // the default block is current only for this copy
  return result;
}

}  // namespace

int DXGLresolveSurf(int number) {
  // SURF_BACK and SURF_BACK_OTHER follow BackBufferIndex, while SURF_BACK0 and SURF_BACK1 name
  // fixed buffers. Resolve a number only once: SURF_BACK0 gives SURF_BACK, which a second call
  // would move to the next slot while the index is non-zero.
  switch (number) {
    case SURF_BACK:
      return SURF_BACK + (BackBufferIndex ? 1 : 0);
    case SURF_BACK_OTHER:
      return BackBufferIndex ? SURF_BACK : SURF_BACK_OTHER;
    case SURF_BACK0:
      return SURF_BACK;
    case SURF_BACK1:
      return SURF_BACK_OTHER;
    default:
      return (number >= 0 && number < SURF_COUNT) ? number : -1;
  }
}

SurfRec* DXGLsurf(int number) {
  if (number < 0 || number >= SURF_COUNT) return nullptr;
  return SurfTable[number];
}

SurfRec* DXGLnewSurfRec() { return static_cast<SurfRec*>(std::calloc(1, sizeof(SurfRec))); }

// The new record is all zero and has no storage, so DXGLisSurf gives 0 for it until pixels are
// attached.
int DXGLnewSurfRecNo(int number) {
  if (number < 0 || number >= SURF_COUNT) return 0;
  DXGLreleaseSurfNo(number);
  SurfTable[number] = DXGLnewSurfRec();
  return SurfTable[number] ? 1 : 0;
}

SurfRec* DXGLcreateSurf(int width, int height, uint32_t flags) {
  if (width <= 0 || height <= 0 || width > SURF_MAX_SIDE || height > SURF_MAX_SIDE) return nullptr;
  // A device surface is marked by having neither the heap nor the DIB bit, so both are removed
  // here; a request that names no kind becomes a DIB.
  if (flags & SURF_ASK_DEVICE) {
    flags &= ~(SURF_ASK_DEVICE | SURF_HEAP | SURF_DIB);
  } else if (!(flags & (SURF_HEAP | SURF_DIB))) {
    flags |= SURF_DIB;
  }
  if (flags & SURF_HEAP) flags &= ~SURF_DIB;  // both asked: heap wins

  SurfRec* s = DXGLnewSurfRec();
  if (!s) return nullptr;
  s->flags = flags;
  s->width = width;
  s->height = height;
  s->bitsPerPixel = 32;
  s->bytesPerPixel = 4;
  s->colourKey = SURF_NO_KEY;
  bool device = !(flags & (SURF_HEAP | SURF_DIB));
  int align = device ? kDevicePitchAlign : 4;
  // A device row of 5 pixels takes 20 bytes and is padded to 32. Heap and DIB rows are already a
  // multiple of 4 and stay at width * 4.
  s->pitch = (width * 4 + align - 1) / align * align;
  s->size = s->pitch * height;
  s->allocWidth = device ? width : s->pitch / 4;
  s->allocHeight = height;
  uint8_t* block = AllocPixels(static_cast<size_t>(s->size));
  if (!block) {
    std::free(s);
    return nullptr;
  }
  if (flags & SURF_HEAP) {
    s->pixels = block;
  } else if (flags & SURF_DIB) {
    s->bitmap = block;
    s->pixels = block;
  } else {
    s->device = block;
  }
  return s;
}

int DXGLcreateSurfNo(int number, int width, int height, uint32_t flags) {
  if (number < 0 || number >= SURF_COUNT) return 0;
  // The release comes first and empties the entry's layers, so the layer added below becomes the
  // first one. It also means the old surface is gone even when the creation fails.
  DXGLreleaseSurfNo(number);
  SurfRec* s = DXGLcreateSurf(width, height, flags);
  SurfTable[number] = s;
  if (!s) return 0;
  if (!DisplayRebuildFlag) {
    int idx = RegSurfFind(number);
    if (idx >= 0) {
      // The layer that stands for an empty surface: its size in 16 bits each, then the final
      // flags, with the kind already settled by DXGLcreateSurf.
      const uint32_t words[REGSURF_LAYER_WORDS] = {static_cast<uint32_t>(width) & 0xFFFF,
                                                   static_cast<uint32_t>(height) & 0xFFFF, s->flags, 0xFFFFFF, 0, 0};
      RegSurfAddLayer(idx, 0, words);
    }
  }
  return 1;
}

int DXGLfreeSurf(SurfRec* surf) {
  if (!surf) return 0;
  // Clears pixels on a device surface, where it is only an alias of device. A DIB's pixels is
  // likewise an alias of bitmap, so each block is freed once, through its owning pointer.
  DXGLlockSurf(surf, 0);
  std::free(surf->device);
  if (surf->flags & SURF_HEAP) {
    std::free(surf->pixels);
  } else if (surf->flags & SURF_DIB) {
    std::free(surf->bitmap);
  }
  if (surf->cellFlags & SURF_CELLS_OWNED) std::free(surf->cells);
  std::free(surf);
  return 1;
}

int DXGLreleaseSurfNo(int number) {
  if (number < 0 || number >= SURF_COUNT || !SurfTable[number]) return 0;
  DXGLfreeSurf(SurfTable[number]);
  SurfTable[number] = nullptr;
  // Only the layers are emptied. The surface number stays registered, so a surface created again
  // under it records into the same entry.
  if (!DisplayRebuildFlag) {
    int idx = RegSurfFind(number);
    if (idx >= 0) RegSurfClearLayers(idx);
  }
  return 1;
}

int DXGLisSurf(int number) {
  const SurfRec* s = DXGLsurf(number);
  if (!s) return 0;
  if (s->flags & SURF_HEAP) return s->pixels != nullptr;
  if (s->flags & SURF_DIB) return s->pixels != nullptr && s->bitmap != nullptr;
  return s->device != nullptr;
}

// The list ends at count or at the first cell with a zero width or height, whichever comes first.
// Without copy the surface only borrows the array, which must then outlive its use here.
int DXGLsetCells(int number, const CellRect* cells, int count, int copy) {
  SurfRec* s = DXGLsurf(number);
  if (!s || !cells || count <= 0) return 0;
  int n = 0;
  while (n < count && cells[n].width != 0 && cells[n].height != 0) ++n;
  if (copy) {
    if (n == 0) return 0;
    CellRect* own = static_cast<CellRect*>(std::calloc(static_cast<size_t>(n), sizeof(CellRect)));
    if (!own) return 0;
    std::memcpy(own, cells, sizeof(CellRect) * static_cast<size_t>(n));
    // The old cells go only after the new block is filled. A failed allocation thus leaves them in
    // place, and the input may even be the surface's own current array.
    DXGLfreeCells(number);
    s->cells = own;
    s->cellFlags |= SURF_CELLS_OWNED;
  } else {
    DXGLfreeCells(number);
    s->cells = const_cast<CellRect*>(cells);
  }
  s->cellCount = n;
  return 1;
}

int DXGLfreeCells(int number) {
  SurfRec* s = DXGLsurf(number);
  if (!s) return 0;
  if (s->cellFlags & SURF_CELLS_OWNED) std::free(s->cells);
  s->cellFlags &= ~SURF_CELLS_OWNED;
  s->cells = nullptr;
  s->cellCount = 0;
  return 1;
}

const CellRect* DXGLgetCell(int number, int index) {
  const SurfRec* s = DXGLsurf(number);
  if (!s || !s->cells || index < 0 || index >= s->cellCount) return nullptr;
  return &s->cells[index];
}

int DXGLapplyCell(int object, int index, int number) {
  CObj* o = CObjGet(object);
  if (!o || object >= COBJ_SYSTEM) return 0;
  const CellRect* c = DXGLgetCell(number < 0 ? o->source : number, index);
  if (!c) return 0;
  // An object that already shows this cell keeps its changed flag as it is, so applying the same
  // cell every frame causes no redraw.
  if (o->srcX == c->srcX && o->srcY == c->srcY && o->srcW == c->width && o->srcH == c->height &&
      o->anchorX == c->anchorX && o->anchorY == c->anchorY)
    return 1;
  o->srcX = c->srcX;
  o->srcY = c->srcY;
  o->srcW = c->width;
  o->srcH = c->height;
  o->anchorX = c->anchorX;
  o->anchorY = c->anchorY;
  if (o->shown) o->changed = 1;
  return 1;
}

// Heap and DIB surfaces are always accessible, and even an unlock returns their pixels. For a
// device surface the lock only sets or clears pixels; locks are not counted, so one unlock ends
// them all.
uint8_t* DXGLlockSurf(SurfRec* surf, int lock) {
  if (!surf) return nullptr;
  if (surf->flags & (SURF_HEAP | SURF_DIB)) return surf->pixels;
  if (!lock) {
    surf->pixels = nullptr;
    return nullptr;
  }
  if (!surf->device) return nullptr;
  surf->pixels = surf->device;
  return surf->pixels;
}

uint8_t* DXGLlockSurfNo(int number, int lock) { return DXGLlockSurf(DXGLsurf(number), lock); }

int DXGLfillRect(int number, const SurfRect* rect, uint32_t colour) {
  number = DXGLresolveSurf(number);
  if (!DXGLisSurf(number)) return 0;
  SurfRec* s = SurfTable[number];
  SurfRect r = rect ? *rect : Bounds(s);
  // Clipped to the surface: a rectangle reaching outside fills only its part.
  r.left = std::max(r.left, 0);
  r.top = std::max(r.top, 0);
  r.right = std::min(r.right, s->width);
  r.bottom = std::min(r.bottom, s->height);
  if (s->bytesPerPixel != 4) return 1;
  // A device surface is left unlocked by a fill, so code that wants its pixels afterwards has to
  // lock it again, as DXGLpresent does before showing the primary.
  if (!(s->flags & (SURF_HEAP | SURF_DIB))) DXGLlockSurf(s, 0);  // device fill works unlocked
  if (r.left >= r.right || r.top >= r.bottom) return 1;
  uint8_t* base = Storage(s);
  for (int y = r.top; y < r.bottom; ++y) {
    uint32_t* row = reinterpret_cast<uint32_t*>(base + static_cast<size_t>(y) * s->pitch);
    std::fill(row + r.left, row + r.right, colour);
  }
  return 1;
}

// Cuts b to the clip and moves the same edges of a by the same number of pixels, so the pair must
// be of equal size, unscaled. If b starts at 0, a at 200 and the clip at 30, then b starts at 30
// and a at 230. A null clip means the bounds of the surface in slot SURF_BACK, or an empty area
// when there is none. The result is 0 when nothing of b is left; a and b are changed even then.
int DXGLclipRects(SurfRect* a, SurfRect* b, const SurfRect* clip) {
  SurfRect c{0, 0, 0, 0};
  if (clip) {
    c = *clip;
  } else if (const SurfRec* back = SurfTable[SURF_BACK]) {
    c = Bounds(back);
  }
  if (b->left < c.left) {
    a->left += c.left - b->left;
    b->left = c.left;
  }
  if (b->top < c.top) {
    a->top += c.top - b->top;
    b->top = c.top;
  }
  if (b->right > c.right) {
    a->right -= b->right - c.right;
    b->right = c.right;
  }
  if (b->bottom > c.bottom) {
    a->bottom -= b->bottom - c.bottom;
    b->bottom = c.bottom;
  }
  return (b->left < b->right && b->top < b->bottom) ? 1 : 0;
}

int DXGLblitRect(int srcNo, const SurfRect* srcRect, int dstNo, const SurfRect* dstRect, uint32_t key) {
  srcNo = DXGLresolveSurf(srcNo);
  dstNo = DXGLresolveSurf(dstNo);
  if (srcNo < 0 || dstNo < 0 || !srcRect || !dstRect) return 0;
  SurfRec* s = SurfTable[srcNo];
  SurfRec* d = SurfTable[dstNo];
  if (!s || !d) return 0;
  SurfRect src = *srcRect, dst = *dstRect;
  SurfRect sb = Bounds(s), db = Bounds(d);
  // The two calls swap roles to cut the pair by the source and then by the target, and serve only
  // to reject a copy with nothing visible. A target from -20 to -10 becomes 0 to -10 and ends
  // here. The blitter still gets the uncut rectangles, along with both bounds as clips.
  if (!DXGLclipRects(&dst, &src, &sb)) return 0;
  if (!DXGLclipRects(&src, &dst, &db)) return 0;
  return TableCopy(srcNo, srcRect, dstNo, dstRect, key, true);
}

int DXGLblit(int srcNo, const SurfRect* srcRect, int dstNo, const SurfRect* dstRect, uint32_t key) {
  srcNo = DXGLresolveSurf(srcNo);
  dstNo = DXGLresolveSurf(dstNo);
  if (srcNo < 0 || dstNo < 0 || !srcRect || !dstRect) return 0;
  // Passes no clip bounds and makes no overlap test, so the rectangles reach the blitter as given,
  // even where DXGLblitRect would return 0.
  return TableCopy(srcNo, srcRect, dstNo, dstRect, key, false);
}
