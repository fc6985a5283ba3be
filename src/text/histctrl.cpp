// HistoryCtrl: the backlog window's controls, run once per call from the
// script's backlog loop. Sub-codes fill and set up the slots, show and hide
// them, shift replayed text, and run the per-step update.
#include "text/histctrl.h"

#include <cstring>

#include "adv/gblsave.h"
#include "gfx/cmd_fx.h"
#include "gfx/surface.h"
#include "input/input.h"
#include "script/args.h"
#include "script/cobj.h"
#include "script/vm.h"
#include "sound/channel.h"
#include "sound/snd.h"
#include "sound/voice.h"
#include "text/msgwin.h"

// Runs the backlog window's controls from script calls. The script fills HistoryCtrlSlots, runs
// the set-up, shows the objects, then calls the update once per step. The update hit-tests the
// controls, moves the buttons' cells with their states, lays out the track and bar again when
// their registers have changed, and turns at most one request into status bits, with a new row in
// register 181 for scrolling. HistoryCtrlRun carries states and last layouts between steps, and
// the set-up must clear it before the states are used afresh.
int32_t HistoryCtrlSlots[HIST_CTRL_SLOTS][HIST_CTRL_WORDS];
HistCtrlRun HistoryCtrlRun[HIST_CTRL_SLOTS];

