/*
 * Keeps copies of surfaces in a fixed set of entries, found again by path and limited by a byte
 * budget. DXGLinitCache must set the budget before anything can be added. An entry is in use
 * exactly while its copy is not null, and totalBytes follows the sizes of the copies held. Adding
 * a surface or copying one back makes that entry the youngest and ages the others, and eviction
 * takes the oldest.
 */
#include "gfx/imgcache.h"

#include <strings.h>

#include <cstdint>
#include <cstring>

#include "gfx/surface.h"
#include "platform/memory.h"

ImageCacheState ImageCache;

namespace {

// Copies the pixels of one surface into another: one block when the rows
// line up, else row by row; never more than either holds.
void CopyPixels(SurfRec* dst, SurfRec* src) {
  uint8_t* d = DXGLlockSurf(dst, 1);
  uint8_t* s = DXGLlockSurf(src, 1);
  if (d && s) {
    if (dst->pitch == src->pitch) {
      std::memcpy(d, s, static_cast<size_t>(src->size < dst->size ? src->size : dst->size));
    } else {
      // Differing pitches allow only the common rows and columns to be copied, at four bytes a
      // pixel.
      int rows = src->height < dst->height ? src->height : dst->height;
      int w = src->width < dst->width ? src->width : dst->width;
      for (int y = 0; y < rows; ++y)
        std::memcpy(d + static_cast<size_t>(y) * dst->pitch, s + static_cast<size_t>(y) * src->pitch,
                    static_cast<size_t>(w) * 4);
    }
  }
  DXGLlockSurf(src, 0);
  DXGLlockSurf(dst, 0);
}

bool ValidEntry(int entry) { return entry >= 0 && entry < IMGCACHE_ENTRIES; }

// p% of an amount with the 64-bit arithmetic of the budget.
uint64_t Percent(int32_t p, uint64_t amount) {
  // The product is formed unsigned, where wrapping is defined, and divided as signed. A negative
  // percentage therefore comes back as a huge unsigned amount.
  int64_t product = static_cast<int64_t>(static_cast<uint64_t>(static_cast<int64_t>(p)) * amount);
  return static_cast<uint64_t>(product / 100);
}

}  // namespace

int DXGLclearCache() {
  for (ImageCacheEntry& e : ImageCache.entries) {
    DXGLfreeSurf(e.copy);
    e.copy = nullptr;
    e.age = 0;
    e.path[0] = '\0';
  }
  ImageCache.totalBytes = 0;
  return 1;
}

int DXGLinitCache(int32_t p1, int32_t p2, int32_t p3, int32_t p4, int32_t p5) {
  DXGLclearCache();
  ImageCache.p1 = p1;
  ImageCache.p2 = p2;
  ImageCache.p3 = p3;
  ImageCache.p4 = p4;
  ImageCache.p5 = p5;
  uint64_t physical = 0, virt = 0;
  PLATmemoryStatus(&physical, &virt);
  uint64_t budget = Percent(p2, virt);
  uint64_t fromPhysical = Percent(p1, physical);
  uint64_t least = static_cast<uint64_t>(static_cast<int64_t>(p3));
  uint64_t most = static_cast<uint64_t>(static_cast<int64_t>(p5));
  // The larger percentage wins, p3 raises it and p5 caps it last. Shares of 200 and 100 with p3
  // 300 and p5 250 give 250. A negative p5 becomes huge when unsigned and so sets no cap, leaving
  // the INT32_MAX limit below.
  if (fromPhysical > budget) budget = fromPhysical;
  if (least > budget) budget = least;
  if (most < budget) budget = most;
  ImageCache.budget = budget > INT32_MAX ? INT32_MAX : static_cast<int32_t>(budget);
  return 1;
}

// The comparison ignores case, and looking an entry up does not count as a use; ages stay as they
// are.
int DXGLfindCache(const char* path) {
  if (!path) return -1;
  for (int i = 0; i < IMGCACHE_ENTRIES; ++i) {
    const ImageCacheEntry& e = ImageCache.entries[i];
    if (e.copy && strcasecmp(e.path, path) == 0) return i;
  }
  return -1;
}

