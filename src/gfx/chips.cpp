// The chip table, allocation, motion and projection.
#include "gfx/chips.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "gfx/blit/cext.h"
#include "gfx/view3d.h"
#include "script/cobj.h"
#include "script/random.h"

// Numbering starts at 1, since 0 means no chip, or every chip in CHIPfree.
ChipTableRec ChipTable = {{}, 1, 0, 0};

namespace {

constexpr int32_t kLastObject = COBJ_SYSTEM - 1;  // chips never touch the system task's entry

// Every record above this number is free: the walks over the table stop here.
int32_t gTop = 0;

int32_t Rnd(int32_t range) { return static_cast<int32_t>(RndNext(static_cast<uint32_t>(range))); }

// Wrapping sum, as the fixed-point steps add.
int32_t Add(int32_t a, int64_t b) { return static_cast<int32_t>(a + b); }

// The direction bits of one axis: the radial value multiplied in turn by the
// trigonometry that each set bit names.
int64_t DirectionTerm(uint32_t bits, int32_t radial, const int32_t ang[3]) {
  // Callers shift without masking, so this drops the bits of the other axes. 0x48 gives radial *
  // sin(ang[0]) * cos(ang[2]); no bits give 0, not the radial value.
  bits &= 0xFC;
  if (!bits) return 0;
  int64_t v = radial;
  if (bits & 0x04) v = (v * FixCos(ang[0])) >> 16;
  if (bits & 0x08) v = (v * FixSin(ang[0])) >> 16;
  if (bits & 0x10) v = (v * FixCos(ang[1])) >> 16;
  if (bits & 0x20) v = (v * FixSin(ang[1])) >> 16;
  if (bits & 0x40) v = (v * FixCos(ang[2])) >> 16;
  if (bits & 0x80) v = (v * FixSin(ang[2])) >> 16;
  return v;
}

// A float truncated toward zero into the 32-bit range.
int32_t Trunc(double v) {
  // The negated test also catches NaN, whose cast would be undefined.
  if (!(v > INT32_MIN)) return INT32_MIN;
  if (v >= 2147483647.0) return INT32_MAX;
  return static_cast<int32_t>(v);
}

void Hide(CObj* o) {
  o->shown = 0;
  o->changed = 1;
}

// A cell object that chips may use: 0..1499 and free.
bool ObjectFree(int64_t n) { return n >= 0 && n <= kLastObject && !CObjTable[n]; }

void FreeRecord(int32_t n) {
  ChipRec& r = ChipTable.rec[n];
  // A leader's curObject only marks the last object it handed out.
  if (r.group != n && r.curObject >= 0 && r.curObject <= kLastObject) {
    // The effect goes before the object that holds its handle, and only while it names this object
    // as owner, so another object's effect survives.
    if (CObj* o = CObjGet(r.curObject)) {
      const int32_t h = o->effectHandle;
      if (h > 0 && CExtInUse(h) && CExtGet(h)->owner == r.curObject) CExtFree(h);
      CObjFree(r.curObject);
    }
  }
  if (n < ChipTable.nextFree) ChipTable.nextFree = n;
  --ChipTable.activeChips;
  // Group 0 is what marks a record free; gTop then drops to the highest record still in use.
  std::memset(&r, 0, sizeof r);
  while (gTop > 0 && ChipTable.rec[gTop].group <= 0) --gTop;
}

}  // namespace

int32_t CHIPword(const ChipRec* r, int n) {
  int32_t v;
  // n is not checked: it must be 0 to 101.
  std::memcpy(&v, reinterpret_cast<const unsigned char*>(r) + static_cast<size_t>(n) * 4, 4);
  return v;
}

void CHIPsetWord(ChipRec* r, int n, int32_t v) {
  std::memcpy(reinterpret_cast<unsigned char*>(r) + static_cast<size_t>(n) * 4, &v, 4);
}

ChipRec* CHIPget(int32_t n) {
  if (n < 1 || n > CHIP_COUNT || ChipTable.rec[n].group <= 0) return nullptr;
  return &ChipTable.rec[n];
}

ChipRec* CHIPleader(int32_t n) {
  ChipRec* r = CHIPget(n);
  return r && r->group == n ? r : nullptr;
}

