// The SDL input method: text input started and stopped for the main window,
// the editing string and the committed text turned into the input method's
// messages. What SDL cannot do is listed in platform/ime.h.
#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "platform/codepage.h"
#include "platform/ime.h"
#include "platform/sdl/input_sdl.h"
#include "platform/sdl/sdl_pump.h"
#include "platform/window.h"

namespace {
struct SdlIme {
  bool attached = false;
  bool composing = false;
  std::u16string comp;  // the editing string
  int cursor = 0;       // in UTF-16 units
  int selection = 0;    // length of the selected part, in units
  std::u16string result;
  std::deque<PlatImeMessage> messages;
  int hooks = 0, nextHook = 1;
};
SdlIme gIme;

// Messages wait only while an input context is held, and never pile up
// beyond what a few frames produce.
constexpr size_t kMaxMessages = 256;
void Queue(int kind, uint32_t lparam) {
  if (!gIme.attached) return;
  if (gIme.messages.size() >= kMaxMessages) gIme.messages.pop_front();
  gIme.messages.push_back({kind, 0, lparam});
}

constexpr uint32_t kEditParts = PIME_GCS_COMPSTR | PIME_GCS_COMPATTR | PIME_GCS_CURSORPOS;

// SDL reports positions in code points; the composition counts UTF-16 units.
int UnitsOfCodePoints(const std::u16string& s, int codePoints) {
  int units = 0;
  for (int cp = 0; cp < codePoints && units < static_cast<int>(s.size()); ++cp) {
    bool pair = s[units] >= 0xD800 && s[units] <= 0xDBFF && units + 1 < static_cast<int>(s.size());
    units += pair ? 2 : 1;
  }
  return units;
}

void Editing(const char* utf8, int start, int length) {
  std::u16string text = PLATutf8ToUtf16(utf8 ? utf8 : "");
  if (text.empty()) {
    if (gIme.composing) {
      gIme.comp.clear();
      Queue(PIME_COMPOSITION, 0);
      Queue(PIME_END_COMPOSITION, 0);
      gIme.composing = false;
    }
    return;
  }
  if (!gIme.composing) Queue(PIME_START_COMPOSITION, 0);
  gIme.composing = true;
  gIme.comp = text;
  gIme.cursor = UnitsOfCodePoints(text, std::max(start, 0));
  gIme.selection = std::max(length, 0) > 0 ? UnitsOfCodePoints(text, start + length) - gIme.cursor : 0;
  Queue(PIME_COMPOSITION, kEditParts);
}

void Committed(const char* utf8) {
  if (!gIme.composing) Queue(PIME_START_COMPOSITION, 0);
  gIme.comp.clear();
  gIme.result = PLATutf8ToUtf16(utf8 ? utf8 : "");
  Queue(PIME_COMPOSITION, PIME_GCS_RESULTSTR);
  Queue(PIME_END_COMPOSITION, 0);
  gIme.composing = false;
}

// Attributes of the editing string: the selection is the conversion target
// within converted text; without a selection everything is input.
std::string Attributes() {
  std::string a(gIme.comp.size(), static_cast<char>(gIme.selection > 0 ? IME_ATTR_CONVERTED : IME_ATTR_INPUT));
  for (int i = gIme.cursor; i < gIme.cursor + gIme.selection && i < static_cast<int>(a.size()); ++i)
    a[static_cast<size_t>(i)] = static_cast<char>(IME_ATTR_TARGET_CONVERTED);
  return a;
}

int Copy(const void* data, size_t bytes, void* buffer, int size) {
  size_t n = size > 0 ? std::min(bytes, static_cast<size_t>(size)) : 0;
  if (n) std::memcpy(buffer, data, n);
  return static_cast<int>(bytes);
}

int StringPart(const std::u16string& s, int wide, void* buffer, int size) {
  if (wide) return Copy(s.data(), s.size() * 2, buffer, size);
  std::string n = PLATutf16ToSjis(s);
  return Copy(n.data(), n.size(), buffer, size);
}

// Narrow attributes: one per Shift-JIS byte of each unit's character.
std::string NarrowAttributes(const std::string& perUnit) {
  std::string out;
  for (size_t u = 0; u < gIme.comp.size(); ++u)
    out.append(PLATutf16ToSjis(gIme.comp.substr(u, 1)).size(), perUnit[u]);
  return out;
}
}  // namespace

