// The plan file: its Shift-JIS-aware tokens, the loader and the plan list.
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>

#include "common/cnum.h"
#include "common/sjis.h"
#include "fs/fs.h"
#include "sim/calendar.h"

namespace {

bool IsBlank(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }
bool IsWordByte(char c) {
  const unsigned char u = static_cast<unsigned char>(c);
  return u < 0x80 && (std::isalnum(u) || u == '_');
}
// A lead byte forms a double-byte character only when a byte follows it.
bool IsDoubleByte(const char* p) { return SjisIsLead(*p) && p[1] != 0; }

// One walk over a token serves every token function, so that the length
// TOKlength gives and the bytes TOKcopy writes cannot disagree. dst may be
// null (nothing is copied); room counts the bytes that may still be copied.
struct TokWalk {
  char* dst;
  uint32_t room;
  uint32_t length = 1;  // TOKlength's count, the terminator included
  bool full = false;    // a character did not fit: the rest is skipped

  void Put(const char* bytes, uint32_t n, uint32_t counted) {
    length += counted;
    if (full || room < n) {
      full = true;
      return;
    }
    if (dst) {
      std::memcpy(dst, bytes, n);
      dst += n;
    }
    room -= n;
  }
};

const char* WalkQuoted(const char* p, TokWalk* w) {
  ++p;  // the opening quote
  while (*p && *p != '"') {
    if (IsDoubleByte(p)) {
      w->Put(p, 2, 2);
      p += 2;
    } else if (*p == '\\' && p[1]) {
      const char e = p[1];
      if (e == 'N' || e == 'n') {
        w->Put("\r\n", 2, 3);
        p += 2;
      } else if (e == 'T' || e == 't') {
        w->Put("\t", 1, 1);
        p += 2;
      } else if (IsDoubleByte(p + 1)) {
        w->Put(p + 1, 2, 2);
        p += 3;
      } else {
        w->Put(p + 1, 1, 1);
        p += 2;
      }
    } else {
      w->Put(p, 1, 1);
      ++p;
    }
  }
  if (*p == '"') ++p;
  return p;
}

// A bare token: its first character whatever it is, then ASCII letters,
// digits and underscores. A cut never leaves half a character.
const char* WalkBare(const char* p, TokWalk* w) {
  if (!*p) return p;
  const uint32_t first = IsDoubleByte(p) ? 2 : 1;
  const char* q = p + first;
  while (IsWordByte(*q)) ++q;
  const uint32_t n = static_cast<uint32_t>(q - p);
  w->length += n;
  uint32_t keep = n < w->room ? n : w->room;
  if (keep < first) keep = 0;  // the cut would split the double-byte first character
  if (w->dst) {
    std::memcpy(w->dst, p, keep);
    w->dst += keep;
  }
  w->room -= keep;
  return q;
}

const char* Walk(const char* pos, TokWalk* w) {
  const char* p = *pos == '"' ? WalkQuoted(pos, w) : WalkBare(pos, w);
  if (w->dst) *w->dst = 0;
  return TOKskipBlanks(p);
}

// Skips to the next line end, over double-byte characters whole.
const char* SkipLine(const char* p) {
  while (*p && *p != '\r' && *p != '\n') p += IsDoubleByte(p) ? 2 : 1;
  return p;
}

// After a field: blanks and comments, one comma, blanks and comments.
const char* SkipSeparator(const char* p) {
  p = TOKskipBlanks(p);
  if (*p == ',') p = TOKskipBlanks(p + 1);
  return p;
}

constexpr int kFields = 14;

// Reads number field `field` (0-based, 0..11) into plan; 0 for a bad field.
int ReadNumber(const char** pos, int field, CalPlan* plan) {
  const char* end = nullptr;
  const uint32_t u = CNUMread(*pos, &end);
  if (end == *pos) return 0;
  *pos = end;
  const int32_t v = static_cast<int32_t>(u);
  SysTime& d = plan->date;
  // Fields 1 to 8 are date fields; 1 to 4 have a range (0: the days of the month read).
  static constexpr struct {
    uint16_t SysTime::*field;
    int32_t low, high;
  } kDate[] = {{&SysTime::year, 1, 9999},       {&SysTime::month, 1, 12},     {&SysTime::day, 1, 0},
               {&SysTime::dayOfWeek, 0, 7},     {&SysTime::hour, 0, -1},      {&SysTime::minute, 0, -1},
               {&SysTime::second, 0, -1},       {&SysTime::milliseconds, 0, -1}};
  if (field == 0) {
    plan->rule = u;
  } else if (field <= 8) {
    const auto& f = kDate[field - 1];
    const int32_t high = f.high == 0 ? CALdaysInMonth(&d) : f.high;
    if (f.high != -1 && (v < f.low || v > high)) return 0;
    d.*f.field = static_cast<uint16_t>(u);
  } else {
    plan->values[field - 9] = v;
  }
  return 1;
}

}  // namespace

