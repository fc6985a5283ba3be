// The map screen: a map picture, one pin per item that an event of schedule
// slot 2 puts at a place, and a balloon that grows out of the pin under the
// pointer. Every visible part is a cell object whose fields this file sets;
// the scripts load surfaces 500 to 503 before they build it.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "adv/gblsave.h"
#include "gfx/cmd_fx.h"
#include "gfx/imgload.h"
#include "gfx/blit/cext.h"
#include "gfx/surface.h"
#include "input/input.h"
#include "input/modeword.h"
#include "script/cobj.h"
#include "script/random.h"
#include "script/vm.h"
#include "sim/events.h"
#include "sound/sound.h"

// Turns schedule slot 2 into a table of map records, then hit-tests and animates them. EVTmapBuild
// has to run first: it frees the old cell objects and refills EvtMapObjects, with four fixed
// records at 0 to 3 and the pins from 4 on. EVTmapPointer marks the pin under the pointer and sets
// the balloon's state, but moves nothing. EVTmapStep combines those marks with a phase and counter
// packed into one script variable and writes the cell object fields.
EvtMapObject EvtMapObjects[EVT_MAP_OBJECTS];
int32_t EvtMapCount;
// Indexed like EvtMapObjects. StepPin draws a pin's delay at counter 0 and reads it back on the
// later steps of the phase.
int32_t EvtMapDelay[EVT_MAP_OBJECTS];

