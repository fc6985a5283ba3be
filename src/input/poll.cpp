// The input poll: key space → action words, repeats, precedence, hot keys,
// the keyboard-driven cursor, once per logic step.
#include <algorithm>

#include "input/hotkeys.h"
#include "input/input.h"
#include "platform/input.h"

ActionStateRec ActionState = {};
RepeatCounterSet RepeatCounters = {41, 6, 0, 62, 20, 0, 41, 6};

namespace {
constexpr int kPictureW = 800;
constexpr int kPictureH = 600;

// Actions 2, 3, 5, 13, 30, 31 hide actions 14 and 15; then 4, 14, 15 hide 5.
constexpr uint32_t kHidesMenuKeys = 0xC000202C;
constexpr uint32_t kMenuKeys = 0xC000;
constexpr uint32_t kHidesCancel = 0xC010;
constexpr uint32_t kCancel = 0x20;

// One repeating word: fires on a change, then after the delay every interval.
uint32_t Repeat(uint32_t current, int32_t* delay, int32_t* interval, uint32_t* last, int32_t delaySteps,
                int32_t intervalSteps) {
  uint32_t fired = 0;
  *delay -= 1;
  // A change restarts the delay and fires the whole new word at once; a change to 0 therefore
  // fires nothing. The interval count is not restarted.
  if (current != *last) {
    *delay = delaySteps;
    fired = current;
  } else if (*delay <= 0) {
    *interval -= 1;
    // With 41 and 6, a word held unchanged reaches delay 0 at step 41, and the delay is then put
    // back to 1 so that each later step gets here too. A full interval count fires at step 46 and
    // then at 52, 58 and so on; a partly used count brings the first repeat forward, to step 41 at
    // the earliest.
    if (*interval <= 0) {
      *interval = intervalSteps;
      fired = current;
    }
    *delay += 1;
  }
  *last = current;
  return fired;
}

void Precedence(ActionStateRec& s) {
  uint32_t* words[5] = {&s.current, &s.pressed, &s.released, &s.repeat, &s.slowRepeat};
  uint32_t any = 0;
  // The words are joined first, so an action found in just one of them, such as a release, hides
  // its rivals in all five.
  for (uint32_t* w : words) any |= *w;
  if (any & kHidesMenuKeys) {
    for (uint32_t* w : words) *w &= ~kMenuKeys;
  }
  // Collected again because actions 14 and 15 may be gone by now and must then not hide action 5.
  // With 5 and 14 active, 14 goes and 5 stays; with 4, 5 and 14, only 4 is left.
  any = 0;
  for (uint32_t* w : words) any |= *w;
  if (any & kHidesCancel) {
    for (uint32_t* w : words) *w &= ~kCancel;
  }
}

bool AnyKeyDown(std::initializer_list<int> keys) {
  for (int k : keys) {
    if (KeyState.current[k]) return true;
  }
  return false;
}

void KeyboardCursor(const CursorInfoRec& info) {
  bool fullScreen = PLATinputFullScreen() != 0;
  int x = fullScreen ? info.screenX : info.x;
  int y = fullScreen ? info.screenY : info.y;
  int startX = x, startY = y;
  if (ActionState.keyCursor) {
    int step = 12;
    if ((ActionState.current & (1u << 14)) || AnyKeyDown({0x36, 0x2A, 0x10})) step = 4;
    // Tested last, so the large step wins when both step modifiers are held.
    if ((ActionState.current & (1u << 15)) || AnyKeyDown({0x9D, 0x1D, 0x11})) step = 36;
    // Moving by the repeat word gives one step at the press and a steady run after the delay. At x
    // = 795 a step of 12 to the right stops at 799.
    uint32_t r = ActionState.repeat;
    // The cursor stays inside the picture that it points into.
    if (r & 0x1) x = std::max(x - step, 0);
    if (r & 0x4) y = std::max(y - step, 0);
    if (r & 0x2) x = std::min(x + step, kPictureW - 1);
    if (r & 0x8) y = std::min(y + step, kPictureH - 1);
    if (x != startX || y != startY) INPsetCursorPos(x, y);
  }
  // Stored even when nothing moved, so that the rest of the step sees the position after any
  // keyboard movement.
  ActionState.mouseX = x;
  ActionState.mouseY = y;
}
}  // namespace

void INPresetRepeat() { RepeatCounters = {41, 6, 0, 62, 20, 0, 41, 6}; }

