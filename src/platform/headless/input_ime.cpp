// Headless input method: an in-memory composition that tests drive through
// hl_input.h, with every change reported as the input method's messages.
#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "platform/codepage.h"
#include "platform/headless/hl_input.h"
#include "platform/ime.h"

namespace {
// Simulates an input method in one shared in-memory state with two sides: the HLime functions play
// the user, and the PLATime functions answer the program. A user action changes the composition
// first and then queues messages; the program takes these one at a time with PLATimeNextMessage
// and fetches the parts with PLATimeGetComposition. Text stays in Shift-JIS with byte offsets and
// is converted at the platform calls when the caller asks for the wide form. Calls that read or
// change composition, conversion or open state fail until PLATimeAttach has succeeded. Nothing
// here takes a lock, so callers must keep to one thread.
struct HlIme {
  bool available = true;
  // When false, PLATimeSetComposition refuses every write, to play an input method whose
  // composition cannot be replaced.
  bool rewrite = true;
  bool attached = false;
  bool enabled = true;
  bool open = false;
  // Set between the start message and the end message, so that repeated HLimeCompose calls queue
  // only one start.
  bool composing = false;
  uint32_t conversion = 0x19, sentence = 0x08;
  // The composition in Shift-JIS with one attribute per byte; clauses are
  // byte offsets.
  std::string comp, compAttr, read, readAttr, result;
  std::vector<uint32_t> compClause, readClause;
  int cursor = 0;  // characters
  std::deque<PlatImeMessage> messages;
  int cancels = 0, reverts = 0, writes = 0, redraws = 0;
  int candX = 0, candY = 0;
  int hooks = 0, nextHook = 1;
  bool hookFail = false;
};
HlIme gIme;

// 0xA0 to 0xDF lies outside both ranges, so half-width katakana count as one byte.
bool IsLead(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

// Byte length of the Shift-JIS character at i.
size_t CharLen(const std::string& s, size_t i) { return (IsLead(s[i]) && i + 1 < s.size()) ? 2 : 1; }

// Byte offset of each character start, and the total at the end.
std::vector<size_t> CharStarts(const std::string& s) {
  std::vector<size_t> starts;
  for (size_t i = 0; i < s.size(); i += CharLen(s, i)) starts.push_back(i);
  // Because of this extra entry an empty string still yields one offset, 0, and starts[c + 1] -
  // starts[c] is the byte length of any character c.
  starts.push_back(s.size());
  return starts;
}

// UTF-16 of a Shift-JIS string, and for each unit the byte offset it came from.
std::u16string Wide(const std::string& s, std::vector<size_t>* unitBytes) {
  std::u16string out;
  for (size_t i = 0; i < s.size(); i += CharLen(s, i)) {
    // Converting one character at a time is what ties units to bytes. If a one-byte, a two-byte
    // and a one-byte character each become one unit, the offsets are 0, 1, 3; a character giving
    // two units would have its offset listed twice.
    std::u16string u = PLATsjisToUtf16(s.substr(i, CharLen(s, i)));
    for (char16_t c : u) {
      out.push_back(c);
      if (unitBytes) unitBytes->push_back(i);
    }
  }
  return out;
}

// Returns the full length even when the buffer takes less, so a call with size 0 asks how much
// room is needed without touching the buffer.
int Copy(const void* data, size_t bytes, void* buffer, int size) {
  size_t n = size > 0 ? std::min(bytes, static_cast<size_t>(size)) : 0;
  if (n) std::memcpy(buffer, data, n);
  return static_cast<int>(bytes);
}

int StringPart(const std::string& s, int wide, void* buffer, int size) {
  if (!wide) return Copy(s.data(), s.size(), buffer, size);
  std::u16string w = Wide(s, nullptr);
  // Sizes are in bytes for the wide form too, hence two per unit.
  return Copy(w.data(), w.size() * 2, buffer, size);
}

int AttrPart(const std::string& s, const std::string& attrs, int wide, void* buffer, int size) {
  if (!wide) return Copy(attrs.data(), attrs.size(), buffer, size);
  std::vector<size_t> from;
  Wide(s, &from);
  std::string per;
  // Attributes can be shorter than the text after a rewrite of the string alone; the units beyond
  // them read as 0.
  for (size_t b : from) per.push_back(b < attrs.size() ? attrs[b] : 0);
  return Copy(per.data(), per.size(), buffer, size);
}

int ClausePart(const std::string& s, const std::vector<uint32_t>& clauses, int wide, void* buffer, int size) {
  std::vector<uint32_t> out = clauses;
  // A clause offset becomes the number of units that start before it. With units from bytes 0, 1,
  // 3 in a four-byte string, offset 3 becomes 2 and the end offset 4 becomes 3.
  if (wide) {
    std::vector<size_t> from;
    Wide(s, &from);
    for (uint32_t& c : out) {
      uint32_t unit = 0;
      while (unit < from.size() && from[unit] < c) ++unit;
      c = unit;
    }
  }
  return Copy(out.data(), out.size() * 4, buffer, size);
}

std::string Narrow(const void* data, int bytes, int wide) {
  // Returns before data is looked at, so a null pointer is fine with a length of zero.
  if (bytes <= 0) return {};
  if (!wide) return std::string(static_cast<const char*>(data), static_cast<size_t>(bytes));
  std::u16string w(static_cast<const char16_t*>(data), static_cast<size_t>(bytes) / 2);
  return PLATutf16ToSjis(w);
}

// Attributes per unit of the wide form back to one per byte of s.
std::string AttrsToBytes(const std::string& s, const void* data, int bytes, int wide) {
  const char* a = static_cast<const char*>(data);
  if (!wide) return std::string(a, static_cast<size_t>(std::max(bytes, 0)));
  std::vector<size_t> from;
  Wide(s, &from);
  std::string out(s.size(), 0);
  // Both bytes of a double-byte character take the attribute of its unit: 1, 2 over a one-byte and
  // a two-byte character become 1, 2, 2. Bytes for which no attribute was passed stay 0.
  for (size_t u = 0; u < from.size() && u < static_cast<size_t>(bytes); ++u) {
    size_t b = from[u];
    for (size_t k = 0; k < CharLen(s, b); ++k) out[b + k] = a[u];
  }
  return out;
}

void Queue(int kind, uint32_t wparam, uint32_t lparam) { gIme.messages.push_back({kind, wparam, lparam}); }

// The result string is left out because HLimeCommit reports it in a message of its own.
constexpr uint32_t kAllParts = PIME_GCS_COMPSTR | PIME_GCS_COMPATTR | PIME_GCS_COMPCLAUSE | PIME_GCS_READSTR |
                               PIME_GCS_READATTR | PIME_GCS_READCLAUSE | PIME_GCS_CURSORPOS;

// Leaves the result, the composing flag and the queued messages alone; callers deal with those
// themselves.
void ClearComposition() {
  gIme.comp.clear();
  gIme.compAttr.clear();
  gIme.read.clear();
  gIme.readAttr.clear();
  gIme.compClause.clear();
  gIme.readClause.clear();
  gIme.cursor = 0;
}
}  // namespace

// ---- Controls -------------------------------------------------------------------

void HLimeSetAvailable(bool available) { gIme.available = available; }
void HLimeSetRewrite(bool possible) { gIme.rewrite = possible; }
// Sets the flag without needing an attached program and, unlike PLATimeSetEnabled, does not close
// the input method when turning it off.
void HLimeUserSetEnabled(bool on) { gIme.enabled = on; }
void HLimeUserSetOpen(bool on) { gIme.open = on; }

// Replaces the whole composition, so a test passes the full text at each step, not just the newly
// typed part. The cursor counts characters and is stored unchecked; PLATimeGetComposition clamps
// it.
void HLimeCompose(const std::string& sjis, const std::string& attrsPerChar, const std::string& readingSjis,
                  int cursor) {
  gIme.comp = sjis;
  gIme.compAttr.clear();
  std::vector<size_t> starts = CharStarts(sjis);
  for (size_t c = 0; c + 1 < starts.size(); ++c) {
    // Attributes arrive as one digit per character and are repeated for each of its bytes: "12"
    // over a two-byte and a one-byte character gives 1, 1, 2. Characters beyond the digits get 0.
    char a = c < attrsPerChar.size() ? static_cast<char>(attrsPerChar[c] - '0') : 0;
    gIme.compAttr.append(starts[c + 1] - starts[c], a);
  }
  // Boundaries include the end, so these two entries describe a single clause over the whole text.
  gIme.compClause = {0, static_cast<uint32_t>(sjis.size())};
  gIme.read = readingSjis;
  gIme.readAttr.assign(readingSjis.size(), 0);
  gIme.readClause = {0, static_cast<uint32_t>(readingSjis.size())};
  gIme.cursor = cursor;
  if (!gIme.composing) Queue(PIME_START_COMPOSITION, 0, 0);
  gIme.composing = true;
  // An emptied composition is still announced, but with no part flags, and composing stays set
  // until a commit.
  Queue(PIME_COMPOSITION, 0, sjis.empty() ? 0 : kAllParts);
}

void HLimeCommit(const std::string& sjis) {
  // A commit with nothing composed before it still produces start, composition and end in that
  // order.
  if (!gIme.composing) Queue(PIME_START_COMPOSITION, 0, 0);
  // The composition is emptied before the result is announced, so a program that handles the
  // message finds no text still being composed.
  ClearComposition();
  gIme.result = sjis;
  Queue(PIME_COMPOSITION, 0, PIME_GCS_RESULTSTR);
  Queue(PIME_END_COMPOSITION, 0, 0);
  gIme.composing = false;
}

void HLimeQueue(int kind, uint32_t wparam, uint32_t lparam) { Queue(kind, wparam, lparam); }
int HLimeCancelCount() { return gIme.cancels; }
int HLimeRevertCount() { return gIme.reverts; }
int HLimeWriteCount() { return gIme.writes; }
std::string HLimeCompositionSjis() { return gIme.comp; }
std::string HLimeReadingSjis() { return gIme.read; }
int HLimeRedrawCount() { return gIme.redraws; }
int HLimeCandidateX() { return gIme.candX; }
int HLimeCandidateY() { return gIme.candY; }
uint32_t HLimeConversion() { return gIme.conversion; }
uint32_t HLimeSentence() { return gIme.sentence; }
int HLhooksInstalled() { return gIme.hooks; }
void HLhookFailInstall(bool fail) { gIme.hookFail = fail; }

// ---- The platform interface -------------------------------------------------------

int PLATimeAttach() {
  // A failed attach also drops an earlier one, since the flag simply follows availability.
  gIme.attached = gIme.available;
  return gIme.attached ? 1 : 0;
}
void PLATimeDetach() { gIme.attached = false; }

int PLATimeNextMessage(PlatImeMessage* out) {
  // Messages carry flags, not text. The parts are read from the state as it is at that later time,
  // so after two HLimeCompose calls both messages lead to the second text.
  if (gIme.messages.empty()) return 0;
  *out = gIme.messages.front();
  gIme.messages.pop_front();
  return 1;
}

int PLATimeSetEnabled(int on) {
  if (!gIme.attached) return 0;
  gIme.enabled = on != 0;
  // Disabling also closes, so enabling again does not bring back the open state.
  if (!on) gIme.open = false;
  return 1;
}
int PLATimeEnabled() { return gIme.attached && gIme.enabled ? 1 : 0; }

int PLATimeSetOpen(int open) {
  if (!gIme.attached || !gIme.enabled) return 0;
  gIme.open = open != 0;
  return 1;
}
// The stored flag may be set while this reports 0; it shows again once the input method is both
// attached and enabled.
int PLATimeOpen() { return gIme.attached && gIme.enabled && gIme.open ? 1 : 0; }

int PLATimeGetConversion(uint32_t* conversion, uint32_t* sentence) {
  if (!gIme.attached) return 0;
  *conversion = gIme.conversion;
  *sentence = gIme.sentence;
  return 1;
}
int PLATimeSetConversion(uint32_t conversion, uint32_t sentence) {
  if (!gIme.attached) return 0;
  gIme.conversion = conversion;
  gIme.sentence = sentence;
  return 1;
}

// Failure is -1, because 0 is a valid answer for an empty part. The other results are byte
// lengths, except for the cursor, which is returned as a position and leaves the buffer unused.
int PLATimeGetComposition(uint32_t part, int wide, void* buffer, int size) {
  if (!gIme.attached) return -1;
  switch (part) {
    case PIME_GCS_COMPSTR: return StringPart(gIme.comp, wide, buffer, size);
    case PIME_GCS_COMPATTR: return AttrPart(gIme.comp, gIme.compAttr, wide, buffer, size);
    case PIME_GCS_COMPCLAUSE: return ClausePart(gIme.comp, gIme.compClause, wide, buffer, size);
    case PIME_GCS_READSTR: return StringPart(gIme.read, wide, buffer, size);
    case PIME_GCS_READATTR: return AttrPart(gIme.read, gIme.readAttr, wide, buffer, size);
    case PIME_GCS_READCLAUSE: return ClausePart(gIme.read, gIme.readClause, wide, buffer, size);
    case PIME_GCS_RESULTSTR: return StringPart(gIme.result, wide, buffer, size);
    case PIME_GCS_CURSORPOS: {
      std::vector<size_t> starts = CharStarts(gIme.comp);
      // The last entry of starts is the end of the text, so the cursor may stand behind the last
      // character. With two characters, a cursor of 9 is clamped to index 2 and a negative one to
      // 0.
      size_t c = std::min(static_cast<size_t>(std::max(gIme.cursor, 0)), starts.size() - 1);
      if (!wide) return static_cast<int>(starts[c]);
      std::vector<size_t> from;
      Wide(gIme.comp, &from);
      int unit = 0;
      while (unit < static_cast<int>(from.size()) && from[unit] < starts[c]) ++unit;
      return unit;
    }
    default: return -1;
  }
}

int PLATimeCanRewrite() { return gIme.rewrite ? 1 : 0; }

// Each call replaces one part of both composition and reading. The string has to be set first,
// because wide attributes and clauses are mapped onto the text stored at that time. Setting the
// string leaves the old attributes and clauses in place until they are set as well, and no message
// is queued.
int PLATimeSetComposition(uint32_t part, int wide, const void* comp, int compBytes, const void* read,
                          int readBytes) {
  if (!gIme.attached || !gIme.rewrite) return 0;
  ++gIme.writes;
  auto clauses = [wide](const std::string& s, const void* data, int bytes) {
    std::vector<uint32_t> out(static_cast<size_t>(std::max(bytes, 0)) / 4);
    if (!out.empty()) std::memcpy(out.data(), data, out.size() * 4);
    if (wide) {
      std::vector<size_t> from;
      Wide(s, &from);
      // The reverse of ClausePart: with units from bytes 0, 1, 3 in a four-byte string, unit 2
      // becomes byte 3, and unit 3, being past the last one, becomes the length 4.
      for (uint32_t& c : out) c = c < from.size() ? static_cast<uint32_t>(from[c]) : static_cast<uint32_t>(s.size());
    }
    return out;
  };
  switch (part) {
    case PIME_GCS_COMPSTR:
      gIme.comp = Narrow(comp, compBytes, wide);
      gIme.read = Narrow(read, readBytes, wide);
      return 1;
    case PIME_GCS_COMPATTR:
      gIme.compAttr = AttrsToBytes(gIme.comp, comp, compBytes, wide);
      gIme.readAttr = AttrsToBytes(gIme.read, read, readBytes, wide);
      return 1;
    case PIME_GCS_COMPCLAUSE:
      gIme.compClause = clauses(gIme.comp, comp, compBytes);
      gIme.readClause = clauses(gIme.read, read, readBytes);
      return 1;
    default: return 0;
  }
}

int PLATimeNotify(int action, int, int) {
  if (!gIme.attached) return 0;
  switch (action) {
    case PIME_ACTION_CANCEL:
      ++gIme.cancels;
      // The text goes at once and without a message; the program learns of it only by fetching the
      // parts.
      ClearComposition();
      return 1;
    // A revert is counted for the test and leaves the composition as it is.
    case PIME_ACTION_REVERT: ++gIme.reverts; return 1;
    case PIME_ACTION_COMPLETE: HLimeCommit(gIme.comp); return 1;
    default: return 0;
  }
}

void PLATimeSetCandidateRect(int x, int y, int, int) {
  gIme.candX = x;
  gIme.candY = y;
}

void PLATimeRedraw() { ++gIme.redraws; }

int PLAThookInstall(int) {
  if (gIme.hookFail) return 0;
  ++gIme.hooks;
  // Handles start at 1 and are not reused after removal, which keeps 0 free to mean failure.
  return gIme.nextHook++;
}

int PLAThookRemove(int handle) {
  if (handle <= 0 || gIme.hooks == 0) return 0;
  --gIme.hooks;
  return 1;
}
