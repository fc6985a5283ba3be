// The input method under the scripts' wishes.
#include "input/ime.h"

#include "platform/ime.h"
#include "shell/frame.h"
#include "shell/probe.h"

// Keeps the platform's input method in line with the script wishes, using one shared state record.
// IMEupdate reads the enabled and open status, corrects what goes against a wish, then passes
// waiting messages to IMEonMessage, which runs the same enforcement before it judges a message.
// The updateGuard field keeps these two from nesting without end. IMEattach has to obtain a
// context first; until then the getters, setters, update and message handling return early.
ImeStateRec ImeState = {};
int32_t ImeEnableWish = 0;
int32_t ImeOpenWish = 0;
int32_t ImeUiWish = 0;
uint32_t ImeConvWish = 0;
uint32_t ImeSentWish = 0;
int32_t ImeCompLimit = 200;

namespace {
bool Live() { return ImeState.context != 0; }

struct WishRow {
  uint32_t wish, mode;
};
constexpr WishRow kConversionWishes[] = {{0x4000, 0x19}, {0x2000, 0x1B}, {0x400, 0x09}, {0x200, 0x0B},
                                         {0x100, 0x08},  {0x20, 0x13},   {0x2, 0x03},   {0x1, 0x00}};
constexpr WishRow kSentenceWishes[] = {{0x10, 0x08}, {0x8, 0x01}, {0x4, 0x10}, {0x2, 0x04}, {0x1, 0x00}};

template <size_t N>
uint32_t ModeOfWish(const WishRow (&rows)[N], uint32_t wish, uint32_t current) {
  // A wish without a matching row leaves the current mode. Rows replace the mode rather than
  // combine: conversion wish 0x2002 picks 0x1B, then 0x03, and ends as 0x03.
  uint32_t mode = current;
  for (const WishRow& r : rows) {
    if (wish & r.wish) mode = r.mode;
  }
  return mode;
}

// A setter obeys the wish: it will not turn on what is wished off, or off
// what is wished on.
bool Forbidden(int on, int32_t wish) { return (on && wish == 0) || (!on && wish == 1); }

void HandleWaitingMessages() {
  PlatImeMessage m;
  // The context is tested again each round, so a detach during handling ends the loop.
  while (Live() && PLATimeNextMessage(&m)) {
    void* window = ImeState.window;
    int32_t result = 0;
    IMEonMessage(&window, &m.kind, &m.wparam, &m.lparam, &result);
  }
}
}  // namespace

uint32_t IMEconversionOfWish(uint32_t wish) { return ModeOfWish(kConversionWishes, wish, 0); }
uint32_t IMEsentenceOfWish(uint32_t wish) { return ModeOfWish(kSentenceWishes, wish, 0); }

void IMEresetWishes() {
  // Zero here forces off, whereas zero in the two mode wishes below means no change.
  ImeEnableWish = ImeOpenWish = ImeUiWish = 0;
  ImeConvWish = ImeSentWish = 0;
  ImeCompLimit = 200;
}

int IMEattach(void* window) {
  // Any held context is given up first; if attaching then fails, the record stays without window
  // or context, though 1 is still returned.
  IMEdetach();
  if (!PLATimeAttach()) return 1;
  ImeState.window = window;
  ImeState.context = 1;
  return 1;
}

int IMEdetach() {
  if (ImeState.context) PLATimeDetach();
  ImeState.window = nullptr;
  ImeState.context = 0;
  return 1;
}

int IMEgetEnable() {
  if (!Live()) return 0;
  ImeState.enabled = PLATimeEnabled();
  // A disabled input method counts as closed, with its flag off.
  if (!ImeState.enabled) ImeState.open = ImeState.showUi = 0;
  return ImeState.enabled;
}

int IMEenable(int on) {
  if (!Live() || Forbidden(on, ImeEnableWish)) return 0;
  int previous = ImeState.enabled;
  PLATimeSetEnabled(on);
  // Read back, so the record holds what the platform accepted rather than what was asked.
  IMEgetEnable();
  return previous;
}

int IMEgetOpen() {
  if (!Live()) return 0;
  ImeState.open = PLATimeOpen();
  if (!ImeState.open) ImeState.showUi = 0;
  return ImeState.open;
}

int IMEsetOpen(int open) {
  if (!Live() || Forbidden(open, ImeOpenWish)) return 0;
  int result = PLATimeSetOpen(open);
  IMEgetOpen();
  return result;
}

int IMEsetThirdFlag(int on) {
  if (!Live() || Forbidden(on, ImeUiWish)) return 0;
  // Only the record changes; the next status read that finds the input method closed or disabled
  // clears it again.
  ImeState.showUi = on ? 1 : 0;
  return 1;
}

int IMEgetThirdFlag() { return ImeState.context ? ImeState.showUi : 0; }

int IMEgetConversion(uint32_t* conversion, uint32_t* sentence) {
  if (!Live()) return 0;
  return PLATimeGetConversion(conversion, sentence);
}

int IMEsetConversion(int32_t conversion, int32_t sentence) {
  if (!Live()) return 0;
  uint32_t c = 0, s = 0;
  // The current modes are needed only when one is kept. If they can't be read, nothing is set, as
  // the kept one would become 0.
  if ((conversion == -1 || sentence == -1) && !PLATimeGetConversion(&c, &s)) return 0;
  if (conversion != -1) c = static_cast<uint32_t>(conversion);
  if (sentence != -1) s = static_cast<uint32_t>(sentence);
  return PLATimeSetConversion(c, s);
}