// Each flag clears one group of words; the mouse words belong to the first. The repeat counters
// keep their last word, so clearing does not make a held key look newly changed at the next poll.
int KeyClearLatches(int thisStep, int raw, int previous, int previousRaw) {
  ActionStateRec& s = ActionState;
  if (thisStep) {
    s.current = s.pressed = s.released = s.repeat = s.slowRepeat = 0;
    s.mousePressed = s.mouseReleased = s.mouseHeld = s.mouseRepeat = 0;
  }
  if (raw) s.rawCurrent = s.rawPressed = s.rawReleased = s.rawRepeat = s.rawSlowRepeat = 0;
  if (previous) s.prevCurrent = s.prevPressed = s.prevReleased = s.prevRepeat = s.prevSlowRepeat = 0;
  if (previousRaw)
    s.prevRawCurrent = s.prevRawPressed = s.prevRawReleased = s.prevRawRepeat = s.prevRawSlowRepeat = 0;
  return 0;
}

void INPpoll() {
  ActionStateRec& s = ActionState;
  // The frame change must come before the read: it saves the old key space as the previous one,
  // against which the read finds its edges.
  INPnextFrame();
  INPread();
  CursorInfoRec info;
  INPcursorInfo(&info);

  // Saved before the words below are overwritten; otherwise the previous and current words would
  // be the same.
  s.prevCurrent = s.current;
  s.prevPressed = s.pressed;
  s.prevReleased = s.released;
  s.prevRepeat = s.repeat;
  s.prevSlowRepeat = s.slowRepeat;
  s.prevRawCurrent = s.rawCurrent;
  s.prevRawPressed = s.rawPressed;
  s.prevRawReleased = s.rawReleased;
  s.prevRawRepeat = s.rawRepeat;
  s.prevRawSlowRepeat = s.rawSlowRepeat;

  s.pressed = INPactionMaskPressed(0);
  s.released = INPactionMaskReleased(0);
  // Adding the pressed bits lets an action count as current for this step even if its key was up
  // again by the time of the read.
  s.current = INPactionMaskHeld(0) | s.pressed;

  s.mousePressed = s.mouseReleased = s.mouseHeld = 0;
  for (int i = 0; i < 5; ++i) {
    if (KeyState.pressed[KEY_MOUSE_LEFT + i]) s.mousePressed |= 1u << i;
    if (KeyState.released[KEY_MOUSE_LEFT + i]) s.mouseReleased |= 1u << i;
    if (KeyState.current[KEY_MOUSE_LEFT + i]) s.mouseHeld |= 1u << i;
  }
  s.mouseHeld |= s.mousePressed;

  RepeatCounterSet& c = RepeatCounters;
  s.repeat = Repeat(s.current, &c.fastDelay, &c.fastInterval, &c.fastLast, 41, 6);
  s.slowRepeat = Repeat(s.current, &c.slowDelay, &c.slowInterval, &c.slowLast, 62, 20);
  // The mouse repeat counts on whatever the buttons do: once the first delay is over, every sixth
  // step copies the held buttons and the steps between give 0.
  c.mouseDelay -= 1;
  s.mouseRepeat = 0;
  if (c.mouseDelay <= 0) {
    c.mouseInterval -= 1;
    if (c.mouseInterval <= 0) {
      c.mouseInterval = 6;
      s.mouseRepeat = s.mouseHeld;
    }
    c.mouseDelay += 1;
  }

  // The raw words are copied after the repeats are worked out but before Precedence, so they still
  // contain the actions that it hides.
  s.rawCurrent = s.current;
  s.rawPressed = s.pressed;
  s.rawReleased = s.released;
  s.rawRepeat = s.repeat;
  s.rawSlowRepeat = s.slowRepeat;

  Precedence(s);
  uint32_t async = INPasyncActionMask(0, 0xFFFFFFFFu, 0x8001);
  HOTKEYrun(async);
  // Runs after Precedence because it moves the cursor by the filtered current and repeat words.
  KeyboardCursor(info);

  // A pointer outside 0 to 799 by 0 to 599 empties this step's action, mouse and raw words; the
  // previous words stay. The hot keys have already run by then.
  if (s.mouseX < 0 || s.mouseX >= kPictureW || s.mouseY < 0 || s.mouseY >= kPictureH) KeyClearLatches(1, 1, 0, 0);
}

int32_t INPmouseX() { return ActionState.mouseX; }
int32_t INPmouseY() { return ActionState.mouseY; }
int32_t INPmouseButtonLeft() { return KeyState.current[KEY_MOUSE_LEFT]; }
int32_t INPmouseButtonRight() { return KeyState.current[KEY_MOUSE_RIGHT]; }
uint32_t INPpadAll() { return ActionState.current; }
