// The chips' spawn and update tables (sprites, trails, spinning sprites) and
// the three presets.
#include <cstdlib>
#include <initializer_list>

#include "gfx/blit/cext.h"
#include "gfx/chips.h"
#include "gfx/surface.h"
#include "script/cobj.h"
#include "script/random.h"

namespace {

// Spawns started from a member's preparation (kind 1 used as memberInitKind)
// nest; past this depth a spawn fails, as it would once the table is full.
constexpr int kSpawnDepthMax = 64;
int gSpawnDepth = 0;

int32_t Rnd(int32_t range) { return static_cast<int32_t>(RndNext(static_cast<uint32_t>(range))); }

// A 16.16 product with 64-bit intermediate, shifted with sign.
int64_t Mul(int64_t a, int32_t trig) { return (a * trig) >> 16; }

// |v| as the range of a draw (also for INT32_MIN).
uint32_t Magnitude(int32_t v) { return v < 0 ? 0u - static_cast<uint32_t>(v) : static_cast<uint32_t>(v); }

// The member's object, or null (then the member is freed).
CObj* MemberObject(ChipRec* m) {
  CObj* o = m->curObject >= 0 && m->curObject < COBJ_SYSTEM ? CObjGet(m->curObject) : nullptr;
  if (!o) CHIPfree(CHIPindex(m));
  return o;
}

// Step 1 of every member preparation: an object from the leader's range.
CObj* TakeObject(ChipRec* m) {
  const int32_t o = CHIPnextObject(m->group);
  if (o < 0) return nullptr;
  m->curObject = o;
  m->objFirst = o;
  m->objEnd = static_cast<int32_t>(static_cast<int64_t>(o) + m->objStep);
  return CObjGet(o);
}

// The sprite picture: a cell of the surface's table, else the whole surface
// anchored at its centre; drawn additively.
void SpriteSource(const ChipRec* m, CObj* o) {
  o->source = m->spriteSurf;
  const int number = DXGLresolveSurf(m->spriteSurf);
  const SurfRec* s = number >= 0 ? DXGLsurf(number) : nullptr;
  if (s && s->cells && s->cellCount > 0) {
    DXGLapplyCell(m->curObject, m->spriteCell, m->spriteSurf);
  } else if (s) {
    o->srcX = 0;
    o->srcY = 0;
    o->srcW = s->width;
    o->srcH = s->height;
    o->anchorX = s->width / 2;
    o->anchorY = s->height / 2;
  }
  o->alphaMode = 2;
  o->alpha = 255;
}

// The sprite's fade with depth: hidden beyond the far end, fading over the
// last quarter before it.
void SpriteFade(CObj* o, int32_t d) {
  if (d > 65536) {
    o->shown = 0;
    o->changed = 1;
  } else if (d > 49152) {
    o->alpha = (65536 - d) * 255 / 16384;
  } else {
    o->alpha = 255;
  }
  CHIPapplyMode(o);
}

void ProjectFromPos(ChipRec* m) {
  for (int k = 0; k < 3; ++k) m->worldPos[k] = m->pos[k];
}

// The last steps of every member update: a member outside the world box dies
// with its object; an object outside the screen box is hidden.
int32_t MemberFinish(ChipRec* m, CObj* o) {
  const int32_t* w = m->worldBox;
  for (int k = 0; k < 3; ++k)
    if (m->pos[k] < w[2 * k] || m->pos[k] > w[2 * k + 1]) {
      CHIPfree(CHIPindex(m));
      return 0;
    }
  const int32_t* s = m->screenBox;
  if ((o->x < s[0] || o->x > s[1] || o->y < s[2] || o->y > s[3]) && o->shown) {
    o->shown = 0;
    o->changed = 1;
  }
  CHIPapplyMode(o);
  return 1;
}

// Sprites turn at random now and then.
void MaybeTurn(ChipRec* m) {
  if (RndNext(100) == 0) m->angVel[2] = Rnd(65536);
}

int32_t EffectValue(int32_t handle, int32_t index) { return CExtApply(handle, index, 0, 255); }
void SetEffectValue(int32_t handle, int32_t index, int32_t v) { CExtApply(handle, index, v, 0); }

}  // namespace

int32_t CHIPrunSpawn(int32_t kind, ChipRec* r) {
  switch (kind) {
    case 1: return CHIPspawn(r);
    case 2: return CHIPinitSprite(r);
    case 3: return CHIPinitTrail(r);
    case 4: return CHIPinitSprite2(r);
    default: return 0;
  }
}