// Takes nextFree without a search, then looks upwards for the next gap: with 1, 2 and 4 in use it
// returns 3 and leaves 5. After the last record nextFree is 4097, which fails the range test.
int32_t CHIPalloc(int32_t group) {
  ChipTableRec& t = ChipTable;
  if (t.nextFree < 1 || t.nextFree > CHIP_COUNT) return 0;
  const int32_t n = t.nextFree;
  ChipRec& r = t.rec[n];
  std::memset(&r, 0, sizeof r);
  r.number = n;
  r.group = group ? group : n;
  // 0 is a valid object number, so a member without an object needs -1, or freeing it would free
  // object 0.
  r.curObject = -1;
  int32_t next = n + 1;
  while (next <= CHIP_COUNT && t.rec[next].group > 0) ++next;
  t.nextFree = next;
  ++t.activeChips;
  if (n > gTop) gTop = n;
  return n;
}

void CHIPfree(int32_t n) {
  if (n < 0 || n > CHIP_COUNT) return;
  if (n == 0 || CHIPleader(n)) {
    // FreeRecord may lower gTop during the walk. Members are matched by n itself, so they are
    // found even after their leader's record is cleared.
    for (int32_t i = 1; i <= gTop; ++i) {
      const int32_t g = ChipTable.rec[i].group;
      if (g > 0 && (n == 0 || g == n)) FreeRecord(i);
    }
  } else if (CHIPget(n)) {
    FreeRecord(n);
  }
}

// The search resumes at the last object handed out, so the range is used in rotation. A step of 0
// or less tries only that object.
int32_t CHIPnextObject(int32_t leader) {
  ChipRec* r = CHIPget(leader);
  if (!r) return -1;
  if (r->curObject < r->objFirst) r->curObject = r->objFirst;
  const int64_t first = r->objFirst, end = r->objEnd, step = r->objStep, start = r->curObject;
  int64_t c = start, found = -1;
  if (ObjectFree(c)) {
    found = c;
  } else if (step > 0) {
    // Walk the range by steps, wrapping once from the end to the first; the
    // stretches outside the cell objects are skipped in one move.
    bool wrapped = false;
    // Adds the fewest whole steps that reach 0 or more: -10 with step 4 adds 12 and gives 2.
    const auto skipNegative = [step](int64_t v) { return v < 0 ? v + (-v + step - 1) / step * step : v; };
    for (;;) {
      c = skipNegative(c + step);
      if (c >= end || c > kLastObject) {
        if (wrapped) break;
        wrapped = true;
        c = skipNegative(first);
        if (c >= end || c > kLastObject) break;
      }
      // From 20 in a range of 10 to 25 by 5, the walk wraps, tries 10 and 15, and stops on meeting
      // 20 again.
      if (wrapped && c == start) break;
      if (ObjectFree(c)) {
        found = c;
        break;
      }
    }
  }
  if (found < 0 || !CObjAlloc(static_cast<int32_t>(found))) return -1;
  r->curObject = static_cast<int32_t>(found);
  return r->curObject;
}

int32_t CHIPupdateAll() {
  ChipTableRec& t = ChipTable;
  if (t.activeChips <= 0) return 0;
  int32_t result = 0;
  // Leaders update in their own pass, so the camera set by CHIPupdateLeader is in place before the
  // second pass projects members.
  for (int32_t n = 1; n <= gTop; ++n) {
    ChipRec& r = t.rec[n];
    if (r.group == n) result |= CHIPrunUpdate(r.leaderUpdateKind, &r);
  }
  // gTop is read anew each turn: a member spawned above its leader's number is updated in this
  // same step, one placed in a lower gap waits for the next.
  for (int32_t n = 1; n <= gTop; ++n) {
    ChipRec& r = t.rec[n];
    if (r.group <= 0) continue;
    if (r.group != n) {
      result |= CHIPrunUpdate(r.memberUpdateKind, &r);
      continue;
    }
    // A period of 3 spawns on every third step, 0 or 1 on every step.
    if (r.spawnTimer < r.spawnPeriod) ++r.spawnTimer;
    if (r.spawnTimer >= r.spawnPeriod) {
      // A failed spawn leaves the table and the objects as they were, so the
      // rest of this step's spawns would fail the same way.
      for (int32_t i = 0; i < r.spawnCount; ++i)
        if (!CHIPrunSpawn(r.spawnKind, &r)) break;
      r.spawnTimer = 0;
    }
  }
  return result;
}