namespace {

// Types are compared under the mask 0xFF00, which leaves the low byte of a pin's type free for the
// pin's number.
constexpr uint32_t kMap = 0x1100, kHitMap = 0x1200, kBalloon = 0x1300, kPrevBalloon = 0x1400, kPin = 0x2100;
constexpr uint32_t kDecide = 0x10;  // action 4

int32_t Int(VMargs* a, int32_t def = -1) {
  VMgetInt(a, &def);
  return def;
}

int32_t Count() { return EvtMapCount < 0 ? 0 : EvtMapCount > EVT_MAP_OBJECTS ? EVT_MAP_OBJECTS : EvtMapCount; }

// The records a map object names; an index outside its table reads the
// all-zero record.
const EvtItem& ItemOf(int32_t item) {
  // EVTmapBuild stores the item count itself for an item it cannot find, and that index ends up
  // here too.
  static const EvtItem kNone{};
  return item >= 0 && item < EvtItemCount ? EvtItems[item] : kNone;
}
const EvtPlace& PlaceOf(int32_t place) {
  static const EvtPlace kNone{};
  return place >= 0 && place < EvtPlaceCount ? EvtPlaces[place] : kNone;
}

CObj* ObjectOf(const EvtMapObject& m) {
  return m.cellObject >= 0 && m.cellObject < COBJ_SYSTEM ? CObjGet(m.cellObject) : nullptr;
}

// The bits of v are 0x1 for the map, 0x1000 for the pins and 0x4000 for the balloons. The object
// is marked changed only when its visibility flips.
void Show(CObj* o, uint32_t v, uint32_t bit) {
  if (!o) return;
  const int32_t want = (v & bit) ? 1 : 0;
  if (o->shown != want) {
    o->shown = want;
    o->changed = 1;
  }
}

void Hide(CObj* o) { Show(o, 0, 1); }

// The whole surface as the source, anchored at its centre.
void FitSurface(CObj* o, int32_t surface) {
  const SurfRec* s = DXGLsurf(surface);
  const int32_t w = s ? s->width : 0, h = s ? s->height : 0;
  o->srcX = o->srcY = 0;
  o->srcW = w;
  o->srcH = h;
  o->anchorX = w / 2;
  o->anchorY = h / 2;
}

void Place(CObj* o, int32_t group, int32_t redraw, int32_t surface, int32_t z) {
  o->groupBits = static_cast<uint32_t>(group);
  o->redrawMask = static_cast<uint32_t>(redraw);
  o->source = surface;
  o->x = o->y = 0;
  o->z = z;
  o->changed = 1;
}

// A balloon between the pin (step 0) and its place (step 8).
void BalloonAt(CObj* o, const EvtItem& item, int32_t step) {
  const int32_t* v = item.values;
  // Linear in eighths: from x 100 to x 300, step 2 gives (100 * 6 + 300 * 2) / 8 = 150, at a scale
  // of 0.25.
  o->x = (v[0] * (8 - step) + v[3] * step) / 8;
  o->y = (v[1] * (8 - step) + v[4] * step) / 8;
  o->scaleX = o->scaleY = static_cast<float>(step * 0.125);
  o->changed = 1;
}

EvtMapObject* Record(uint32_t type) {
  for (int32_t i = 0; i < Count(); ++i) {
    if ((EvtMapObjects[i].type & 0xFF00) == type) return &EvtMapObjects[i];
  }
  return nullptr;
}

// The balloon's item goes to the previous balloon, which shrinks from
// where the balloon stood; loadPicture puts the item's picture into 511.
void HandOver(EvtMapObject& balloon, bool loadPicture) {
  EvtMapObject* prev = Record(kPrevBalloon);
  if (prev) {
    prev->state = 0x300;
    prev->event = balloon.event;
    prev->item = balloon.item;
    // A balloon caught while growing shrinks from the size it had reached; otherwise it starts at
    // full size. The item's id is read before the item is cleared below.
    prev->step = balloon.state == 0x100 ? balloon.step : 8;
    if (loadPicture) EVTmapPosName(511, ItemOf(balloon.item).id, 0);
  }
  balloon.state = 0;
  balloon.step = 0;
  balloon.item = -1;
}

// One row of the phase machine. A phase without a row keeps its state and leaves v at 0, which
// hides every visible part.
struct Phase {
  int32_t phase;
  uint32_t v;
  int32_t next;   // -1: stays
  int32_t limit;  // timed: ends when c + 1 reaches it (or may skip); 0 not timed
};
// A phase with next -1 waits until something else changes the state variable. A limit of 10, as in
// 0x202, gives counters 0 to 9, because at 9 the test 9 + 1 >= 10 ends the phase.
constexpr Phase kPhases[] = {
    {0x000, 0, 0x001, 0},      {0x001, 0, -1, 0},         {0x002, 0, 0x003, 0},      {0x003, 0, -1, 0},
    {0x004, 0, 0x003, 0},      {0x100, 0x1, 0x101, 90},   {0x101, 0x1, -1, 0},       {0x102, 0x1, 0x103, 0},
    {0x103, 0, -1, 0},         {0x104, 0x1, 0x103, 0},    {0x200, 0x1, 0x201, 30},   {0x201, 0x4001, -1, 0},
    {0x202, 0x4001, 0x203, 10}, {0x203, 0x1, -1, 0},      {0x204, 0x1, 0x203, 0},    {0x205, 0x1, 0x203, 0},
    {0x300, 0x1, 0x301, 0},    {0x301, 0x1, -1, 0},       {0x302, 0x1, 0x303, 0},    {0x303, 0, -1, 0},
    {0x304, 0x1, 0x303, 0},    {0x400, 0x1, 0x401, 0},    {0x401, 0, -1, 0},         {0x402, 0, 0x403, 0},
    {0x403, 0, -1, 0},         {0x404, 0, 0x403, 0},
};

// Frame and height of one pin in a step.
void StepPin(EvtMapObject& m, CObj* o, int32_t phase, int32_t c, int32_t index, int32_t chosen) {
  const EvtFrame* row = PlaceOf(m.place).frames[m.row == 1 ? 1 : 0];
  // Changing rows restarts the animation, so the timer of one row is never applied to a frame of
  // the other.
  if (m.row != m.lastRow) {
    m.frame = m.timer = 0;
    m.lastRow = m.row;
  }
  if (m.frame < 0 || m.frame > 15) m.frame = 0;
  ++m.timer;
  // With a duration of 3 the timer goes 1, 2, 3, drops back to 0 and the next frame begins.
  const int32_t d = std::abs(row[m.frame].duration);
  // A frame of duration 0 holds; a row without a jump wraps; a jump stops at frame 0.
  while (d > 0 && m.timer >= d) {
    m.timer -= d;
    if (++m.frame > 15) m.frame = 0;
    if (row[m.frame].cell < 0) {
      // The jump counts from the frame that holds it: cell -3 in frame 4 leads to frame 1.
      m.frame += row[m.frame].cell;
      if (m.frame < 0) m.frame = 0;
    }
  }
  // The animation has already advanced by now, so it keeps time even for a pin without an object.
  if (!o) return;
  const int32_t cell = row[m.frame].cell;
  DXGLapplyCell(m.cellObject, cell, -1);
  const CellRect* r = DXGLgetCell(o->source, cell);
  // The full height comes from the cell where there is one, because srcH may still be trimmed from
  // the previous step.
  const int32_t h = r ? r->height : o->srcH;
  int32_t off = 0;
  const bool isChosen = index == chosen;
  if (phase == 0x200) {
    // The delay is a multiple of 5 steps, so pins rise at different times. With delay 10, height
    // 30 and counter 20, t is 10 and off is 5 * 30 / 15 = 10, leaving 20 rows visible.
    if (c == 0) EvtMapDelay[index] = static_cast<int32_t>(RndNext(6)) * 5;
    const int32_t t = c - EvtMapDelay[index];
    off = t < 0 ? h : t < 15 ? (15 - t) * h / 15 : 0;
  } else if (phase == 0x202) {
    // The chosen pin stays up while the others sink over 8 steps: at height 40 and counter 4, off
    // is 20. The choice is a record index, so the default -1 matches no pin.
    off = isChosen ? 0 : c < 8 ? c * h / 8 : h;
  } else if (phase == 0x203 || phase == 0x204 || (phase >= 0x300 && phase <= 0x304) ||
             (phase >= 0x400 && phase <= 0x404)) {
    off = isChosen ? 0 : h;
  }
  // Cutting the height and lowering y by the same amount keeps the bottom edge still, so the pin
  // seems to rise from or sink into the map.
  o->srcH = h - off;
  o->y = ItemOf(m.item).values[1] + off;
  o->changed = 1;
}

}  // namespace