namespace {

constexpr uint32_t kSetUpChange = 0x80000000u;
constexpr uint32_t kA2 = 1u << 2, kA3 = 1u << 3, kA4 = 1u << 4, kA5 = 1u << 5, kA30 = 1u << 30, kA31 = 1u << 31;
constexpr int kRows = 180, kRow = 181, kFirst = 182, kLast = 183, kVoiceSlot = 196, kVoiceChr = 197;

// Bits of a slot's word 0. The shape, pixel, source and blocking bits have an effect only together
// with kHitTested, and kGiveSurface only together with kSetUp.
enum Flag : uint32_t {
  kSetUp = 0x1,
  kShowHide = 0x10,
  kGiveSurface = 0x20,
  kHitTested = 0x100,
  kShape = 0x200,
  kPixel = 0x400,
  kAtSource = 0x800,
  kBlocks = 0x1000,
};

int32_t Reg(int n) { return GlobalVars[n]; }
uint32_t Flags(int k) { return static_cast<uint32_t>(HistoryCtrlSlots[k][0]); }
int32_t ObjectNo(int k) { return HistoryCtrlSlots[k][1]; }
// A negative object number switches the slot off; callers test for null.
CObj* Object(int k) { return ObjectNo(k) >= 0 ? CObjGet(ObjectNo(k)) : nullptr; }
bool HasCells(int32_t surface) {
  const SurfRec* s = DXGLsurf(surface);
  return s && s->cells && s->cellCount > 0;
}

// The track cell of slot 0 or 1: word 5 (or the slot's default cell) of the
// surface of word 4 (or the object's own).
const CellRect* TrackCell(int k, const CObj* o) {
  const int32_t surface = HistoryCtrlSlots[k][4] >= 0 ? HistoryCtrlSlots[k][4] : o->source;
  // The default cell is the slot's own number: 0 for the track, 1 for the range bar.
  const int32_t cell = HistoryCtrlSlots[k][5] >= 0 ? HistoryCtrlSlots[k][5] : k;
  return DXGLgetCell(surface, cell);
}

// The object over rows first to last of count along the track.
void LayOut(int k, int32_t count, int32_t first, int32_t last) {
  CObj* o = Object(k);
  if (!o || count < 1) return;
  const CellRect* t = TrackCell(k, o);
  if (!t) return;
  o->x = t->srcX;
  // With 10 rows on a track 200 high at 30, row 3 starts at 3 * 200 / 10 + 30 = 90. The product is
  // 64-bit so that large registers do not overflow it.
  o->y = static_cast<int32_t>(int64_t{first} * t->height / count + t->srcY);
  o->srcW = t->width;
  // The height comes from the next row's rounded top, so neighbouring rows meet without gaps: 3
  // rows on a height of 100 get 33, 33 and 34.
  o->srcH = static_cast<int32_t>(int64_t{last + 1} * t->height / count + t->srcY - o->y);
  o->anchorX = o->anchorY = 0;
  o->changed = 1;
}

void LayOutTrack() {
  LayOut(HIST_TRACK, Reg(kRows), Reg(kRow), Reg(kRow));
  HistCtrlRun& r = HistoryCtrlRun[HIST_TRACK];
  // Recorded even if LayOut had nothing to place, so Update does not try again until a register
  // changes.
  r.laid[0] = Reg(kRow), r.laid[1] = Reg(kRows);
}

void LayOutRange() {
  LayOut(HIST_RANGE, Reg(kRows), Reg(kFirst), Reg(kLast));
  HistCtrlRun& r = HistoryCtrlRun[HIST_RANGE];
  r.laid[0] = Reg(kFirst), r.laid[1] = Reg(kLast), r.laid[2] = Reg(kRows);
}

// 1 when the mouse is over the control; a hit blocking control sets *block.
bool HitTest(int k, bool* block) {
  const uint32_t flags = Flags(k);
  CObj* o = Object(k);
  if (!o || !(flags & kHitTested) || !DXGLisSurf(o->source)) return false;
  // The test may dress the object in its shape cell, so the whole record is saved here and put
  // back before returning; the drawn look does not change.
  const CObj saved = *o;
  bool swapped = false;
  if ((flags & kShape) && DXGLisSurf(HistoryCtrlSlots[k][4]) && DXGLgetCell(HistoryCtrlSlots[k][4], HistoryCtrlSlots[k][5])) {
    o->source = HistoryCtrlSlots[k][4];
    DXGLapplyCell(ObjectNo(k), HistoryCtrlSlots[k][5], HistoryCtrlSlots[k][4]);
    swapped = true;
  }
  bool hit;
  if (flags & kPixel) {
    if (swapped) o->colourKey = 0;
    // With the shape swapped in, the top byte is ignored, so a result of 0xFF000000 is no hit.
    hit = (CHitPixel(ObjectNo(k)) & (swapped ? 0xFFFFFFu : 0xFFFFFFFFu)) != 0;
  } else {
    const int64_t x = (flags & kAtSource) ? o->srcX : o->x, y = (flags & kAtSource) ? o->srcY : o->y;
    const int64_t mx = ActionState.mouseX, my = ActionState.mouseY;
    // The right and bottom edges are outside: at x 100, width 40 and anchor 0, the mouse hits from
    // 100 to 139.
    hit = mx >= x - o->anchorX && mx < x + o->srcW - o->anchorX && my >= y - o->anchorY &&
          my < y + o->srcH - o->anchorY;
  }
  *o = saved;
  if (hit && (flags & kBlocks)) *block = true;
  return hit;
}

// A button's state after a hit test, its cell following the state.
void StateStep(int k, bool hit) {
  HistCtrlRun& r = HistoryCtrlRun[k];
  // State 0 is off and stays off. 1 and 2 are idle and under the mouse; 3 and 4 are the same pair
  // for a voice that is playing. A hit moves 1 to 2 or 3 to 4, and leaving moves it back.
  if (r.state != 0) r.state = hit ? (r.state > 2 ? 4 : 2) : (r.state > 2 ? 3 : 1);
  CObj* o = Object(k);
  const int32_t base = HistoryCtrlSlots[k][3];
  // The slot's object must exist, which Update checks before calling. With base 10, state 2 shows
  // cell 12.
  if (r.state != r.drawn && base >= 0 && HasCells(o->source)) {
    DXGLapplyCell(ObjectNo(k), base + r.state, -1);
    o->changed = 1;
    r.drawn = r.state;
  }
}

bool VoiceEnabled() {
  const int32_t slot = Reg(kVoiceSlot), character = Reg(kVoiceChr);
  // Besides the flag lookup, this range check covers the VoiceChannels index that Update uses
  // right after.
  if (slot < 0 || slot > 3 || character < 0 || character >= VOICE_CHARACTERS) return false;
  return GblFlagTest(voiceFlag[character]) != 0;
}

enum class Req { None, Close, Up, Down, Row, Voice };

// The per-step update: the first request found wins.
uint32_t Update() {
  const uint32_t pressed = ActionState.pressed, repeat = ActionState.repeat;
  bool block = false;
  Req req = Req::None;
  int32_t row = 0;
  if (Object(HIST_CLOSE)) {
    HistCtrlRun& r = HistoryCtrlRun[HIST_CLOSE];
    if (r.state == 0) r.state = 1;
    StateStep(HIST_CLOSE, HitTest(HIST_CLOSE, &block));
    // One input closes only with the mouse on the button, the other wherever the mouse is.
    if ((r.state == 2 && (pressed & kA4)) || (pressed & kA5)) req = Req::Close;
  }
  if (Object(HIST_UP)) {
    HistCtrlRun& r = HistoryCtrlRun[HIST_UP];
    // At the first row the button is off. Its requests need a state other than 0, so the row is
    // not taken below 0.
    if (Reg(kRow) < 1) r.state = 0;
    else if (r.state == 0) r.state = 1;
    StateStep(HIST_UP, HitTest(HIST_UP, &block));
    if (req == Req::None && ((r.state == 2 && (repeat & kA4)) || (r.state != 0 && (repeat & (kA2 | kA30)))))
      req = Req::Up;
  }
  if (Object(HIST_DOWN)) {
    HistCtrlRun& r = HistoryCtrlRun[HIST_DOWN];
    // The same guard at the last row. An empty list turns the button off too, since row 0 is not
    // below -1.
    if (int64_t{Reg(kRow)} >= int64_t{Reg(kRows)} - 1) r.state = 0;
    else if (r.state == 0) r.state = 1;
    StateStep(HIST_DOWN, HitTest(HIST_DOWN, &block));
    if (req == Req::None && ((r.state == 2 && (repeat & kA4)) || (r.state != 0 && (repeat & (kA3 | kA31)))))
      req = Req::Down;
  }
  if (CObj* o = Object(HIST_TRACK)) {
    const HistCtrlRun& r = HistoryCtrlRun[HIST_TRACK];
    // Laid out before the hit test, so the mouse is tested against the thumb's present place.
    if (Reg(kRow) != r.laid[0] || Reg(kRows) != r.laid[1]) LayOutTrack();
    const bool hit = HitTest(HIST_TRACK, &block);
    const int32_t count = Reg(kRows);
    const CellRect* t = TrackCell(HIST_TRACK, o);
    // With 10 rows on a track 200 high at 30, the rows end at 50, 70, 90, 110 and so on, so a
    // mouse at 95 gives row 3. A mouse above the track gives row 0.
    if (req == Req::None && hit && (ActionState.current & kA4) && t && count >= 1) {
      // The row under the mouse; below the track, the last row.
      int32_t i = 0;
      while (i < count && ActionState.mouseY >= int64_t{i + 1} * t->height / count + t->srcY) ++i;
      if (i >= count) i = count - 1;
      // Staying on the present row makes no request, so holding the button still does not report
      // scrolling at every step.
      if (i != Reg(kRow)) req = Req::Row, row = i;
    }
  }
  if (Object(HIST_RANGE)) {
    const HistCtrlRun& r = HistoryCtrlRun[HIST_RANGE];
    if (Reg(kFirst) != r.laid[0] || Reg(kLast) != r.laid[1] || Reg(kRows) != r.laid[2]) LayOutRange();
  }
  if (Object(HIST_VOICE)) {
    HistCtrlRun& r = HistoryCtrlRun[HIST_VOICE];
    if (!VoiceEnabled()) {
      r.state = 0;
    } else {
      uint32_t status = 0;
      DSLgetStatus(VoiceChannels[Reg(kVoiceSlot)], &status);
      if (!(status & SND_PLAYING)) {
        // When playback ends, 3 or 4 falls back to 1, while 1 and 2 are kept so that the hover
        // state survives.
        if (r.state < 1 || r.state > 2) r.state = 1;
      } else if (r.state < 3) {
        r.state = 3;
      }
    }
    StateStep(HIST_VOICE, HitTest(HIST_VOICE, &block));
    // The press need not be on the voice button: it counts anywhere except over a blocking
    // control. This has to come last because the hit tests above fill in block.
    if (req == Req::None && !block && r.state != 0 && (pressed & kA4)) req = Req::Voice;
  }
  switch (req) {
    case Req::Row: GlobalVars[kRow] = row; return HIST_REQ_SCROLL;
    case Req::Up: GlobalVars[kRow] -= 1; return HIST_REQ_SCROLL;
    case Req::Down: GlobalVars[kRow] += 1; return HIST_REQ_SCROLL;
    case Req::Close: return HIST_REQ_CLOSE;
    case Req::Voice: return HIST_REQ_VOICE;
    case Req::None: break;
  }
  return 0;
}

void SetUp() {
  for (int k = 0; k < HIST_CTRL_SLOTS; ++k) {
    CObj* o = Object(k);
    if (!o || !(Flags(k) & kSetUp)) continue;
    // The state drawn becomes 0, so the first active state in Update differs from it and sets the
    // button's cell.
    HistoryCtrlRun[k] = {};
    if (!(Flags(k) & kGiveSurface)) continue;
    const int32_t surface = HistoryCtrlSlots[k][2];
    if (DXGLisSurf(surface) && surface != o->source) o->source = surface, o->changed = 1;
    if (HistoryCtrlSlots[k][3] >= 0 && HasCells(o->source)) DXGLapplyCell(ObjectNo(k), HistoryCtrlSlots[k][3], -1);
  }
  // Done after the loop, because the loop clears the recorded layouts and may change the source
  // surface that TrackCell falls back on.
  LayOutTrack();
  LayOutRange();
}

void ShowAll(int32_t shown) {
  for (int k = 0; k < HIST_CTRL_SLOTS; ++k) {
    CObj* o = Object(k);
    if (!o || !(Flags(k) & kShowHide)) continue;
    o->shown = shown;
    o->changed = 1;
  }
}

}  // namespace