int32_t CHIPrunUpdate(int32_t kind, ChipRec* r) {
  switch (kind) {
    case 1: return CHIPupdateLeader(r);
    case 2: return CHIPupdateSprite(r);
    case 3: return CHIPupdateTrail(r);
    case 4: return CHIPupdateSprite2(r);
    default: return 0;
  }
}

int32_t CHIPspawn(ChipRec* l) {
  if (gSpawnDepth >= kSpawnDepthMax) return 0;
  const int32_t n = CHIPalloc(l->group);
  if (!n) return 0;
  ChipRec* m = &ChipTable.rec[n];
  *m = *l;
  m->number = n;
  m->curObject = -1;  // none of its own yet: a failed preparation frees no object

  int32_t r[3];
  for (int k = 0; k < 3; ++k)
    r[k] = static_cast<int32_t>(m->emitMin[k] +
                                static_cast<int64_t>(RndNext(static_cast<uint32_t>(m->emitMax[k]) -
                                                             static_cast<uint32_t>(m->emitMin[k]))));
  const int32_t a = Rnd(65536), b = Rnd(65536);
  int64_t p[3] = {r[0], r[1], r[2]};
  const int32_t shape = m->emitShape;
  if (shape == 0x111) {
    p[0] = Mul(Mul(r[0], FixCos(a)), FixCos(b));
    p[1] = Mul(r[1], FixSin(a));
    p[2] = Mul(r[2], FixSin(b));
  } else if ((shape & 0xFF) == 0x11) {
    p[0] = Mul(r[0], FixCos(a));
    p[1] = Mul(r[1], FixSin(a));
  } else if ((shape & 0xFF0) == 0x110) {
    p[1] = Mul(r[1], FixCos(a));
    p[2] = Mul(r[2], FixSin(a));
  } else if ((shape & 0xF0F) == 0x101) {
    p[2] = Mul(r[2], FixCos(a));
    p[0] = Mul(r[0], FixSin(a));
  }
  for (int k = 0; k < 3; ++k) m->pos[k] = static_cast<int32_t>(p[k]);

  ++gSpawnDepth;
  const int32_t ok = CHIPrunSpawn(m->memberInitKind, m);
  --gSpawnDepth;
  if (!ok) {
    CHIPfree(n);
    return 0;
  }
  return 1;
}

int32_t CHIPinitSprite(ChipRec* m) {
  CObj* o = TakeObject(m);
  if (!o) return 0;
  SpriteSource(m, o);
  m->ang[2] = Rnd(65536);
  ProjectFromPos(m);
  SpriteFade(o, CHIPproject(m));
  return 1;
}

int32_t CHIPinitTrail(ChipRec* m) {
  CObj* o = TakeObject(m);
  if (!o) return 0;
  o->alphaMode = 0;
  o->alpha = 255;
  const int32_t h = CExtFind(m->curObject);
  o->effectHandle = h;
  o->effectKind = h ? 7 : 0;  // a polyline, when a record was free
  SetEffectValue(h, 1, 0xFFFFF);
  SetEffectValue(h, 6, 1);
  SetEffectValue(h, 7, 0);
  SetEffectValue(h, 8, 0);
  const int32_t a = Rnd(65536);
  m->ang[2] = a;
  const uint32_t range = Magnitude(m->vel[1]);
  m->vel[0] = static_cast<int32_t>(Mul(RndNext(range) / 8, FixCos(a)));
  m->vel[2] = static_cast<int32_t>(Mul(RndNext(range) / 8, FixSin(a)));
  ProjectFromPos(m);
  CHIPproject(m);
  for (int32_t i : {2, 4, 9, 11, 13}) SetEffectValue(h, i, o->x);
  for (int32_t i : {3, 5, 10, 12, 14}) SetEffectValue(h, i, o->y);
  return 1;
}

int32_t CHIPinitSprite2(ChipRec* m) {
  CObj* o = TakeObject(m);
  if (!o) return 0;
  SpriteSource(m, o);
  const int32_t a = Rnd(65536);
  const uint32_t range = Magnitude(m->vel[1]);
  m->vel[0] = static_cast<int32_t>(Mul(static_cast<int64_t>(RndNext(range)) * 2, FixCos(a)));
  m->vel[2] = static_cast<int32_t>(Mul(static_cast<int64_t>(RndNext(range)) * 2, FixSin(a)));
  m->ang[2] = Rnd(65536);
  m->twinklePhase = Rnd(65536);
  ProjectFromPos(m);
  CHIPproject(m);
  return 1;
}

