// StandDraw: one logic step of every stand slot in use. Each step's kind
// acts on the slot's target; instantaneous steps of a chain all run in the
// same call, and the slot frees itself when its chain runs out.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "adv/filereg.h"
#include "adv/gblsave.h"
#include "gfx/blit/colour.h"
#include "gfx/blit/snap.h"
#include "gfx/imgload.h"
#include "gfx/render.h"
#include "gfx/surface.h"
#include "input/input.h"
#include "input/modeword.h"
#include "script/cobj.h"
#include "script/random.h"
#include "shell/frame.h"
#include "shell/loop.h"
#include "sim/dbtable.h"
#include "sim/sim.h"
#include "sim/stand_target.h"

namespace {

// Runs the chains of pattern steps. DrawSlot copies the current step's pattern and duration into
// the slot's companion, hands both to RunKind through a Run, writes counter and flags back and
// goes on to the next step while STAND_DONE is set. The moving kinds take their start from the
// target once, count in SkipChecks and write the result through Place; the others act at counter 0
// and end at once. Motion data stays in the slot words from step to step, so a Camera step has to
// come before the MoveToTarget step that uses it.
constexpr int kFadeObject = 1493;
// Sixteen numbers to a record: four groups of anchor x, y and centre x, y, the 64 bytes that
// Picture asks for.
constexpr const char* kPosFormat = "%d%d%d%d%d%d%d%d%d%d%d%d%d%d%d%d";

// The slot being run, with its companion's live values.
struct Run {
  int index;
  StandSlot& s;
  StandSlotState& st;
  const int32_t* pw;  // pattern words
  uint32_t pf;        // pattern flags
  int32_t& T;
  int32_t& c;
  uint32_t& flags;
  int32_t c0 = 0;     // the counter before this step counted
  bool firstCall;     // whether later slots of this call are still to run
};

bool Has(uint32_t f, uint32_t bit) { return (f & bit) != 0; }

void SetStartF(StandSlot& s, int k, float v) { std::memcpy(&s.w[SS_START + k], &v, 4); }
float StartF(const StandSlot& s, int k) {
  float v;
  std::memcpy(&v, &s.w[SS_START + k], 4);
  return v;
}

// Script values can reach any 32-bit number: products are taken in 128 bits
// and results kept to 32.
using Wide = __int128;

int32_t Narrow(Wide v) {
  return v > INT32_MAX ? INT32_MAX : v < INT32_MIN ? INT32_MIN : static_cast<int32_t>(v);
}

// ((T - c) a + bias + c b) / T, for T not 0.
int32_t Lerp(int64_t T, int64_t c, int64_t a, int64_t b, int64_t bias) {
  // The products are taken in 128 bits. With T = 10, c = 3, a = 0, b = 105 and bias 5 the result
  // is 320 / 10 = 32; with no bias it is cut to 31.
  return Narrow((Wide{T - c} * a + bias + Wide{c} * b) / T);
}

// The skip checks of the moving kinds; for the others only the one-shot bits go.
void SkipChecks(Run& r, int32_t kind) {
  if (kind != 0x1010 && kind != 0x1020 && kind != 0x2011) {
    r.flags &= ~(STAND_NEW_START | STAND_JUMP | STAND_RESTART);
    return;
  }
  if ((Has(r.pf, PAT_SKIP_ACTION) && ActionState.pressed) || (Has(r.pf, PAT_SKIP_SKIPPING) && Has(EngineModeWord, MODE_SKIP)) ||
      (Has(r.pf, PAT_SKIP_GBL25) && GblValGet(25) < 1))
    r.flags |= STAND_DONE;
  if (r.flags & (STAND_JUMP | STAND_JUMP_ALL)) {
    // One less than T because the count below adds 1: with T = 30 the counter goes 29, 30, and a
    // step that does not loop ends in this call. STAND_JUMP_ALL stays set and does the same to
    // later moving steps.
    r.c = Narrow(Wide{r.T} - 1);
    r.flags &= ~STAND_JUMP;
  }
  if (r.flags & STAND_RESTART) {
    r.c = 0;
    r.flags &= ~STAND_RESTART;
  }
  // Taken after a jump or restart and before the count, so a restarted CrossFade sees 0 again and
  // copies the screen anew.
  r.c0 = r.c;
  if (kind != 0x1020 && r.c == 0) r.flags |= STAND_RUNNING;
  if (!Has(r.flags, STAND_DONE))
    r.c = Narrow(Wide{r.c} + 1);
  else if (Has(r.pf, PAT_SKIP_TO_END))
    r.c = r.T;
}

// Motion start about (cx, cy) with focal length f: position scaled back to
// the focal plane, depth, order key and the scales seen there.
void TakeStart(Run& r, int32_t f, int64_t cx, int64_t cy) {
  const AutoDBBind& t = r.st.target;
  const int64_t z = StandGet(t, TW_Z);
  // Undoes the projection in Place: x = 500, cx = 400, z = 200 and f = 100 give a start of 100 *
  // 200 / 100 = 200, and Place turns that into 200 * 100 / 200 + 400 = 500 again.
  r.s.w[SS_START + 0] = f ? Narrow(Wide{StandGet(t, TW_X) - cx} * z / f) : 0;
  r.s.w[SS_START + 1] = f ? Narrow(Wide{StandGet(t, TW_Y) - cy} * z / f) : 0;
  r.s.w[SS_START + 2] = static_cast<int32_t>(z);
  r.s.w[SS_START + 3] = StandGet(t, TW_ORDER);
  SetStartF(r.s, 4, f ? static_cast<float>(StandGetF(t, TW_SCALE_X) * static_cast<double>(z) / f) : 0.0f);
  SetStartF(r.s, 5, f ? static_cast<float>(StandGetF(t, TW_SCALE_Y) * static_cast<double>(z) / f) : 0.0f);
  r.flags &= ~STAND_NEW_START;
}

// Places the target at (X, Y, Z, O) seen with focal length f about (cx, cy).
void Place(Run& r, int32_t f, const int32_t cur[4], int64_t cx, int64_t cy) {
  const AutoDBBind& t = r.st.target;
  // A depth below 1 or a zero focal length cannot be projected: the scales become 0 and position,
  // depth and order stay as they were.
  if (cur[2] < 1 || f == 0) {
    StandSetF(t, TW_SCALE_X, 0.0f);
    StandSetF(t, TW_SCALE_Y, 0.0f);
  } else {
    StandSet(t, TW_X, Narrow(int64_t{cur[0]} * f / cur[2] + cx));
    StandSet(t, TW_Y, Narrow(int64_t{cur[1]} * f / cur[2] + cy));
    StandSet(t, TW_Z, cur[2]);
    StandSet(t, TW_ORDER, cur[3]);
    StandSetF(t, TW_SCALE_X, static_cast<float>(f * static_cast<double>(StartF(r.s, 4)) / cur[2]));
    StandSetF(t, TW_SCALE_Y, static_cast<float>(f * static_cast<double>(StartF(r.s, 5)) / cur[2]));
  }
  StandSet(t, TW_CHANGED, 1);
}

// Acts at counter 0 only. Loads picture P into the target's source surface, then sets the source
// rectangle, anchor and centre; when P is below 1000 or the load fails, the target is hidden
// instead.
void Picture(Run& r) {
  const AutoDBBind& t = r.st.target;
  if (r.c != 0) return;
  const int32_t P = r.pw[4];
  const int32_t surf = StandGet(t, TW_SOURCE);
  char name[16];
  std::snprintf(name, sizeof name, "ch%05d", P);
  if (P / 1000 < 1 || !DXGLloadSurf(surf, name, 1, r.pw[5])) {
    StandSet(t, TW_SHOWN, 0);
  } else {
    const SurfRec* sr = DXGLsurf(DXGLresolveSurf(surf));
    const int32_t w = sr ? sr->width : 0, h = sr ? sr->height : 0;
    const int32_t rect[4] = {0, 0, w, h};
    for (int k = 0; k < 4; ++k) StandSet(t, TW_SRC_RECT + k, rect[k]);
    const int32_t slot = r.pw[2];
    // Record P / 1000; a table of more dimensions gives the record at index
    // 0 of the others (the vector covers every dimension a table may have).
    int32_t at[DB_MAX_DIMS] = {P / 1000};
    uint8_t* rec = DBelementAt(slot, at);
    if (!rec && slot >= 0 && slot < 39) {
      int32_t sizes[1] = {0};
      if (DBloadText(slot, "ch_pos", 0, kPosFormat, 1, sizes)) rec = DBelementAt(slot, at);
    }
    DBHead head{};
    if (rec && (!DBhead(slot, &head) || head.recordBytes < 64)) rec = nullptr;
    int32_t g[4] = {w / 2, h / 2, ScreenWidth / 2, ScreenHeight / 2};
    if (rec) {
      // For P = 2051 the record is 2, and the last two digits, 51, choose groups 2 and 3; a depth
      // below the table number takes group 3, 48 bytes in.
      const int group = (StandGet(t, TW_Z) < slot ? 1 : 0) + (P % 100 >= 50 ? 2 : 0);
      std::memcpy(g, rec + 16 * group, 16);
    }
    StandSet(t, TW_ANCHOR_X, g[0]);
    StandSet(t, TW_ANCHOR_Y, g[1]);
    StandSet(t, TW_CENTRE_X, g[2]);
    StandSet(t, TW_CENTRE_Y, g[3]);
    StandSet(t, TW_SHOWN, 1);
  }
  StandSet(t, TW_CHANGED, 1);
  r.flags |= STAND_RUNNING | STAND_DONE;
}

void PictureOver(Run& r) {
  const AutoDBBind& t = r.st.target;
  if (r.c == 0 && r.pw[2] / 1000 > 0) {
    int32_t x = 0, y = 0;
    for (const IFileRec& f : IFileTable) {
      if (f.key && f.attr[0] == 5 && f.attr[2] == r.pw[2]) {
        x = f.attr[6];
        y = f.attr[7];
        break;
      }
    }
    char name[16];
    std::snprintf(name, sizeof name, "ch%05d", r.pw[2]);
    DXGLloadSurfOver(StandGet(t, TW_SOURCE), x, y, name, 1, SURF_NO_KEY, r.pw[3]);
    StandSet(t, TW_CHANGED, 1);
  }
  r.flags |= STAND_RUNNING | STAND_DONE;
}

// Turns four 0xRRGGBB words into runs of red, green and blue: 0x102030 in the first gives curve[0]
// = 16, curve[4] = 32 and curve[8] = 48. The surface is filtered in place, so a second run would
// filter the result again.
void Tint(Run& r) {
  if (r.c == 0) {
    int32_t curve[FILT_CURVE_VALUES];
    for (int k = 0; k < 4; ++k) {
      const uint32_t rgb = static_cast<uint32_t>(r.pw[4 + k]);
      curve[k] = static_cast<int32_t>((rgb >> 16) & 0xFF);
      curve[4 + k] = static_cast<int32_t>((rgb >> 8) & 0xFF);
      curve[8 + k] = static_cast<int32_t>(rgb & 0xFF);
    }
    const int32_t surf = StandGet(r.st.target, TW_SOURCE);
    FILTcolor(surf, surf, r.pw[2], r.pw[3], curve);
    StandSet(r.st.target, TW_CHANGED, 1);
  }
  r.flags |= STAND_RUNNING | STAND_DONE;
}

void Perspective(Run& r) {
  const int32_t f = r.pw[2];
  if (Has(r.flags, STAND_NEW_START)) TakeStart(r, f, ScreenWidth / 2, ScreenHeight / 2);
  SkipChecks(r, 0x1010);
  int32_t cur[4];
  for (int k = 0; k < 4; ++k)
    cur[k] = r.T == 0 ? r.pw[4 + k]
                      : Lerp(r.T, r.c, r.s.w[SS_START + k], r.pw[4 + k], 0);
  Place(r, f, cur, ScreenWidth / 2, ScreenHeight / 2);
  // These are the words a Camera step fills, so a MoveToTarget after this kind needs a new Camera
  // step first.
  std::memcpy(&r.s.w[SS_MOTION], cur, sizeof cur);
}

void MoveToTarget(Run& r) {
  const AutoDBBind& t = r.st.target;
  const int32_t f = r.s.w[SS_MOTION];
  const int64_t cx = StandGet(t, TW_CENTRE_X), cy = StandGet(t, TW_CENTRE_Y);
  if (Has(r.flags, STAND_NEW_START)) TakeStart(r, f, cx, cy);
  SkipChecks(r, 0x2011);
  const int32_t* start = &r.s.w[SS_START];
  const int32_t* goal = &r.s.w[SS_MOTION + 1];
  int32_t cur[4];
  const int64_t T = r.T, c = r.c;
  if (T == 0) {
    std::memcpy(cur, goal, sizeof cur);
  } else if (r.pw[2] == 1 || r.pw[2] == 0x10) {
    // e is the goal's weight out of 0x10000: a cosine of 0x10000 gives 1 >> 1 = 0 and one of
    // -0x10000 gives 0x20001 >> 1 = 0x10000, so both ends are met exactly.
    const int64_t e = (0x10001 - int64_t{FixCos(Narrow(c * 32768 / T))}) >> 1;
    for (int k = 0; k < 4; ++k) cur[k] = Narrow((goal[k] * e + 0x8000 + start[k] * (0x10000 - e)) >> 16);
    if (r.pw[2] == 0x10) {
      const double pi = std::acos(-1.0);
      const double mx = (start[0] + double(goal[0])) / 2, my = (start[1] + double(goal[1])) / 2;
      const double rr = std::hypot(double(goal[0]) - start[0], double(goal[1]) - start[1]) / 2;
      const double a = double(c) * pi / double(T);
      double X, Y;
      if (rr > 0) {
        const double dx = start[0] - mx, dy = start[1] - my;
        // Word 3 / word 4 is an integer quotient; a zero word 4 drops the term.
        const int64_t q = r.pw[4] ? int64_t{r.pw[3]} / r.pw[4] : 0;
        // Sideways swing, largest halfway. From (0, 0) to (200, 0) with q = 0 and word 5 = 50, rr
        // is 100 and k is 0.5 at the middle, which puts the target at (100, -50).
        const double k = (double(q) + r.pw[5] / rr) * std::sin(a);
        X = mx + dx * std::cos(a) - k * dy;
        Y = my + dy * std::cos(a) + k * dx;
      } else {
        // Start and goal coincide and give no direction, so word 6 does, with 65536 to a full
        // turn; the target swings out by word 5 and back.
        const double s = r.pw[5] * std::sin(a), phi = r.pw[6] * 2 * pi / 65536;
        X = mx - s * std::sin(phi);
        Y = my + s * std::cos(phi);
      }
      cur[0] = Narrow(static_cast<int64_t>(std::trunc(std::fmin(std::fmax(X + 0.5, -4e18), 4e18))));
      cur[1] = Narrow(static_cast<int64_t>(std::trunc(std::fmin(std::fmax(Y + 0.5, -4e18), 4e18))));
    }
  } else {
    for (int k = 0; k < 4; ++k) cur[k] = Lerp(T, c, start[k], goal[k], T / 2);
  }
  Place(r, f, cur, cx, cy);
}

bool LaterFade(int from) {
  for (int j = from + 1; j < STAND_SLOTS; ++j) {
    const StandSlot& s = StandSlots[j];
    if (!Has(static_cast<uint32_t>(s.w[SS_FLAGS]), STAND_IN_USE)) continue;
    for (int k = 0; k < STAND_STEPS && s.w[SS_PATTERN + k] >= 0; ++k)
      if (AutoDBpattern(s.w[SS_PATTERN + k]).w[0] == 0x1020) return true;
  }
  return false;
}

void CrossFade(Run& r) {
  SkipChecks(r, 0x1020);
  // In a full sweep a slot leaves the copy to a later slot with a fade in its chain, as they all
  // share one object and one surface. A call for a single slot has no later one to wait for.
  if (r.c0 == 0 && !(r.firstCall && LaterFade(r.index))) {
    const int32_t W = ScreenWidth, H = ScreenHeight;
    if (DXGLcreateSurfNo(SURF_STAND_COPY, W, H, SURF_DIB)) {
      const SurfRect all{0, 0, W, H};
      const int32_t from = CaptureSurface < 0 ? SURF_BACK : CaptureSurface;
      DXGLblit(from, &all, SURF_STAND_COPY, &all, SURF_NO_KEY);
    }
    if (CObj* o = CObjAlloc(kFadeObject)) {
      o->source = SURF_STAND_COPY;
      o->x = o->y = o->z = 0;
      o->order = 990;
      o->ratio = 1.0f;
      o->srcX = o->srcY = 0;
      o->srcW = W;
      o->srcH = H;
      o->anchorX = o->anchorY = 0;
      o->alpha = 256;
      o->alphaMode = 1;
      o->scaleX = o->scaleY = 1.0f;
      o->tone = 255;
      o->toneColour = 0;
      o->colourKey = SURF_NO_KEY;
      o->shown = 1;
      o->changed = 1;
    }
    overlaysOff = 1;
    FullRedraw = 1;
    r.flags |= STAND_RUNNING;
  }
  if (CObj* o = CObjGet(kFadeObject)) {
    // With T = 10 the first call gives 9 * 255 / 10 = 229 and the last gives 0, so the old screen
    // fades away over the new one.
    o->alpha = r.T < 1 ? 0 : Narrow(Wide{int64_t{r.T} - r.c} * 255 / r.T);
    o->changed = 1;
  }
  // The copy is taken down only by the slot that holds STAND_RUNNING, and a looping step keeps it
  // up.
  if (!Has(r.pf, PAT_LOOP) && r.c >= r.T && Has(r.flags, STAND_RUNNING)) {
    CObjFree(kFadeObject);
    DXGLreleaseSurfNo(SURF_STAND_COPY);
    overlaysOff = 0;
    FullRedraw = 1;
    r.flags &= ~STAND_RUNNING;
  }
}

void Camera(Run& r) {
  // Focal length, then goal x, y, z and order. They outlast this step because DrawSlot changes
  // only step, counter and flags.
  if (r.c == 0) std::memcpy(&r.s.w[SS_MOTION], &r.pw[2], 5 * sizeof(int32_t));
  r.flags |= STAND_RUNNING | STAND_DONE;
}

void RunKind(Run& r) {
  const int32_t kind = r.pw[0];
  switch (kind) {
    case 0x2000: SkipChecks(r, kind); Picture(r); break;
    case 0x2001: SkipChecks(r, kind); PictureOver(r); break;
    case 0x100F: SkipChecks(r, kind); Tint(r); break;
    case 0x1010: Perspective(r); break;
    case 0x1020: CrossFade(r); break;
    case 0x2010: SkipChecks(r, kind); Camera(r); break;
    case 0x2011: MoveToTarget(r); break;
    default:
      SkipChecks(r, kind);
      if (r.c == 0) r.flags |= STAND_RUNNING | STAND_DONE;
      if (Has(r.pf, PAT_SKIP_TO_END) && Has(r.flags, STAND_DONE)) r.c = r.T;
      r.flags |= STAND_DONE;
      break;
  }
}

void DrawSlot(int i, bool firstCall) {
  StandSlot& s = StandSlots[i];
  StandSlotState& st = StandStates[i];
  for (;;) {
    uint32_t flags = static_cast<uint32_t>(s.w[SS_FLAGS]);
    if (!Has(flags, STAND_IN_USE)) return;
    const int32_t step = s.w[SS_STEP];
    if (step < 0 || step >= STAND_STEPS) {  // only a tampered save gets here
      StandClear(i);
      return;
    }
    if (Has(flags, STAND_RESOLVE)) {
      // StandResolve refuses kind -1, so a slot with no binding stays in use but idle until it is
      // resolved again or cleared.
      if (!AutoDBgetBind(&st.target, s.w[SS_BIND])) st.target = AutoDBBind{-1, -1};
      st.hasTarget = StandResolve(st.target);
      st.pattern = AutoDBpattern(s.w[SS_PATTERN + step]);
      st.duration = s.w[SS_DURATION + step];
      st.counter = s.w[SS_COUNTER];
      flags &= ~STAND_RESOLVE;
      s.w[SS_FLAGS] = static_cast<int32_t>(flags);
    }
    // Looked up again on each call, since the cell object may have been freed meanwhile; the slot
    // then keeps its counter and waits.
    if (!st.hasTarget || !StandResolve(st.target)) return;
    st.flags = flags;
    Run r{i, s, st, st.pattern.w, static_cast<uint32_t>(st.pattern.w[1]), st.duration, st.counter, st.flags, 0,
          firstCall};
    RunKind(r);
    const bool loops = Has(r.pf, PAT_LOOP);
    if (!loops && r.c >= r.T) r.flags &= ~STAND_RUNNING;
    // A looping step does not end by its count. With PAT_WRAP and T = 30 the saved counter goes
    // 29, 0, 1; without it the counter runs on past T.
    if (!Has(r.flags, STAND_DONE) && r.c >= r.T) {
      if (!loops)
        r.flags |= STAND_DONE;
      else if (Has(r.pf, PAT_WRAP))
        r.c = r.T < 1 ? 0 : r.c % r.T;
    }
    s.w[SS_COUNTER] = r.c;
    s.w[SS_FLAGS] = static_cast<int32_t>(r.flags);
    if (!Has(r.flags, STAND_DONE)) return;
    const int32_t next = step + 1;
    if (next >= STAND_STEPS || s.w[SS_PATTERN + next] < 0) {
      StandClear(i);
      return;
    }
    s.w[SS_STEP] = next;
    s.w[SS_COUNTER] = 0;
    // STAND_NEW_START makes a following move begin from where this step left the target.
    s.w[SS_FLAGS] = static_cast<int32_t>((r.flags & ~STAND_DONE) | STAND_RESOLVE | STAND_NEW_START);
  }
}

}  // namespace

void StandDraw(int, int slot) {
  if (slot >= STAND_SLOTS) return;
  if (slot >= 0) {
    DrawSlot(slot, false);
    return;
  }
  // Ascending order matters: CrossFade relies on the slots after its own being still to run.
  for (int i = 0; i < STAND_SLOTS; ++i) DrawSlot(i, true);
}