void CHIPsetCamera() {
  DXGLsetView(0, 0, 1.0f, 1.0f, 5000.0f);
  DXGLsetFov(1.0f);
}

void CHIPapplyMode(CObj* o) {
  if (ChipTable.chipMode != 1) return;
  // The state is pushed before Hide changes it. With three already stacked, the object is hidden
  // without a push.
  if (o->showDepth >= 0 && o->showDepth < 3) o->showStack[o->showDepth++] = o->shown;
  if (o->shown) Hide(o);
}

int32_t CHIPproject(ChipRec* r) {
  const DXGLviewRec& v = DXGLviewParams;
  const Vec4 world = {r->worldPos[0] / 256.0f, r->worldPos[1] / 256.0f, r->worldPos[2] / 256.0f, 1.0f};
  Vec4 cam, pv, pu;
  MATtransform(cam, world, v.view);
  // One unit along x at the chip's depth; its projection, divided by the same w, gives the size on
  // screen.
  const Vec4 u = {1.0f, 0, cam[2], 0};
  MATtransform(pv, cam, v.projection);
  MATtransform(pu, u, v.projection);

  // Every object of the chip takes the same place. Behind the camera, or a
  // value that is no number, hides it.
  const float w = pv[3];
  bool valid = w > 0 && std::isfinite(w);
  float vz = 0;
  double sx = 0, sy = 0, size = 0;
  if (valid) {
    const float vx = pv[0] / w, vy = pv[1] / w, ux = pu[0] / w;
    vz = pv[2] / w;
    sx = static_cast<double>(v.viewScale[0]) * vx * 800 + v.viewOrigin[0];
    sy = static_cast<double>(v.viewScale[1]) * vy * 600 + v.viewOrigin[1];
    size = (static_cast<double>(v.viewScale[0]) * ux * 800 + v.viewOrigin[0]) * r->sizeScale / (800.0 * 65536.0);
    valid = std::isfinite(vz + sx + sy + size);  // any infinity or NaN spoils the sum
  }
  const bool inside = valid && vz <= 1.0f && vz >= -1.0f;
  int32_t x = 0, y = 0, z = 0;
  if (inside) {
    x = Trunc(sx + 400);
    y = Trunc(sy + 300);
    // With zMid 70, zFar 45 and zNear 95, a depth of 0.5 gives 70 - 12 = 58 and -0.5 gives 70 + 12
    // = 82.
    z = vz >= 0 ? Add(r->zMid, Trunc((static_cast<double>(r->zFar) - r->zMid) * vz))
                : Add(r->zMid, -static_cast<int64_t>(Trunc((static_cast<double>(r->zNear) - r->zMid) * vz)));
  }
  const int32_t depth = valid ? Trunc(static_cast<double>(vz) * 65536.0) : CHIP_NO_DEPTH;

  int32_t result = CHIP_NO_DEPTH;
  const int32_t lo = static_cast<int32_t>(std::max<int64_t>(r->objFirst, 0));
  const int32_t hi = static_cast<int32_t>(std::min<int64_t>(r->objEnd, kLastObject + 1));
  bool first = true;
  // objStep plays no part here: TakeObject gives a member the objStep numbers starting at its own
  // object.
  for (int32_t i = lo; i < hi; ++i) {
    CObj* o = CObjTable[i];
    if (!o) continue;
    if (inside) {
      o->x = x;
      o->y = y;
      o->z = z;
      o->scaleX = o->scaleY = static_cast<float>(size);
      o->shown = 1;
      o->changed = 1;
    } else {
      Hide(o);
    }
    CHIPapplyMode(o);
    if (first) result = depth;
    first = false;
  }
  return result;
}