int IMEsetComposition(uint32_t index, const void* comp, int compBytes, const void* read, int readBytes) {
  if (!Live()) return 0;
  return PLATimeSetComposition(index, ImeWideMode, comp, compBytes, read, readBytes);
}

int IMEgetComposition(uint32_t index, void* buffer, int size) {
  if (!Live()) return -1;
  const int terminator = ImeWideMode ? 2 : 1;
  if (!buffer || size < terminator) return 0;
  int room = size - terminator;
  if (ImeWideMode) room &= ~1;  // whole UTF-16 units only
  int length = PLATimeGetComposition(index, ImeWideMode, buffer, room);
  if (length < 0) return 0;
  // Keeps the terminator inside the buffer. Wide with size 7: room goes from 5 to 4, so the zeros
  // land at bytes 4 and 5 at the latest.
  if (length > room) length = room;
  auto* bytes = static_cast<uint8_t*>(buffer);
  for (int i = 0; i < terminator; ++i) bytes[length + i] = 0;
  return length;
}

int IMEnotify(int action, int index, int value) {
  if (!Live()) return 0;
  return PLATimeNotify(action, index, value);
}

int IMEsetCandidateRect(int x, int y, int w, int h) {
  if (!Live()) return 0;
  PLATimeSetCandidateRect(x, y, w, h);
  return 1;
}

int IMEupdate() {
  if (!Live()) return 0;
  int enabled = IMEgetEnable();
  if (!enabled && ImeEnableWish == 1) IMEenable(1);
  else if (enabled && ImeEnableWish == 0) IMEenable(0);

  int open = IMEgetOpen();
  if (!open && ImeOpenWish == 1) IMEsetOpen(1);
  else if (open && ImeOpenWish == 0) IMEsetOpen(0);

  if (ImeState.showUi == 0 && ImeUiWish == 1) {
    // Opened first, so that the flag holds once the IME is open; an IME that
    // stays closed takes the flag back when its status is read.
    if (!IMEgetOpen()) IMEsetOpen(1);
    IMEsetThirdFlag(1);
    IMEgetOpen();
  } else if (ImeState.showUi == 1 && ImeUiWish == 0) {
    IMEsetThirdFlag(0);
  }

  uint32_t conversion = 0, sentence = 0;
  if (PLATimeGetConversion(&conversion, &sentence)) {
    // A zero wish is tested apart because wish 0x1 asks for mode 0x00, a real change.
    uint32_t c = ImeConvWish ? ModeOfWish(kConversionWishes, ImeConvWish, conversion) : conversion;
    uint32_t s = ImeSentWish ? ModeOfWish(kSentenceWishes, ImeSentWish, sentence) : sentence;
    if (c != conversion || s != sentence) PLATimeSetConversion(c, s);
  }

  // The request stays pending while the flag is off and is served once it turns on.
  if (ImeState.redraw && ImeState.showUi == 1) {
    PLATimeRedraw();
    ImeState.redraw = 0;
  }

  // The messages that arrived since the last frame, with the wishes just
  // enforced.
  if (!ImeState.updateGuard) {
    // Wishes were enforced just above, so messages handled here skip another IMEupdate.
    ImeState.updateGuard = 1;
    HandleWaitingMessages();
    ImeState.updateGuard = 0;
  }
  return 1;
}

int IMEonNotify(uint32_t notification) {
  switch (notification) {
    case PIME_NOTIFY_CLOSE_STATUS:
    case PIME_NOTIFY_OPEN_STATUS:
    case PIME_NOTIFY_CHANGE_CANDIDATE:
    case PIME_NOTIFY_CLOSE_CANDIDATE:
    case PIME_NOTIFY_OPEN_CANDIDATE:
    case PIME_NOTIFY_GUIDELINE:
      ImeState.redraw = 1;
      ImeLatchClear = 1;
      return 1;
    default: return 0;
  }
}

int IMEonMessage(void** window, int* message, uint32_t* wparam, uint32_t* lparam, int32_t* result) {
  (void)window;
  (void)result;
  if (!Live()) return 0;
  if (!ImeState.updateGuard) {
    // With the guard set, the update leaves the queue alone; otherwise waiting messages would be
    // handled ahead of this one.
    ImeState.updateGuard = 1;
    IMEupdate();
    ImeState.updateGuard = 0;
  }
  // Taken after the update, since enforcing a wish may have changed the flag.
  const int taken = ImeState.showUi == 0 ? 1 : 0;
  switch (*message) {
    case PIME_START_COMPOSITION:
    case PIME_END_COMPOSITION:
    case PIME_CONTROL:
    case PIME_SELECT:
    case PIME_CHAR:
    case PIME_KEYDOWN:
    case PIME_KEYUP: return taken;
    case PIME_COMPOSITION:
    case PIME_COMPOSITION_FULL:
      IMEonComposition(*lparam);
      return taken;
    case PIME_SET_CONTEXT:
      // Edited in place, and 0 is returned so that default handling follows.
      if (ImeState.showUi == 0) *lparam &= ~PIME_SHOW_UI_ALL;
      return 0;
    case PIME_NOTIFY:
      // The listed status notices are claimed even while the flag is on.
      if (IMEonNotify(*wparam)) return 1;
      return taken;
    default: return 0;
  }
}