void SDLimeOnEvent(const SDL_Event& e) {
  switch (e.type) {
    case SDL_TEXTEDITING: Editing(e.edit.text, e.edit.start, e.edit.length); break;
#if SDL_VERSION_ATLEAST(2, 0, 22)
    case SDL_TEXTEDITING_EXT:
      Editing(e.editExt.text, e.editExt.start, e.editExt.length);
      SDL_free(e.editExt.text);
      break;
#endif
    case SDL_TEXTINPUT: Committed(e.text.text); break;
    default: break;
  }
}

int PLATimeAttach() {
  gIme.attached = SDLmainWindow() != nullptr;
#if SDL_VERSION_ATLEAST(2, 0, 22)
  // Editing strings longer than the fixed event buffer come whole.
  SDL_SetHint(SDL_HINT_IME_SUPPORT_EXTENDED_TEXT, "1");
#endif
  return gIme.attached ? 1 : 0;
}

void PLATimeDetach() {
  gIme.attached = false;
  gIme.composing = false;
  gIme.comp.clear();
  gIme.messages.clear();
}

int PLATimeNextMessage(PlatImeMessage* out) {
  if (gIme.messages.empty()) return 0;
  *out = gIme.messages.front();
  gIme.messages.pop_front();
  return 1;
}

int PLATimeSetEnabled(int on) {
  if (!gIme.attached) return 0;
  if (on) SDL_StartTextInput();
  else SDL_StopTextInput();
  return 1;
}

int PLATimeEnabled() { return gIme.attached && SDL_IsTextInputActive() ? 1 : 0; }

// The input method cannot be opened or closed from here.
int PLATimeSetOpen(int) { return 0; }
int PLATimeOpen() { return PLATimeEnabled(); }
int PLATimeGetConversion(uint32_t*, uint32_t*) { return 0; }
int PLATimeSetConversion(uint32_t, uint32_t) { return 0; }

int PLATimeGetComposition(uint32_t part, int wide, void* buffer, int size) {
  if (!gIme.attached) return -1;
  switch (part) {
    case PIME_GCS_COMPSTR: return StringPart(gIme.comp, wide, buffer, size);
    case PIME_GCS_COMPATTR: {
      std::string a = Attributes();
      if (!wide) a = NarrowAttributes(a);
      return Copy(a.data(), a.size(), buffer, size);
    }
    case PIME_GCS_RESULTSTR: return StringPart(gIme.result, wide, buffer, size);
    case PIME_GCS_CURSORPOS:
      return wide ? gIme.cursor : static_cast<int>(PLATutf16ToSjis(gIme.comp.substr(0, gIme.cursor)).size());
    case PIME_GCS_COMPCLAUSE:
    case PIME_GCS_READSTR:
    case PIME_GCS_READATTR:
    case PIME_GCS_READCLAUSE: return 0;  // not reported here
    default: return -1;
  }
}

int PLATimeCanRewrite() { return 0; }
int PLATimeSetComposition(uint32_t, int, const void*, int, const void*, int) { return 0; }

int PLATimeNotify(int action, int, int) {
  if (!gIme.attached || action != PIME_ACTION_CANCEL) return 0;
  // Stopping and starting text input drops the composition under way.
  bool active = SDL_IsTextInputActive();
  SDL_StopTextInput();
  if (active) SDL_StartTextInput();
  if (gIme.composing) {
    gIme.comp.clear();
    Queue(PIME_COMPOSITION, 0);
    Queue(PIME_END_COMPOSITION, 0);
    gIme.composing = false;
  }
  return 1;
}

void PLATimeSetCandidateRect(int x, int y, int w, int h) {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  if (!PLATwindowFromPicture(x, y, &x0, &y0) || !PLATwindowFromPicture(x + w, y + h, &x1, &y1)) return;
  SDL_Rect r{x0, y0, std::max(x1 - x0, 1), std::max(y1 - y0, 1)};
  SDL_SetTextInputRect(&r);
}

// The input method draws its own windows; nothing to ask for.
void PLATimeRedraw() {}

int PLAThookInstall(int) {
  if (gIme.hooks++ == 0) SDL_DisableScreenSaver();
  return gIme.nextHook++;
}

int PLAThookRemove(int handle) {
  if (handle <= 0 || gIme.hooks == 0) return 0;
  if (--gIme.hooks == 0) SDL_EnableScreenSaver();
  return 1;
}