// Speeds change before the positions that use them, so an acceleration shows in the same step.
// worldPos comes last, ready for CHIPproject.
void CHIPmove(ChipRec* m) {
  const ChipRec* l = CHIPleader(m->group);
  m->radSpeed = Add(m->radSpeed, m->radAcc);
  if (m->radSpeedJitter) m->radSpeed = Add(m->radSpeed, Rnd(m->radSpeedJitter));
  for (int k = 0; k < 3; ++k) {
    int64_t dv = static_cast<int64_t>(m->acc[k]) + (m->velJitter[k] ? Rnd(m->velJitter[k]) : 0);
    if (l) dv += l->groupForce[k];
    m->vel[k] = Add(m->vel[k], dv);
    m->angVel[k] = Add(m->angVel[k], static_cast<int64_t>(m->angAcc[k]) +
                                         (m->angVelJitter[k] ? Rnd(m->angVelJitter[k]) : 0));
    // Bits 0-7 of the flags serve x, 8-15 y and 16-23 z, as in the position and world flags below.
    m->vel[k] = Add(m->vel[k], DirectionTerm(static_cast<uint32_t>(m->velDirFlags) >> (8 * k), m->radAcc, m->angAcc));
  }
  m->radius = Add(m->radius, m->radSpeed);
  if (m->radJitter) m->radius = Add(m->radius, Rnd(m->radJitter));
  for (int k = 0; k < 3; ++k) {
    int64_t dp = static_cast<int64_t>(m->vel[k]) + (m->posJitter[k] ? Rnd(m->posJitter[k]) : 0);
    if (l) dp += l->groupDrift[k];
    m->pos[k] = Add(m->pos[k], dp);
    m->ang[k] = Add(m->ang[k], static_cast<int64_t>(m->angVel[k]) + (m->angJitter[k] ? Rnd(m->angJitter[k]) : 0));
    m->pos[k] = Add(m->pos[k], DirectionTerm(static_cast<uint32_t>(m->posDirFlags) >> (8 * k), m->radSpeed, m->angVel));
  }
  for (int k = 0; k < 3; ++k) {
    // Rebuilt from pos each step, so the group offset and radial term do not pile up.
    m->worldPos[k] = Add(m->pos[k], l ? l->groupOffset[k] : 0);
    m->worldPos[k] =
        Add(m->worldPos[k], DirectionTerm(static_cast<uint32_t>(m->worldDirFlags) >> (8 * k), m->radius, m->ang));
  }
}

void CHIPdirection(const ChipRec* l) {
  const int32_t a = l->ang[0], b = l->ang[1];
  const int64_t rad = l->radius;
  // The eye lies radius away from pos: with both angles 0 it is moved along z alone, and a radius
  // of 768 is 3.0 units.
  const int64_t ox = (((rad * FixSin(b)) >> 16) * FixCos(a)) >> 16;
  const int64_t oy = (rad * FixSin(a)) >> 16;
  const int64_t oz = (((rad * FixCos(b)) >> 16) * FixCos(a)) >> 16;
  const Vec3f eye{static_cast<float>(l->pos[0] + ox) / 256.0f, static_cast<float>(l->pos[1] + oy) / 256.0f,
                  static_cast<float>(l->pos[2] + oz) / 256.0f};
  constexpr float kTurn = 6.283185307f / 65536.0f;
  const Vec3f angles{l->ang[0] * kTurn, l->ang[1] * kTurn, l->ang[2] * kTurn};
  DXGLsetCamera(&eye, static_cast<float>(l->radius) / 256.0f, &angles);
}

int CHIPcopyFirstLeader(ChipRec* out) {
  for (int32_t n = 1; n <= gTop; ++n)
    if (ChipTable.rec[n].group == n) {
      *out = ChipTable.rec[n];
      return 1;
    }
  // A zeroed record has group 0, for which CHIPrecreateLeader creates nothing.
  std::memset(out, 0, sizeof *out);
  return 0;
}

int32_t CHIPrecreateLeader(const ChipRec* saved) {
  // This clears the whole table, so saved must point to a copy outside it.
  CHIPfree(0);
  if (!saved || saved->group <= 0) return 0;
  const int32_t n = CHIPalloc(0);
  if (!n) return 0;
  ChipRec& r = ChipTable.rec[n];
  r = *saved;
  // The copy brought the old number and group; both must name the new record, or CHIPleader would
  // not accept it.
  r.number = n;
  r.group = n;
  CHIPsetCamera();
  // Only the leader is saved, so these updates spawn its members afresh; a negative count runs
  // none.
  const int32_t steps = std::clamp(saved->warmupSteps, 0, CHIP_WARMUP_MAX);
  for (int32_t i = 0; i < steps; ++i) CHIPupdateAll();
  return n;
}

int32_t CHIPindex(const ChipRec* r) { return static_cast<int32_t>(r - ChipTable.rec); }