int EVTmapPosName(int32_t surface, int32_t number, int32_t) {
  char name[32];
  std::snprintf(name, sizeof name, "mppos%03d", number);
  DXGLloadSurf(surface, name, 0, 256);
  return 1;
}

// Any one of the three conditions is enough. EVTmapStep asks only in phases that have a limit.
int EVTmaySkip() {
  if (EngineModeWord & 0x800) return 1;
  if (GblValGet(25) < 1) return 1;
  return ActionState.pressed != 0;
}

void EVTmapBuild() {
  // The object numbers live in the records, so the objects must be freed before the table is
  // zeroed.
  for (int32_t i = 0; i < Count(); ++i) {
    if (EvtMapObjects[i].cellObject >= 0 && EvtMapObjects[i].cellObject < COBJ_SYSTEM) {
      CObjFree(EvtMapObjects[i].cellObject);
    }
  }
  std::memset(EvtMapObjects, 0, sizeof EvtMapObjects);
  EvtMapCount = 0;
  // Does no bounds check: the four fixed records fit, and the pin loop tests the count before it
  // adds.
  auto add = [](uint32_t type, int32_t object) -> EvtMapObject& {
    EvtMapObject& m = EvtMapObjects[EvtMapCount++];
    m.type = type;
    m.cellObject = object;
    return m;
  };
  add(kMap, 502);
  if (CObj* o = CObjAlloc(502)) {
    Place(o, 0x12, 0x10, 502, 0);
    o->srcW = 800;
    o->srcH = 600;
  }
  // EVTmapStep has no case for this record; it is there for EVTmapPointer, which reads its pixels.
  add(kHitMap, 503);
  if (CObj* o = CObjAlloc(503)) {
    Place(o, 0, 0, 503, 0);
    o->srcW = 800;
    o->srcH = 600;
  }
  const int32_t balloons[2][3] = {{515, 510, 951}, {516, 511, 950}};
  for (int k = 0; k < 2; ++k) {
    EvtMapObject& m = add(k == 0 ? kBalloon : kPrevBalloon, balloons[k][0]);
    // Zero would be a valid item index, so an empty balloon needs -1.
    m.item = -1;
    // The picture is loaded before FitSurface below, which takes the object's size from the
    // surface.
    EVTmapPosName(balloons[k][1], 999, 0);
    if (CObj* o = CObjAlloc(balloons[k][0])) {
      Place(o, 0x12, 0x10, balloons[k][1], balloons[k][2]);
      FitSurface(o, balloons[k][1]);
    }
  }
  const EvtSlot& slot = EvtSlots[2];
  // At most ten pins, and each event can lower what is left. A pinLimit of 3 on the first pin
  // leaves 2, so at most two more follow; a limit of 0 ends the loop after that pin.
  int32_t budget = 10;
  const int32_t entries = slot.count < 0 ? 0 : slot.count > EVT_SLOT_MAX ? EVT_SLOT_MAX : slot.count;
  for (int32_t k = 0; k < entries && budget > 0 && EvtMapCount < EVT_MAP_OBJECTS; ++k) {
    const int32_t e = slot.entries[k];
    if (e < 0 || e >= EvtEventCount) continue;
    const EvtEvent& ev = EvtEvents[e];
    bool shown = false;
    // Events that share an item get one pin, and the repeats use no budget. The test against
    // EvtItemCount keeps pins with no item from matching an event whose item id is 0.
    for (int32_t i = 4; i < EvtMapCount; ++i) shown |= ItemOf(EvtMapObjects[i].item).id == ev.itemId &&
                                                       EvtMapObjects[i].item < EvtItemCount;
    if (shown) continue;
    const int32_t j = EvtMapCount - 4;
    EvtMapObject& m = add(kPin + static_cast<uint32_t>(j), 520 + j);
    m.event = e;
    // The event's category serves here as the id of its place.
    const int32_t place = EVTfindPlace(ev.category), item = EVTfindItem(ev.itemId);
    m.place = place < 0 ? EvtPlaceCount : place;
    m.item = item < 0 ? EvtItemCount : item;
    budget = (ev.pinLimit < budget ? ev.pinLimit : budget) - 1;
    if (m.place > 0 && m.cellObject > 0) {
      if (CObj* o = CObjAlloc(m.cellObject)) {
        Place(o, 0x12, 0x10, 500, 0);
        DXGLapplyCell(m.cellObject, PlaceOf(m.place).frames[0][0].cell, 500);
        const EvtItem& it = ItemOf(m.item);
        o->x = it.values[0];
        o->y = it.values[1];
        o->z = it.values[2];
        const int32_t h = CExtFind(m.cellObject);
        if (h) {
          o->effectHandle = h;
          o->effectKind = 3;
          const int32_t values[5] = {501, 1, 0, 0, 0};
          for (int v = 0; v < 5; ++v) CExtApply(h, v, values[v], 0);
        }
      }
    }
  }
}