int32_t CHIPupdateLeader(ChipRec* l) {
  CHIPdirection(l);
  return 1;
}

int32_t CHIPupdateSprite(ChipRec* m) {
  CObj* o = MemberObject(m);
  if (!o) return 0;
  CHIPmove(m);
  MaybeTurn(m);
  SpriteFade(o, CHIPproject(m));
  return MemberFinish(m, o);
}

int32_t CHIPupdateSprite2(ChipRec* m) {
  CObj* o = MemberObject(m);
  if (!o) return 0;
  CHIPmove(m);
  MaybeTurn(m);
  CHIPproject(m);
  m->twinklePhase = static_cast<int32_t>(static_cast<int64_t>(m->twinklePhase) + RndNext(512));
  // The wave's lowest point would give -1: an alpha stays 0..255.
  const int32_t alpha = static_cast<int32_t>((static_cast<int64_t>(FixSin(m->twinklePhase)) * 128) >> 16) + 127;
  o->alpha = alpha < 0 ? 0 : alpha;
  return MemberFinish(m, o);
}

int32_t CHIPupdateTrail(ChipRec* m) {
  CObj* o = MemberObject(m);
  if (!o) return 0;
  CHIPmove(m);
  CHIPproject(m);
  // The five points of the polyline move along by one.
  const int32_t h = o->effectHandle;
  static const int32_t kMoves[4][2] = {{2, 9}, {9, 11}, {11, 13}, {13, 4}};
  for (const auto& mv : kMoves) {
    SetEffectValue(h, mv[0], EffectValue(h, mv[1]));
    SetEffectValue(h, mv[0] + 1, EffectValue(h, mv[1] + 1));
  }
  SetEffectValue(h, 4, o->x);
  SetEffectValue(h, 5, o->y);
  return MemberFinish(m, o);
}

int32_t CHIPmakePreset(int32_t preset, int32_t first, int32_t step, int32_t end, int32_t surface, int32_t scale) {
  const int32_t n = CHIPalloc(0);
  if (!n || preset < 0 || preset > 2) return n;
  ChipRec& r = ChipTable.rec[n];
  struct Preset {
    int32_t spawnCount, warmup, initKind, memberKind, zNear;
    int32_t worldBox[6], emitMin[3], emitMax[3];
    int32_t radius, posDirFlags, velY, radSpeed, posJitterY, angAcc;
    bool sprite;
  };
  static const Preset kPresets[3] = {
      {2, 250, 2, 2, 95, {-4608, 4608, -4608, 1536, -4608, 4608}, {0, -1536, 0}, {3072, -1536, 3072},
       768, 0x880048, 6, 4, 6, 256, true},
      {32, 100, 3, 3, 90, {-1536, 1536, -4608, 1536, -1536, 1536}, {0, -1536, 0}, {1536, -1536, 1536},
       0, 0, 64, 0, 0, 0, false},
      {2, 400, 4, 4, 90, {-4608, 4608, -4608, 1536, -4608, 4608}, {0, 1536, 0}, {1536, 1536, 1536},
       768, 0x880048, -8, 4, 4, 256, true},
  };
  const Preset& p = kPresets[preset];
  r.spawnKind = 1;
  r.spawnPeriod = 1;
  r.spawnTimer = 0;
  r.spawnCount = p.spawnCount;
  r.warmupSteps = p.warmup;
  r.memberInitKind = p.initKind;
  r.leaderUpdateKind = 1;
  r.memberUpdateKind = p.memberKind;
  r.objFirst = first;
  r.objStep = step;
  r.objEnd = end;
  r.zMid = 70;
  r.zFar = 45;
  r.zNear = p.zNear;
  const int32_t screen[4] = {-160, 960, -120, 720};
  for (int k = 0; k < 4; ++k) r.screenBox[k] = screen[k];
  for (int k = 0; k < 6; ++k) r.worldBox[k] = p.worldBox[k];
  r.emitShape = 0x101;
  for (int k = 0; k < 3; ++k) {
    r.emitMin[k] = p.emitMin[k];
    r.emitMax[k] = p.emitMax[k];
  }
  r.radius = p.radius;
  r.posDirFlags = p.posDirFlags;
  r.vel[1] = p.velY;
  r.radSpeed = p.radSpeed;
  r.posJitter[1] = p.posJitterY;
  r.angAcc[0] = p.angAcc;
  r.angVelJitter[0] = p.angAcc;
  if (p.sprite) {
    r.spriteSurf = surface;
    r.sizeScale = scale;
  }
  CHIPsetCamera();
  return n;
}
