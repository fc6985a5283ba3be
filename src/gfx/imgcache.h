// The image cache: private copies of decoded pictures, keyed by the full
// resolved path they were loaded from, within a byte budget computed from the
// machine's free memory and bounds the script sets.
//
// Each entry ages, at every use of another entry, by its own increment (the
// cache priority of the load that last used it): the entry of greatest age
// is evicted first, the lowest index on ties; an increment of 0 never ages.
//
// The cache belongs to the main thread: the loader thread never touches it
// (its finished pictures are added when the main thread installs them).
#pragma once
#include <cstdint>

struct SurfRec;

constexpr int IMGCACHE_ENTRIES = 256;
constexpr int IMGCACHE_PATH = 260;

struct ImageCacheEntry {
  SurfRec* copy;  // the cached picture (no surface number), null when empty
  int32_t age;
  int32_t increment;
  char path[IMGCACHE_PATH];  // the resolved path it was loaded from
};

struct ImageCacheState {
  ImageCacheEntry entries[IMGCACHE_ENTRIES];
  int32_t totalBytes;  // sum of the copies' sizes
  int32_t budget;      // most bytes the copies may hold together
  int32_t p1;          // percent of the available physical memory
  int32_t p2;          // percent of the available virtual memory
  int32_t p3;          // least budget, bytes
  int32_t p4;          // kept for the script, used by nothing
  int32_t p5;          // greatest budget, bytes
};
extern ImageCacheState ImageCache;

// Empties the cache, stores the parameters and computes the budget:
// min(max(p2% of available virtual, p1% of available physical, p3), p5),
// compared as unsigned 64-bit values; a budget beyond 2^31 - 1 is held at
// that. 1.
int DXGLinitCache(int32_t p1, int32_t p2, int32_t p3, int32_t p4, int32_t p5);
// Frees every copy; increments and parameters stay. 1.
int DXGLclearCache();
// The first entry holding a copy loaded from the path (compared without
// case), or -1.
int DXGLfindCache(const char* path);
// The entry's age becomes 0 and its increment the given one; every other
// used entry adds its own increment to its age unless the sum would be
// negative. 1.
int DXGLtouchCache(int entry, int32_t increment);
// Frees the entry's copy; 1 when it held one.
int DXGLdropCache(int entry);
// Copies the picture of a surface number, loaded from path, into the cache,
// evicting the oldest entries until it fits strictly within the budget. The
// entry index, or -1 (budget below 1, no surface, negative increment, or no
// room even in the emptied cache).
int DXGLaddCache(int number, int32_t increment, const char* path);
// The same for a surface that has no number.
int DXGLaddCacheSurf(SurfRec* surf, int32_t increment, const char* path);
// Copies an entry's picture and name into a surface number made with its
// size; 1, or 0 when the surface or the entry is empty.
int DXGLcopyFromCache(int number, int entry, int32_t increment);
int DXGLcopyFromCacheSurf(SurfRec* surf, int entry, int32_t increment);