void EVTmapStep(int32_t stateVar, int32_t chosen) {
  // The high half is the phase and the low half the counter: 0x02000005 is counter 5 of phase
  // 0x200. Without a variable the phase is 0 and nothing is written back.
  const uint32_t state = stateVar >= 0 ? static_cast<uint32_t>(EVTvarGet(stateVar, 0)) : 0;
  const int32_t p = static_cast<int32_t>(state >> 16);
  int32_t c = static_cast<int32_t>(state & 0xFFFF);
  uint32_t v = 0;
  int32_t next = p, counter = c;
  for (const Phase& row : kPhases) {
    if (row.phase != p) continue;
    v = row.v;
    if (row.limit > 0) {
      if (EVTmaySkip() || c + 1 >= row.limit) {
        next = row.next;
        counter = 0;
      } else {
        counter = c + 1;
      }
    } else if (row.next >= 0) {
      next = row.next;
      counter = 0;
    }
    break;
  }
  // Pins stand wherever the map does in phases 0x200 to 0x4FF.
  if (p >= 0x200 && p <= 0x4FF && (v & 0x1)) v |= 0x1000;
  // Done once, at the first step of the phase, so an open balloon shrinks while the unchosen pins
  // sink.
  if (p == 0x202 && c == 0) {
    for (int32_t i = 0; i < Count(); ++i) {
      EvtMapObject& m = EvtMapObjects[i];
      if ((m.type & 0xFF00) == kBalloon && m.item >= 0) HandOver(m, false);
    }
  }
  // Drawing uses the old phase and counter; next and counter take effect at the following call.
  for (int32_t i = 0; i < Count(); ++i) {
    EvtMapObject& m = EvtMapObjects[i];
    CObj* o = ObjectOf(m);
    switch (m.type & 0xFF00) {
      case kMap:
        if (!o) break;
        Show(o, v, 0x1);
        o->scaleX = o->scaleY = 1.0f;
        // The map stays invisible for 30 steps, then fades in over 45, slowly at first: t = 30
        // gives 900 * 255 / 2025 = 113. From counter 75 on it is opaque.
        if (p == 0x100 && c - 30 < 45) {
          const int32_t t = c - 30;
          o->alphaMode = 1;
          o->z = 999999;
          if (t < 0) {
            o->alpha = 0;
          } else {
            // Position and anchor move together to the middle of the 800 by 600 picture, so it
            // does not shift.
            o->anchorX = o->x = 400;
            o->anchorY = o->y = 300;
            o->alpha = t * t * 255 / 2025;
          }
        } else {
          o->alphaMode = 0;
          o->alpha = 255;
          o->z = p == 0x100 ? 999999 : 0;
        }
        o->changed = 1;
        break;
      case kBalloon:
        if (m.state == 0x100) {
          const EvtItem& item = ItemOf(m.item);
          Show(o, v, 0x4000);
          // The picture is loaded only on the first growing step, after EVTmapPointer has set the
          // item.
          if (m.step == 0) {
            EVTmapPosName(510, item.id, 0);
            if (o) FitSurface(o, 510);
          }
          ++m.step;
          if (m.step > 7) {
            if (o) {
              o->x = item.values[3];
              o->y = item.values[4];
              o->scaleX = o->scaleY = 1.0f;
              o->changed = 1;
            }
            m.state = 0x200;
          } else if (o) {
            BalloonAt(o, item, m.step);
          }
        } else if (m.state == 0x200) {
          Show(o, v ? 1 : 0, 1);
        } else {
          Hide(o);
        }
        break;
      case kPrevBalloon:
        if (m.state == 0x300) {
          Show(o, v, 0x4000);
          // Shrinks at twice the speed of growth: from 8 through 6, 4 and 2, and hidden on the
          // fourth step.
          m.step -= 2;
          if (m.step < 1) {
            Hide(o);
            m.state = 0;
          } else if (o) {
            // HandOver may have loaded a picture of another size into this surface, so the size is
            // taken again.
            FitSurface(o, o->source);
            BalloonAt(o, ItemOf(m.item), m.step);
          }
        } else {
          Hide(o);
        }
        break;
      case kPin:
        Show(o, v, 0x1000);
        StepPin(m, o, p, c, i, chosen);
        break;
      default: break;
    }
  }
  if (stateVar >= 0) EVTvarSet(stateVar, static_cast<int32_t>((static_cast<uint32_t>(next) << 16) | (counter & 0xFFFF)));
}