void CALreadPlanText(Calendar* cal, const char* text, uint32_t flags) {
  CalPlan plan{};
  int field = 0;
  const char* p = TOKskipBlanks(text);
  while (*p) {
    bool ok = true;
    if (field < 12) {
      ok = ReadNumber(&p, field, &plan) != 0;
      if (ok) p = TOKskipBlanks(p);
    } else if (field == 12) {
      p = TOKcopyN(plan.name, sizeof plan.name, p);
    } else {
      const uint32_t n = TOKlength(p);
      if (n <= 1) {
        p = TOKskip(p);
      } else {
        plan.text = static_cast<char*>(std::malloc(n));
        ok = plan.text != nullptr;
        if (ok) p = TOKcopy(plan.text, p);
      }
    }
    if (!ok) {
      // A bad field drops the plan and the rest of its line.
      std::free(plan.text);
      plan = CalPlan{};
      field = 0;
      p = TOKskipBlanks(SkipLine(p));
      continue;
    }
    p = SkipSeparator(p);
    if (++field == kFields) {
      plan.rule |= flags;
      if (!CALaddPlan(nullptr, cal, &plan)) std::free(plan.text);
      plan = CalPlan{};
      field = 0;
    }
  }
  std::free(plan.text);
}

char planSubFolder[260];

const char* TOKskipBlanks(const char* p) {
  for (;;) {
    while (IsBlank(*p)) ++p;
    if (p[0] != '/' || p[1] != '/') return p;
    while (*p && *p != '\r' && *p != '\n') ++p;
  }
}

const char* TOKskip(const char* pos) {
  TokWalk w{nullptr, UINT32_MAX};
  return Walk(pos, &w);
}

const char* TOKcopy(char* dst, const char* pos) {
  TokWalk w{dst, UINT32_MAX};
  return Walk(pos, &w);
}

const char* TOKcopyN(char* dst, uint32_t size, const char* pos) {
  if (size == 0) return TOKskip(pos);
  TokWalk w{dst, size - 1};
  return Walk(pos, &w);
}

uint32_t TOKlength(const char* pos) {
  TokWalk w{nullptr, UINT32_MAX};
  Walk(pos, &w);
  return w.length;
}

int CALaddPlan(int32_t* index, Calendar* cal, const CalPlan* plan) {
  const size_t n = static_cast<size_t>(cal->planCount);
  CalPlan* grown = static_cast<CalPlan*>(std::malloc(sizeof(CalPlan) * (n + 1)));
  if (!grown) return 0;
  if (n) std::memcpy(grown, cal->plans, sizeof(CalPlan) * n);
  std::free(cal->plans);
  cal->plans = grown;
  CalPlan& added = grown[n];
  added = *plan;
  added.name[sizeof added.name - 1] = 0;
  if (!added.text && added.name[0]) {
    const size_t len = std::strlen(added.name) + 1;
    added.text = static_cast<char*>(std::malloc(len));
    if (added.text) std::memcpy(added.text, added.name, len);
  }
  ++cal->planCount;
  if (index) *index = cal->planCount - 1;
  return 1;
}

int CALfreePlans(Calendar* cal) {
  if (cal->plans) {
    for (int32_t i = 0; i < cal->planCount; ++i) std::free(cal->plans[i].text);
    std::free(cal->plans);
  }
  cal->plans = nullptr;
  cal->planCount = 0;
  return 1;
}

int CALclearPlans(Calendar* cal) { return CALfreePlans(cal); }

int CALloadPlans(Calendar* cal, const char* name, uint32_t flags) {
  if (!name || !*name) return 0;
  std::string folder = planSubFolder[0] ? std::string(planSubFolder) + "\\" : std::string();
  std::string base = name;
  std::string candidates[3];
  int count = 0;
  const char* ext = FSgetExtA(name);
  if (*ext) {
    candidates[count++] = folder + base;
    base.resize(static_cast<size_t>(ext - name));  // keeps the '.'
  } else {
    base += ".";
  }
  candidates[count++] = folder + base + "FBX";
  candidates[count++] = folder + base + "CPD";
  for (int k = 0; k < count; ++k) {
    const std::string& c = candidates[k];
    if (c.size() >= 260 || !FSexistsA(c.c_str(), 1, 0)) continue;
    uint32_t size = 0;
    char* block = static_cast<char*>(FSload(c.c_str(), 1, 0, 1, &size));
    if (!block) return 0;
    // The load keeps a zero byte after the data; the text ends at the first.
    CALreadPlanText(cal, block, flags);
    FSfree(block);
    return 1;
  }
  return 0;
}
