// Picture loading: BMP and PNG files of the resource kind "Graph" into
// numbered surfaces, at once or queued for the loader thread (loader.h),
// composites of a picture over a surface, and the record of every load in
// the registered-surface list.
//
// Every load runs on the main thread between a pause and a resume of the
// loader (the pause nests); the loader thread only reads and decodes into
// surfaces of its own, which the main thread then puts into their numbers.
#pragma once
#include <cstdint>

struct SurfRec;

constexpr uint32_t LOAD_QUEUED = 0x10000;  // load flag: queue for the loader thread
constexpr int LOAD_PATH_MAX = 260;
constexpr int LOAD_READ_TRIES = 4;
constexpr int32_t LOAD_PRIORITY_DEFAULT = 256;
constexpr int32_t LOAD_PRIORITY_NO_CACHE = -1;
constexpr uint32_t LOAD_FLAGS_TEMP = 0x800;  // the pictures of a composite
extern const char* const LOAD_ERROR_FORMAT;  // "DXGLloadSurf:Surface Load Error:[%s]\n"

// Loads a picture into a surface number: from the image cache when it holds
// the resolved path, else queued (flag LOAD_QUEUED) or read and decoded at
// once. 1 when loaded or queued; 0 when the name is not found, the file
// cannot be read, it is not a picture this engine reads, or it fails to
// decode (the surface is then made, all pixels 0). A load that is not left
// waiting drops any queued request of the number still waiting.
int DXGLloadSurf(int number, const char* name, uint32_t flags, int32_t priority);
// Composites a picture with its alpha over the surface at (x, y); a number
// without a surface (or registered without a layer) loads as DXGLloadSurf.
// The key is passed by the callers and not read.
int DXGLloadSurfOver(int number, int32_t x, int32_t y, const char* name, uint32_t flags, uint32_t key,
                     int32_t priority);
// Composites a colour picture over the colour surface with the alpha of a
// grey mask picture, kept in the grey mask surface. The mask picture must
// be at least as large as the colour picture, the mask surface at least as
// large as the colour surface.
int DXGLloadSurfOver2(int colourNo, int maskNo, int32_t x, int32_t y, const char* colourName, const char* maskName,
                      uint32_t flags, int32_t priority);
// Stores the first 31 characters of the name as the surface's name; 0 when
// the number holds no surface.
int DXGLsetSurfName(int number, const char* name);

// The pieces the loader thread shares.

enum ImgStatus {
  IMG_LOADED = 0,
  IMG_UNREADABLE,      // not found or not read after every try
  IMG_BAD_PICTURE,     // neither a PNG nor a BMP this reader takes
  IMG_NO_SURFACE,      // the surface could not be made
  IMG_DECODE_FAILED,   // the surface is made, all pixels 0
};
// The flags as surface creation reads them: a device surface drops both
// storage bits; else a bitmap surface unless a heap one is asked for.
uint32_t IMGnormaliseFlags(uint32_t flags);
// Resolves and reads the picture (up to four tries) and decodes it into a
// new surface that has no number; path receives the resolved path
// (LOAD_PATH_MAX bytes). With showBox a failed read asks the player
// (Retry/Cancel) before the next try; message boxes belong to the main
// thread, so the loader thread reads without. Touches no table, so any
// thread may call it.
ImgStatus IMGread(const char* name, uint32_t flags, char* path, SurfRec** out, int showBox);
// Main thread: puts a surface from IMGread into its number (the old surface
// is released) and records the load; a loaded picture is also named and
// cached with the priority.
void IMGinstall(int number, SurfRec* surf, ImgStatus status, const char* path, uint32_t flags, int32_t priority);

// The file key of a resolved path in the file registry: the key of the
// first record named exactly as the path without its extension (with or
// without an extension of its own), 0 when there is none.
uint32_t IMGfileKey(const char* path);
// The registry lookup behind IMGfileKey, registered by the wiring (null:
// every key is 0).
void IMGsetFileKeyHook(uint32_t (*fn)(const char* path));
// 1 when a registry record's name names the file at path: the same letters
// as the path without its extension (no case), followed by nothing or by an
// extension.
int IMGnameMatches(const char* recordName, const char* path);