void cmdHistoryCtrl(VMargs* a) {
  int32_t sub = 0, statusVar = 0;
  VMgetInt(VMgetInt(a, &sub), &statusVar);
  // Variable 0 or a number out of range means that no status is reported; the sub-code still runs.
  int32_t* status = statusVar >= 1 && statusVar < VM_GLOBALS ? &GlobalVars[statusVar] : nullptr;
  // Only the low 16 bits carry over, so the request bits of the previous step vanish by
  // themselves.
  uint32_t value = status ? static_cast<uint32_t>(*status) & 0xFFFFu : 0;
  switch (sub) {
    case 0:
      std::memset(HistoryCtrlSlots, 0, sizeof HistoryCtrlSlots);
      value = 0;
      break;
    case 1: {
      int32_t slot = -1;
      VMgetInt(a, &slot);
      if (slot >= 0 && slot < HIST_CTRL_SLOTS)
        for (int32_t& w : HistoryCtrlSlots[slot]) VMgetInt(a, &w);
      break;
    }
    case 15:
      SetUp();
      value |= kSetUpChange | 0x1;
      break;
    case 16:
      ShowAll(1);
      value |= kSetUpChange | 0x2;
      break;
    case 32:
      // Bit 1 of the status tells that the controls are shown, bit 0 that they are set up;
      // sub-code 48 clears the latter.
      ShowAll(0);
      value = (value & ~0x2u) | kSetUpChange;
      break;
    case 48:
      value = (value & ~0x1u) | kSetUpChange;
      break;
    case 64:
      value |= Update();
      break;
    case 128: {
      int32_t x = 0, y = 0, z = 0;
      VMgetInt(VMgetInt(VMgetInt(a, &x), &y), &z);
      // The \xi escape adds the x offset to the line start; the third value is read and dropped.
      ReplayTextOffset = TextOffset{x, y};
      break;
    }
    default:
      break;
  }
  if (status) *status = static_cast<int32_t>(value);
}
