// The movie slots: open, add streams, place, play, pause, stop, close, the
// end of a movie at the frame's poll, and the renderer's lookup and lock.
#include "sound/movie.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>

#include "fs/fs.h"
#include "gfx/render.h"
#include "platform/movie.h"
#include "script/cobj.h"
#include "sound/snd.h"

// Keeps each movie's settings in a slot and drives the platform's player from them. MovieOpen
// fills a slot, MovieAddStream and MovieSetRect adjust it, and MoviePlay hands rectangle and
// volume to the player. MoviePoll then looks for the end and either rewinds the movie or stops and
// closes it. A slot whose movie is 0 counts as closed, and Open turns it, like a bad index, into
// null, on which the functions return 0. Starts, stops and closes refresh the no-draw flag.
MovieSlot MovieSlots[MOVIE_SLOTS];
int32_t MovieClosing = 0;

namespace {

// The slots' locks live beside the table: the table is copied whole into
// the state stack, a lock cannot be.
std::mutex gSlotLocks[MOVIE_SLOTS];

bool Valid(int slot) { return slot >= 0 && slot < MOVIE_SLOTS; }
MovieSlot* Open(int slot) { return Valid(slot) && MovieSlots[slot].movie ? &MovieSlots[slot] : nullptr; }

void CopyPath(char (&to)[MOVIE_PATH], const char* from) {
  std::strncpy(to, from ? from : "", MOVIE_PATH - 1);
  to[MOVIE_PATH - 1] = 0;
}

// The size the slot's rectangles are normalised against: its own w and h,
// or the movie's native size where those are 0 or below.
void NormalSize(const MovieSlot& s, float* w, float* h) {
  // The sizes stay 0 if the query fails; the minimum of 1 below keeps MovieAddStream from dividing
  // by zero.
  int nw = 0, nh = 0;
  PLATmovieSize(s.movie, &nw, &nh);
  *w = static_cast<float>(s.w > 0 ? s.w : std::max(nw, 1));
  *h = static_cast<float>(s.h > 0 ? s.h : std::max(nh, 1));
}

// 100 x percent - 10,000, the channels' law, from the class's master.
void ApplyVolume(const MovieSlot& s) {
  // The first stream's file name picks the class: one that starts with "ef" in either case follows
  // the effect master, any other the music master.
  const char* file = FSgetFileNameA(s.streamNames[0]);
  const bool effect = (file[0] == 'e' || file[0] == 'E') && (file[1] == 'f' || file[1] == 'F');
  const int32_t* master = SndMasterVolume[effect ? SND_EFFECT : SND_MUSIC];
  const int32_t left = 100 * std::clamp(master[0], 0, 100) - 10000;
  const int32_t right = 100 * std::clamp(master[1], 0, 100) - 10000;
  // The louder side sets the volume and the difference sets the balance: masters of 100 and 80
  // give 0 and -2000.
  PLATmovieSetVolume(s.movie, std::max(left, right), right - left);
}

void HideObject(int32_t n) {
  if (n < 0) return;
  if (CObj* o = CObjGet(n)) o->shown = 0;
}

}  // namespace

void MovieUpdateNoDraw() {
  bool any = false;
  // All slots are looked at, so one movie's end does not clear the flag while another is still
  // shown.
  for (const MovieSlot& s : MovieSlots) any = any || (s.movie && s.playing && s.outputShown);
  RENsetNoDraw(NODRAW_MOVIE, any ? 1 : 0);
}

int MovieOpen(int slot, const char* path, int32_t streamFlags) {
  if (!Valid(slot)) return 0;
  MovieClose(slot);
  MovieSlot& s = MovieSlots[slot];
  s.slotIndex = slot;
  const uint32_t movie = PLATmovieOpen(path ? path : "");
  if (!movie) {
    s = MovieSlot{};
    return 0;
  }
  s.movie = movie;
  s.streamCount = 1;
  CopyPath(s.streamPaths[0], path);
  s.x = s.y = 0;
  s.loop = s.playing = s.paused = 0;
  s.streamFlags[0] = streamFlags;
  s.shown = 1;
  const float whole[4] = {0.f, 0.f, 1.f, 1.f};
  std::memcpy(s.streamRects[0], whole, sizeof whole);
  s.streamAlpha[0] = 1.f;
  s.lockCreated = 1;
  return 1;
}

int MovieAddStream(int slot, const char* path, int32_t streamFlags, int32_t x, int32_t y, int32_t w, int32_t h,
                   float alpha) {
  MovieSlot* s = Open(slot);
  // A fifth stream is refused before anything is written.
  if (!s || s->streamCount < 1 || s->streamCount >= MOVIE_STREAMS) return 0;
  const int n = s->streamCount;
  float W, H;
  NormalSize(*s, &W, &H);
  // The rectangle is stored as fractions of the whole: x 160 and w 320 on a width of 640 give 0.25
  // to 0.75.
  const float rect[4] = {static_cast<float>(x) / W, static_cast<float>(y) / H, static_cast<float>(x + w) / W,
                         static_cast<float>(y + h) / H};
  if (!PLATmovieAddStream(s->movie, path ? path : "", rect, alpha)) return 0;
  CopyPath(s->streamPaths[n], path);
  s->streamFlags[n] = streamFlags;
  std::memcpy(s->streamRects[n], rect, sizeof rect);
  s->streamAlpha[n] = std::isfinite(alpha) ? std::clamp(alpha, 0.f, 1.f) : 1.f;
  ++s->streamCount;
  return 1;
}