int DXGLtouchCache(int entry, int32_t increment) {
  for (int i = 0; i < IMGCACHE_ENTRIES; ++i) {
    ImageCacheEntry& e = ImageCache.entries[i];
    if (!e.copy) continue;
    if (i == entry) {
      e.age = 0;
      e.increment = increment;
      continue;
    }
    // Each entry ages by its own increment, so a larger one brings eviction sooner and 0 keeps the
    // age still. A sum outside the int32_t range leaves the age unchanged.
    int64_t sum = static_cast<int64_t>(e.age) + e.increment;
    if (sum >= 0 && sum <= INT32_MAX) e.age = static_cast<int32_t>(sum);
  }
  return 1;
}

int DXGLdropCache(int entry) {
  if (!ValidEntry(entry) || !ImageCache.entries[entry].copy) return 0;
  ImageCacheEntry& e = ImageCache.entries[entry];
  // The size must be subtracted while the copy still exists.
  ImageCache.totalBytes -= e.copy->size;
  DXGLfreeSurf(e.copy);
  e.copy = nullptr;
  e.age = 0;
  e.path[0] = '\0';
  return 1;
}

int DXGLaddCacheSurf(SurfRec* surf, int32_t increment, const char* path) {
  if (ImageCache.budget < 1 || !surf || increment < 0 || !path) return -1;
  const int64_t need = surf->size;
  // The total must stay strictly below the budget. With budget 1000, 700 held and 400 needed,
  // dropping an entry of 200 leaves 500, and 900 fits.
  auto fits = [need] { return ImageCache.totalBytes + need < ImageCache.budget; };
  // Make room pass by pass: each pass notes the first empty entry (until one
  // is chosen) and the oldest used one, and evicts that when still short.
  int chosen = -1;
  for (;;) {
    int oldest = -1;
    for (int i = 0; i < IMGCACHE_ENTRIES; ++i) {
      const ImageCacheEntry& e = ImageCache.entries[i];
      if (!e.copy) {
        if (chosen < 0) chosen = i;
      } else if (oldest < 0 || e.age > ImageCache.entries[oldest].age) {
        oldest = i;
      }
    }
    if (chosen >= 0 && fits()) break;
    if (oldest < 0) break;
    // Each pass drops one used entry, so the loop ends at the latest when none is left. The freed
    // slot is taken only if no empty one was found before.
    DXGLdropCache(oldest);
    if (chosen < 0) chosen = oldest;
  }
  if (chosen < 0 || !fits()) return -1;

  SurfRec* copy = DXGLcreateSurf(surf->width, surf->height, surf->flags);
  // Nothing has been written to the chosen entry yet, so a failed creation leaves it empty and the
  // total correct.
  if (!copy) return -1;
  std::memcpy(copy->name, surf->name, sizeof copy->name);
  CopyPixels(copy, surf);
  ImageCacheEntry& e = ImageCache.entries[chosen];
  e.copy = copy;
  // The path is not looked up first: adding it twice makes two entries, and DXGLfindCache returns
  // the one with the lower index.
  std::strncpy(e.path, path, IMGCACHE_PATH - 1);
  e.path[IMGCACHE_PATH - 1] = '\0';
  ImageCache.totalBytes += copy->size;
  DXGLtouchCache(chosen, increment);
  return chosen;
}

int DXGLaddCache(int number, int32_t increment, const char* path) {
  return DXGLaddCacheSurf(DXGLsurf(number), increment, path);
}

int DXGLcopyFromCacheSurf(SurfRec* surf, int entry, int32_t increment) {
  if (!surf || !ValidEntry(entry) || !ImageCache.entries[entry].copy) return 0;
  SurfRec* copy = ImageCache.entries[entry].copy;
  std::memcpy(surf->name, copy->name, sizeof surf->name);
  // The surface keeps its own size, so a smaller or larger one receives only what both can hold.
  CopyPixels(surf, copy);
  DXGLtouchCache(entry, increment);
  return 1;
}

int DXGLcopyFromCache(int number, int entry, int32_t increment) {
  return DXGLcopyFromCacheSurf(DXGLsurf(number), entry, increment);
}
