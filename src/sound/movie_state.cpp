// The player's life: start, release, and the stack of saved slot tables
// that pauses the playing movies around a display switch and rebuilds them.
#include <cstring>

#include "platform/movie.h"
#include "sound/movie.h"

MovieSlot MovieStateStack[MOVIE_STACK_LEVELS][MOVIE_SLOTS];
int32_t MovieStackDepth = 0;

void MovieInit() {
  MovieRelease();
}

void MovieRelease() {
  MovieClose(-1);
  for (MovieSlot& s : MovieSlots) s = MovieSlot{};
  for (auto& level : MovieStateStack)
    for (MovieSlot& s : level) s = MovieSlot{};
  MovieStackDepth = 0;
  MovieTempClear();
}

int MoviePushState() {
  if (MovieStackDepth >= MOVIE_STACK_LEVELS) return 1;
  for (int i = 0; i < MOVIE_SLOTS; ++i) {
    MovieSlot& s = MovieSlots[i];
    if (!s.movie || !s.playing) continue;
    // A slot saved by an outer push keeps the position it had then.
    if (!s.pushed) PLATmovieGetPos(s.movie, &s.savedPosition);
    s.wasPaused = s.paused;
    MoviePause(i, 1);
    s.pushed = 1;
  }
  for (int i = 0; i < MOVIE_SLOTS; ++i) MovieStateStack[MovieStackDepth][i] = MovieSlots[i];
  ++MovieStackDepth;
  return 1;
}

int MoviePopState() {
  if (MovieStackDepth <= 0) return 1;
  --MovieStackDepth;
  MovieSlot* level = MovieStateStack[MovieStackDepth];
  for (int i = 0; i < MOVIE_SLOTS; ++i) {
    const MovieSlot saved = level[i];
    if (!saved.movie || !saved.playing || !saved.pushed) continue;
    // The live slot's paths go first, so that closing it deletes no copy.
    MovieSlot& live = MovieSlots[i];
    std::memset(live.streamPaths, 0, sizeof live.streamPaths);
    MovieClose(i);
    if (!MovieOpen(i, saved.streamPaths[0], saved.streamFlags[0])) continue;
    MovieSlot& s = MovieSlots[i];
    std::memcpy(s.streamNames, saved.streamNames, sizeof s.streamNames);
    MovieSetRect(i, saved.id, saved.x, saved.y, saved.w, saved.h, saved.shown);
    MovieSetLoop(i, saved.loop);
    float W = static_cast<float>(saved.w), H = static_cast<float>(saved.h);
    if (saved.w <= 0 || saved.h <= 0) {
      int nw = 0, nh = 0;
      PLATmovieSize(s.movie, &nw, &nh);
      if (saved.w <= 0) W = static_cast<float>(nw);
      if (saved.h <= 0) H = static_cast<float>(nh);
    }
    for (int n = 1; n < saved.streamCount; ++n) {
      const float* r = saved.streamRects[n];
      const auto px = [](float v, float size) { return static_cast<int32_t>(v * size + (v * size < 0 ? -0.5f : 0.5f)); };
      const int32_t x = px(r[0], W), y = px(r[1], H);
      MovieAddStream(i, saved.streamPaths[n], saved.streamFlags[n], x, y, px(r[2], W) - x, px(r[3], H) - y,
                     saved.streamAlpha[n]);
    }
    MoviePlay(i, saved.hideObjA, saved.hideObjB);
    PLATmovieSetPos(s.movie, saved.savedPosition);
    if (saved.wasPaused) MoviePause(i, 1);
    s.pushed = 0;
  }
  for (int i = 0; i < MOVIE_SLOTS; ++i) level[i] = MovieSlot{};
  return 1;
}