// Only records the values; the player gets them at the next MoviePlay. MovieAddStream divides by w
// and h, so a rectangle meant for added streams has to be set before them.
int MovieSetRect(int slot, int32_t id, int32_t x, int32_t y, int32_t w, int32_t h, int32_t shown) {
  MovieSlot* s = Open(slot);
  if (!s) return 0;
  s->id = id;
  s->x = x;
  s->y = y;
  s->w = w;
  s->h = h;
  s->shown = shown;
  return 1;
}

int MovieSetLoop(int slot, int32_t loop) {
  MovieSlot* s = Open(slot);
  if (!s) return 0;
  s->loop = loop;
  return 1;
}

int MoviePlay(int slot, int32_t hideObjA, int32_t hideObjB) {
  MovieSlot* s = Open(slot);
  if (!s) return 0;
  int nw = 0, nh = 0;
  if (!PLATmovieSize(s->movie, &nw, &nh)) return 0;
  // A negative size takes the movie's native one, while 0 is kept and hides the output.
  const int w = s->w >= 0 ? s->w : nw, h = s->h >= 0 ? s->h : nh;
  ApplyVolume(*s);
  s->outputShown = s->shown && w > 0 && h > 0 ? 1 : 0;
  PLATmovieSetOutput(s->movie, s->x, s->y, w, h, s->outputShown);
  s->playing = 1;
  s->hideObjA = hideObjA;
  s->hideObjB = hideObjB;
  s->paused = 0;  // a play also resumes a paused movie
  PLATmovieRun(s->movie);
  MovieUpdateNoDraw();
  return 1;
}

int MovieStop(int slot) {
  if (slot == -1) {
    int any = 0;
    for (int i = 0; i < MOVIE_SLOTS; ++i) any |= MovieStop(i);
    return any;
  }
  MovieSlot* s = Open(slot);
  if (!s) return 0;
  HideObject(s->hideObjA);
  HideObject(s->hideObjB);
  PLATmovieStop(s->movie);
  // A stopped movie no longer covers the picture.
  PLATmovieSetOutput(s->movie, s->x, s->y, 0, 0, 0);
  s->outputShown = 0;
  s->playing = 0;
  MovieUpdateNoDraw();
  return 1;
}

int MoviePause(int slot, int pause) {
  if (slot == -1) {
    for (int i = 0; i < MOVIE_SLOTS; ++i) MoviePause(i, pause);
    return 1;
  }
  MovieSlot* s = Open(slot);
  if (!s) return 0;
  // Only a playing movie changes state, and a repeated pause or resume does nothing; an open slot
  // still returns 1.
  if (pause && s->playing && !s->paused) {
    PLATmoviePause(s->movie);
    s->paused = 1;
  } else if (!pause && s->playing && s->paused) {
    PLATmovieRun(s->movie);
    s->paused = 0;
  }
  return 1;
}

int MovieClose(int slot) {
  if (slot == -1) {
    int any = 0;
    for (int i = 0; i < MOVIE_SLOTS; ++i) any |= MovieClose(i);
    return any;
  }
  MovieSlot* s = Open(slot);
  if (!s) return 0;
  MovieClosing = 1;
  // Clears playing first, so MovieFind no longer offers the slot, and then the lock below waits
  // out a holder that already has it. The calling thread must not hold this slot's lock itself, or
  // the wait never ends.
  MovieStop(slot);
  {
    // Wait for a blit from the movie's surface that holds the lock.
    std::lock_guard<std::mutex> hold(gSlotLocks[slot]);
    s->lockCreated = 0;
  }
  PLATmovieClose(s->movie);
  // Temporary copies are removed after the player has closed them and before the slot is reset,
  // since the reset wipes their paths.
  for (int n = 0; n < MOVIE_STREAMS; ++n)
    if ((s->streamFlags[n] & MOVIE_STREAM_TEMP_COPY) && s->streamPaths[n][0]) MovieTempRemove(s->streamPaths[n]);
  *s = MovieSlot{};
  MovieUpdateNoDraw();
  MovieClosing = 0;
  return 1;
}

int MoviePoll() {
  int running = 0;
  for (int i = 0; i < MOVIE_SLOTS; ++i) {
    MovieSlot* s = Open(i);
    if (!s || !s->playing || s->paused) continue;
    if (PLATmoviePollComplete(s->movie)) {
      if (s->loop) {
        PLATmovieSetPos(s->movie, 0);
        PLATmovieRun(s->movie);
      } else {
        MovieStop(i);
        MovieClose(i);
        continue;
      }
    }
    // Reached by a looped movie too, after its rewind; paused movies and those closed just above
    // do not count as running.
    running = 1;
  }
  return running;
}

int MovieFind(int32_t surface) {
  for (int i = 0; i < MOVIE_SLOTS; ++i) {
    const MovieSlot& s = MovieSlots[i];
    // A paused movie still matches, as playing stays 1; with equal ids the lowest slot wins.
    if (s.movie && s.playing && s.id == surface) return i;
  }
  return -1;
}

void MovieLockSlot(int slot) {
  if (Valid(slot)) gSlotLocks[slot].lock();
}

void MovieUnlockSlot(int slot) {
  if (Valid(slot)) gSlotLocks[slot].unlock();
}

int MovieAnyPlaying() {
  for (const MovieSlot& s : MovieSlots)
    if (s.movie && s.playing) return 1;
  return 0;
}
