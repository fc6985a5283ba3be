// The composition kept for the text-input fields: read from the input
// method, held under the length limit, split into segments by attribute.
#include <algorithm>
#include <cstring>

#include "input/ime.h"
#include "platform/ime.h"
#include "shell/frame.h"
#include "shell/probe.h"

ImeCompositionRec ImeComposition = {};

namespace {
struct SixParts {
  ImePart comp, compAttr, compClause, read, readAttr, readClause;
};

int UnitBytes() { return ImeWideMode ? 2 : 1; }

// Reads one part; strings count units, attributes one per unit, clauses bytes.
void ReadPart(uint32_t which, ImePart* p, bool isString) {
  int bytes = PLATimeGetComposition(which, ImeWideMode, p->data, IME_BUFFER);
  bytes = std::clamp(bytes, 0, IME_BUFFER);
  if (isString && ImeWideMode) bytes /= 2;  // the sizes of wide strings are in bytes
  p->length = bytes;
}

void ReadSix(SixParts* s) {
  ReadPart(PIME_GCS_COMPSTR, &s->comp, true);
  ReadPart(PIME_GCS_COMPATTR, &s->compAttr, false);
  ReadPart(PIME_GCS_COMPCLAUSE, &s->compClause, false);
  ReadPart(PIME_GCS_READSTR, &s->read, true);
  ReadPart(PIME_GCS_READATTR, &s->readAttr, false);
  ReadPart(PIME_GCS_READCLAUSE, &s->readClause, false);
}

void FromRecord(SixParts* s) {
  s->comp = ImeComposition.comp;
  s->compAttr = ImeComposition.compAttr;
  s->compClause = ImeComposition.compClause;
  s->read = ImeComposition.read;
  s->readAttr = ImeComposition.readAttr;
  s->readClause = ImeComposition.readClause;
}

void ToRecord(const SixParts& s) {
  ImeComposition.comp = s.comp;
  ImeComposition.compAttr = s.compAttr;
  ImeComposition.compClause = s.compClause;
  ImeComposition.read = s.read;
  ImeComposition.readAttr = s.readAttr;
  ImeComposition.readClause = s.readClause;
}

uint16_t Unit(const ImePart& p, int i) {
  if (!ImeWideMode) return p.data[i];
  return static_cast<uint16_t>(p.data[2 * i] | (p.data[2 * i + 1] << 8));
}

bool IsLead(uint8_t c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

// Units of the character at unit i (a double-byte character in narrow mode).
int CharUnits(const ImePart& p, int i) {
  if (ImeWideMode) return 1;
  return (IsLead(p.data[i]) && i + 1 < p.length) ? 2 : 1;
}

// Shift-JIS bytes the unit stands for: the limit's measure in both modes.
int LimitWeight(const ImePart& p, int i) {
  if (!ImeWideMode) return CharUnits(p, i);
  uint16_t u = Unit(p, i);
  return (u < 0x80 || (u >= 0xFF61 && u <= 0xFF9F)) ? 1 : 2;
}

int LimitLength(const ImePart& p) {
  int total = 0;
  for (int i = 0; i < p.length; i += CharUnits(p, i)) total += LimitWeight(p, i);
  return total;
}

bool IsVoicedMark(const ImePart& p, int i) {
  uint16_t u = Unit(p, i);
  return ImeWideMode ? (u == 0xFF9E || u == 0xFF9F) : (CharUnits(p, i) == 1 && (u == 0xDE || u == 0xDF));
}

// Start units of the characters of a string part.
int CharStarts(const ImePart& p, int* starts, int max) {
  int n = 0;
  for (int i = 0; i < p.length && n < max; i += CharUnits(p, i)) starts[n++] = i;
  return n;
}

void ClampClauses(ImePart* clauses, int limit) {
  int n = clauses->length / 4;
  int kept = 0;
  for (int i = 0; i < n; ++i) {
    uint32_t v;
    std::memcpy(&v, clauses->data + 4 * i, 4);
    v = std::min<uint32_t>(v, static_cast<uint32_t>(limit));
    uint32_t last = 0;
    if (kept > 0) std::memcpy(&last, clauses->data + 4 * (kept - 1), 4);
    if (kept > 0 && v == last) continue;
    std::memcpy(clauses->data + 4 * kept++, &v, 4);
  }
  clauses->length = kept * 4;
}

// Brings the composition under the limit without splitting a character; the
// reading loses one character per character cut (two for a half-width voiced
// or semi-voiced mark), never more than it has.
void CutToLimit(SixParts* s, int limit) {
  int cut = 0, weight = 0;
  while (cut < s->comp.length) {
    int w = LimitWeight(s->comp, cut);
    if (weight + w > limit) break;
    weight += w;
    cut += CharUnits(s->comp, cut);
  }
  int dropReading = 0;
  for (int i = cut; i < s->comp.length; i += CharUnits(s->comp, i)) dropReading += IsVoicedMark(s->comp, i) ? 2 : 1;
  static int starts[IME_BUFFER];
  int chars = CharStarts(s->read, starts, IME_BUFFER);
  int keep = std::max(chars - dropReading, 0);
  s->read.length = keep < chars ? starts[keep] : s->read.length;
  s->readAttr.length = std::min(s->readAttr.length, s->read.length);
  s->comp.length = cut;
  s->compAttr.length = std::min(s->compAttr.length, cut);
  ClampClauses(&s->compClause, cut);
  ClampClauses(&s->readClause, s->read.length);
}

void WriteBack(const SixParts& s) {
  int u = UnitBytes();
  IMEsetComposition(PIME_GCS_COMPSTR, s.comp.data, s.comp.length * u, s.read.data, s.read.length * u);
  IMEsetComposition(PIME_GCS_COMPATTR, s.compAttr.data, s.compAttr.length, s.readAttr.data, s.readAttr.length);
  IMEsetComposition(PIME_GCS_COMPCLAUSE, s.compClause.data, s.compClause.length, s.readClause.data,
                    s.readClause.length);
}

// Replaces the composition under way by s, with the resulting messages ignored.
void Rewrite(const SixParts& s) {
  ImeState.compositionGuard = 1;
  IMEnotify(PIME_ACTION_CANCEL, 0, 0);
  WriteBack(s);
  IMEnotify(PIME_ACTION_REVERT, 0, 0);
  ImeState.compositionGuard = 0;
}

struct Step {
  int8_t segment, next;  // next -1: the state stays
};
// By state and attribute (0 input, 1 target converted, 2 converted, 3 target
// not converted, 4 input error, 5 fixed converted).
constexpr Step kSplit[6][6] = {
    {{3, 4}, {2, 3}, {0, 1}, {1, 2}, {5, -1}, {6, -1}},
    {{3, 4}, {2, 3}, {0, -1}, {1, 2}, {5, -1}, {6, -1}},
    {{3, 4}, {5, -1}, {4, 5}, {1, -1}, {5, -1}, {6, -1}},
    {{3, 4}, {2, -1}, {4, 5}, {5, -1}, {5, -1}, {6, -1}},
    {{3, -1}, {5, -1}, {5, -1}, {5, -1}, {5, -1}, {6, -1}},
    {{5, -1}, {5, -1}, {4, -1}, {5, -1}, {5, -1}, {6, -1}},
};

void Split() {
  const ImePart& comp = ImeComposition.comp;
  const ImePart& attr = ImeComposition.compAttr;
  int u = UnitBytes();
  int state = 0, previous = IME_SEG_OTHER;
  for (int i = 0; i < comp.length;) {
    int n = CharUnits(comp, i);
    int a = i < attr.length ? attr.data[i] : 0xFF;
    int seg = previous;
    if (a <= 5) {
      Step s = kSplit[state][a];
      seg = s.segment;
      if (s.next >= 0) state = s.next;
    }
    ImePart& out = ImeComposition.segment[seg];
    std::memcpy(out.data + out.length * u, comp.data + i * u, static_cast<size_t>(n * u));
    out.length += n;
    ImeComposition.changed |= 1u << seg;
    previous = seg;
    i += n;
  }
}
}  // namespace

int IMEonComposition(uint32_t lparam) {
  if (ImeState.compositionGuard) return 0;
  static SixParts now;
  bool compositionChanged = (lparam & (PIME_GCS_COMPSTR | PIME_GCS_COMPATTR)) != 0;
  bool ownCopy = false;
  const int limit = std::max(ImeCompLimit, 0);
  if (compositionChanged) {
    ReadSix(&now);
    if (LimitLength(now.comp) > limit) {
      if (PLATimeCanRewrite()) {
        // Back to the composition kept from the last message; with nothing
        // kept the user's whole composition would go, so it is only cut.
        static SixParts kept;
        FromRecord(&kept);
        if (kept.comp.length > 0) {
          Rewrite(kept);
          ReadSix(&now);
        }
        if (LimitLength(now.comp) > limit) {
          CutToLimit(&now, limit);
          Rewrite(now);
        }
      } else {
        // The input method keeps its own string: the engine keeps the cut copy.
        CutToLimit(&now, limit);
        ownCopy = true;
      }
    }
  }

  std::memset(&ImeComposition, 0, sizeof ImeComposition);
  if (compositionChanged) {
    if (!ownCopy) ReadSix(&now);
    ToRecord(now);
    Split();
  }
  if (lparam & PIME_GCS_RESULTSTR) {
    ReadPart(PIME_GCS_RESULTSTR, &ImeComposition.result, true);
    if (!PLATimeCanRewrite() && LimitLength(ImeComposition.result) > limit) {
      static SixParts result;
      std::memset(&result, 0, sizeof result);
      result.comp = ImeComposition.result;
      CutToLimit(&result, limit);
      ImeComposition.result.length = result.comp.length;
    }
    ImeComposition.changed |= 0x80;
  }
  int cursor = PLATimeGetComposition(PIME_GCS_CURSORPOS, ImeWideMode, nullptr, 0);
  ImeComposition.cursor = std::clamp(cursor, 0, ImeComposition.comp.length);
  if (ImeComposition.changed || lparam == 0) {
    ImeState.redraw = 1;
    ImeLatchClear = 1;
  }
  return 1;
}
