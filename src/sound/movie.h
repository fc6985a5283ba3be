// The movie player: eight slots, each a movie of up to four streams played
// by the platform layer over the picture, with the engine's drawing and
// presentation suspended while a shown movie plays; a stack of saved slot
// tables around display switches; temporary copies of movies taken out of
// archives. Main thread only (the platform's player threads call none of
// this). Results are 1 for success and 0 for failure unless stated.
#pragma once
#include <cstdint>
#include <cstddef>
#include <string>

#include "sound/sound.h"

constexpr int MOVIE_SLOTS = 8;
constexpr int MOVIE_STREAMS = 4;
constexpr int MOVIE_STACK_LEVELS = 4;
constexpr int MOVIE_TEMP_FILES = 256;
constexpr int MOVIE_PATH = 260;
// Bits of a load's flags above the low 16 (the shown flag): 0x10000 would
// keep an archived movie in memory beside the file the player opens, which
// no open uses; 0x20000 copies it out to a temporary file that plays.
constexpr int32_t MOVIE_COPY_OUT = 0x20000;
// Stream flags (the load's flags >> 16).
constexpr int32_t MOVIE_STREAM_TEMP_COPY = 2;  // the path is a temporary copy, deleted at close

struct MovieSlot {
  int32_t slotIndex = 0;
  char streamNames[MOVIE_STREAMS][MOVIE_PATH] = {};  // the names the resource lookup found
  char streamPaths[MOVIE_STREAMS][MOVIE_PATH] = {};  // the native files the player opens
  // Bit 1 only: a movie is played from a file (a loose one where it lies, an
  // archived one from its copy), so no stream keeps an image in memory.
  int32_t streamFlags[MOVIE_STREAMS] = {};
  int32_t shown = 0;  // 1: the movie shows over the picture (and suspends presentation)
  int32_t id = 0;     // the surface number that identifies the movie to the renderer
  int32_t x = 0, y = 0, w = 0, h = 0;  // picture pixels; w or h below 0: the movie's own
  int32_t loop = 0;
  int32_t playing = 0, paused = 0;
  int32_t hideObjA = 0, hideObjB = 0;  // cell objects hidden at the stop; -1 none
  int32_t pushed = 0, wasPaused = 0;
  uint32_t movie = 0;  // the platform movie; 0 while the slot is closed
  int32_t streamCount = 0;
  float streamRects[MOVIE_STREAMS][4] = {};  // left, top, right, bottom, normalised
  float streamAlpha[MOVIE_STREAMS] = {};
  int64_t savedPosition = 0;  // 100 ns units
  int32_t lockCreated = 0;
  int32_t outputShown = 0;  // the layer is visible (set by MoviePlay)
};

extern MovieSlot MovieSlots[MOVIE_SLOTS];
extern MovieSlot MovieStateStack[MOVIE_STACK_LEVELS][MOVIE_SLOTS];
extern int32_t MovieStackDepth;

int MovieLoad(int slot, const char* name, int32_t id, int32_t x, int32_t y, int32_t w, int32_t h, int32_t flags,
              int32_t loop, int32_t unused, int32_t hideObjA, int32_t hideObjB);
int MovieLoadAdd(int slot, const char* name, int32_t id, int32_t x, int32_t y, int32_t w, int32_t h,
                 int32_t flags, int32_t loop, float alpha);
int MovieOpen(int slot, const char* path, int32_t streamFlags);
int MovieAddStream(int slot, const char* path, int32_t streamFlags, int32_t x, int32_t y, int32_t w, int32_t h,
                   float alpha);
int MovieSetRect(int slot, int32_t id, int32_t x, int32_t y, int32_t w, int32_t h, int32_t shown);
int MovieSetLoop(int slot, int32_t loop);
int MoviePlay(int slot, int32_t hideObjA, int32_t hideObjB);
// Slot or -1 for every slot.
int MovieStop(int slot);
int MoviePause(int slot, int pause);

// Temporary copies: the list owns each path and deletes the file when the
// path is removed or the list cleared.
int MovieTempAdd(const std::string& path);
int MovieTempRemove(const std::string& path);
void MovieTempClear();
int MovieTempCount();
// Writes an image to a new temporary file "VLM<n in hex><ext>" in the
// temporary folder (n from 1 up to 65,535) and lists it; "" on failure. An
// extension of anything but up to eight letters and digits is left off.
std::string MovieTempCopy(const void* data, size_t size, const char* ext);

// Sets or clears the movie's suspension of drawing: held while any slot's
// shown movie plays.
void MovieUpdateNoDraw();
