// MovieS: every movie operation in one command, its operands in one fixed
// order whatever the sub-code (operands the script left out read 0 and "").
#include "script/vm.h"
#include "sound/cmd_args.h"
#include "sound/cmd_snd.h"
#include "sound/movie.h"

namespace {

// Turns one script command into calls on the movie slots. All operands are read first, then a
// history replay or an unusable slot ends the command, and the sub-code picks the call. The
// operand after the name changes its role with the sub-code: an id for a load or a rectangle, a
// switch for loop and pause, a variable number for the three queries.
enum : uint32_t {
  MOV_LOAD_PLAY = 0,
  MOV_CLOSE = 1,
  MOV_SET_RECT = 2,
  MOV_SET_LOOP = 3,
  MOV_PAUSE = 4,
  MOV_LOAD_ADD = 16,
  MOV_PLAY = 32,
  MOV_GET_PLAYING = 128,
  MOV_GET_LOOP = 129,
  MOV_GET_PAUSED = 130,
};

void Write(int32_t var, int32_t value) {
  if (var >= 0 && var < VM_GLOBALS) GlobalVars[var] = value;
}

}  // namespace

void cmdMovieS(VMargs* a) {
  const auto sub = static_cast<uint32_t>(SndArgInt(a, 0));
  const int32_t slot = SndArgInt(a, 0);
  char name[MOVIE_PATH] = {};
  VMgetStr(a, name, sizeof name);
  int32_t op[7];  // operands 4 to 10
  for (int32_t& v : op) v = SndArgInt(a, 0);
  const int32_t id = op[0], x = op[1], y = op[2], w = op[3], h = op[4], flags = op[5], last = op[6];
  if (VMreplayGuard()) return;
  // Slot -1 addresses all slots, but only for close and pause. The reference s is then bound to
  // slot 0 merely to have a valid target; neither of these cases reads it.
  const bool every = slot == -1 && (sub == MOV_CLOSE || sub == MOV_PAUSE);
  if (!every && (slot < 0 || slot >= MOVIE_SLOTS)) return;
  const MovieSlot& s = every ? MovieSlots[0] : MovieSlots[slot];
  switch (sub) {
    case MOV_LOAD_PLAY: MovieLoad(slot, name, id, x, y, w, h, flags, last, 0, -1, -1); break;
    case MOV_CLOSE:
      MovieStop(slot);
      MovieClose(slot);
      break;
    case MOV_SET_RECT: MovieSetRect(slot, id, x, y, w, h, flags); break;
    case MOV_SET_LOOP: MovieSetLoop(slot, id != 0 ? 1 : 0); break;
    case MOV_PAUSE: MoviePause(slot, id); break;
    case MOV_LOAD_ADD:
      // Alpha 1 / operand 10; a divisor of 0 leaves the stream opaque.
      MovieLoadAdd(slot, name, id, x, y, w, h, flags, last, last != 0 ? 1.f / static_cast<float>(last) : 1.f);
      break;
    case MOV_PLAY: MoviePlay(slot, -1, -1); break;
    // The queries answer 0 for a slot with no open movie.
    case MOV_GET_PLAYING: Write(id, s.movie ? s.playing : 0); break;
    case MOV_GET_LOOP: Write(id, s.movie ? s.loop : 0); break;
    case MOV_GET_PAUSED: Write(id, s.movie ? s.paused : 0); break;
    default: break;
  }
}