void EVTmapPointer(int32_t modeVar, int32_t typeVar, int32_t eventVar, int32_t objectVar, int32_t xVar,
                   int32_t yVar) {
  const int32_t mode = modeVar < 0 ? -1 : EVTvarGet(modeVar, -1);
  int32_t out[5] = {-1, -1, -1, -1, -1};  // type, event, object, x, y
  int32_t pointed = -1;
  // A missing mode variable gives -1, whose top byte is not 0, so the hit test is skipped and
  // every pin returns to its normal row.
  if ((static_cast<uint32_t>(mode) >> 24) == 0) {
    const float mx = static_cast<float>(ActionState.mouseX), my = static_cast<float>(ActionState.mouseY);
    uint32_t hit = CHitPixel(503);
    if (hit != 0) {
      if (const CObj* h = CObjGet(503)) hit += h->colourKey;
    }
    int32_t best = 0;
    for (int32_t i = 0; i < Count(); ++i) {
      const EvtMapObject& m = EvtMapObjects[i];
      if ((m.type & 0xFF00) != kPin) continue;
      int32_t score = 0;
      const CObj* o = ObjectOf(m);
      if (o && mx >= o->x - o->anchorX * o->scaleX && mx < o->x + (o->srcW - o->anchorX) * o->scaleX &&
          my >= o->y - o->anchorY * o->scaleY && my < o->y + (o->srcH - o->anchorY) * o->scaleY) {
        // A pin's own rectangle beats the coloured areas, which score 3 at most, as long as its z
        // is not far below zero. Among overlapping pins the highest z wins, and a tie goes to the
        // earlier record.
        score = o->z + 100;
      } else {
        const int32_t* val = ItemOf(m.item).values;
        // Each colour byte is divided into bands: with val[k] = 16 and val[k + 1] = 3, bytes 48 to
        // 63 match. A band size of 0 turns the area off and avoids a division by zero.
        auto match = [hit, val](int shift, int k) {
          const int32_t byte = static_cast<int32_t>((hit >> shift) & 0xFF);
          return val[k + 1] >= 0 && val[k] != 0 && byte / val[k] == val[k + 1];
        };
        score = match(16, 6) ? 3 : match(8, 8) ? 2 : match(0, 10) ? 1 : 0;
      }
      if (score > best) {
        best = score;
        pointed = i;
      }
    }
  }
  EvtMapObject* balloon = Record(kBalloon);
  for (int32_t i = 0; i < Count(); ++i) {
    EvtMapObject& m = EvtMapObjects[i];
    if ((m.type & 0xFF00) != kPin) continue;
    if (i == pointed) {
      m.row = 1;
      // Staying on the same pin must not restart the balloon. When the pointer goes straight from
      // one pin to another with a different item, only one hand-over happens, whichever record
      // comes first: the later branch finds the item already changed.
      if (balloon && balloon->item != m.item) {
        if (balloon->item >= 0) HandOver(*balloon, true);
        balloon->state = 0x100;
        balloon->step = 0;
        balloon->event = m.event;
        balloon->item = m.item;
        SndPlayLoaded("SEcmove", 31, -1, -1, 100, 100);
      }
    } else {
      m.row = 0;
      if (balloon && balloon->item >= 0 && balloon->item == m.item) {
        HandOver(*balloon, true);
        balloon->event = m.event;
      }
    }
  }
  // The outputs stay -1 unless the action is released over a pin in this exact mode. A pin without
  // a cell object reports only its type and event.
  if (mode == 0x100 && (ActionState.released & kDecide)) {
    for (int32_t i = 0; i < Count(); ++i) {
      const EvtMapObject& m = EvtMapObjects[i];
      if ((m.type & 0xFF00) != kPin || m.row != 1) continue;
      out[0] = static_cast<int32_t>(m.type);
      out[1] = m.event;
      if (const CObj* o = ObjectOf(m)) {
        out[2] = i;
        out[3] = o->x;
        out[4] = o->y;
      }
      break;
    }
  }
  EVTvarSet(modeVar, mode);
  const int32_t vars[5] = {typeVar, eventVar, objectVar, xVar, yVar};
  for (int k = 0; k < 5; ++k) EVTvarSet(vars[k], out[k]);
}

void EVTsubMapBuild(VMargs*) { EVTmapBuild(); }

void EVTsubMapStep(VMargs* a) {
  const int32_t stateVar = Int(a);
  // Each read consumes one argument, so these three are needed to reach the chosen pin.
  Int(a);
  Int(a);
  Int(a);
  const int32_t chosen = Int(a);
  EVTmapStep(stateVar, chosen);
}

void EVTsubMapPointer(VMargs* a) {
  int32_t v[6];
  for (int32_t& x : v) x = Int(a);
  EVTmapPointer(v[0], v[1], v[2], v[3], v[4], v[5]);
}
