// The record table, its field groups and the SLGPrmCtrl command.
#include <cstring>

#include "common/sjis.h"
#include "script/args.h"
#include "script/interp.h"
#include "sim/slg.h"
#include "sim/slg_vars.h"

SLGRecord SLGRecords[SLG_RECORDS];
int32_t SLGCount;
int32_t SLGBindings[8];
int32_t SLGContext[8];
int32_t SLGSlots[8][8];

namespace {
// Word groups: set sub-code, first word, words. Get is the set + 16.
struct WordGroup {
  int16_t set;
  int16_t word;
  int16_t count;
};
constexpr WordGroup kWordGroups[] = {
    {19, SLG_AVAIL, 7},     {20, SLG_FREE, 8},          {21, SLG_PREREC, 8},        {22, SLG_PREFLAG, 8},
    {24, SLG_WEIGHT, 8},    {25, SLG_RANGE, 4},         {26, SLG_CONDMIN, 8},       {27, SLG_CONDMIN + 8, 8},
    {28, SLG_CONDMAX, 8},   {29, SLG_CONDMAX + 8, 8},   {30, SLG_EFFECT, 8},        {31, SLG_EFFECT + 8, 8},
};

// Text fields: set sub-code, byte offset in the record, size. Get is the set + 16.
struct TextField {
  int16_t set;
  uint16_t offset;
  uint16_t size;
};
constexpr TextField kTextFields[] = {
    {16, offsetof(SLGRecord, textA), sizeof(SLGRecord::textA)},
    {17, offsetof(SLGRecord, textB), sizeof(SLGRecord::textB)},
    {18, offsetof(SLGRecord, textC), sizeof(SLGRecord::textC)},
    {146, offsetof(SLGRecord, textD), sizeof(SLGRecord::textD)},
};

const WordGroup* wordGroup(int32_t set) {
  for (const WordGroup& g : kWordGroups)
    if (g.set == set) return &g;
  return nullptr;
}

const TextField* textField(int32_t set) {
  for (const TextField& t : kTextFields)
    if (t.set == set) return &t;
  return nullptr;
}

char* textOf(SLGRecord& r, const TextField& t) { return reinterpret_cast<char*>(&r) + t.offset; }

// The next operand, -1 when omitted.
int32_t nextArg(VMargs* a) {
  int32_t v = -1;
  VMgetInt(a, &v);
  return v;
}

int32_t argsLeft(const VMargs* a) { return a->count - a->next; }

// The record a set or get addresses: by both keys when key 1 is positive
// (a set appends it while the table has room), else by index key 2. -1 when
// there is none.
int32_t recordFor(int32_t key1, int32_t key2, bool create) {
  if (key2 < 0) return -1;
  if (key1 <= 0) return key2 < SLGCount ? key2 : -1;
  const int32_t found = SLGfind(key1, key2);
  if (found >= 0 || !create) return found;
  if (SLGCount >= SLG_RECORDS) return -1;
  // A new record starts empty, also after sub-code 0 emptied the table.
  SLGRecord& r = SLGRecords[SLGCount];
  std::memset(&r, 0, sizeof r);
  r.key1 = key1;
  r.key2 = key2;
  return SLGCount++;
}

int32_t daysOf(int32_t years, int32_t months, int32_t days) {
  return SLGwrap(int64_t{days} + (int64_t{months} + int64_t{years} * 12) * 30);
}

int32_t setText(VMargs* a, const TextField& t, int32_t key1, int32_t key2) {
  char buf[sizeof(SLGRecord::textD) + 1];
  buf[0] = 0;
  const bool given = argsLeft(a) > 0;
  VMgetStr(a, buf, static_cast<size_t>(t.size) + 1);
  const int32_t i = recordFor(key1, key2, true);
  if (i < 0) return 0;
  if (!given) return 1;  // an omitted text leaves the field as it was
  char* field = textOf(SLGRecords[i], t);
  const size_t n = SjisCutLength(buf, t.size - 1u);
  std::memcpy(field, buf, n);
  std::memset(field + n, 0, t.size - n);
  return 1;
}

// Copies a text with its terminating zero into the variables from `var`,
// four bytes a variable; bytes of the last variable beyond the zero stay.
void getText(int32_t var, const char* text, size_t size) {
  const size_t n = strnlen(text, size - 1) + 1;
  for (size_t j = 0; j * 4 < n; ++j) {
    int32_t word = SLGblockGet(var, static_cast<int64_t>(j));
    const size_t bytes = n - j * 4 < 4 ? n - j * 4 : 4;
    char part[4] = {};
    std::memcpy(part, text + j * 4, bytes);
    if (j * 4 + bytes == n) part[bytes - 1] = 0;
    std::memcpy(&word, part, bytes);
    SLGblockSet(var, static_cast<int64_t>(j), word);
  }
}

int32_t setGroup(int32_t sub, VMargs* a) {
  const int32_t key1 = nextArg(a);
  const int32_t key2 = nextArg(a);
  if (const TextField* t = textField(sub)) return setText(a, *t, key1, key2);
  if (sub == 23) {
    if (argsLeft(a) < 6) return 0;
    int32_t d[6];
    for (int32_t& v : d) v = nextArg(a);
    const int32_t i = recordFor(key1, key2, true);
    if (i < 0) return 0;
    SLGword(SLGRecords[i], SLG_DAYFROM) = daysOf(d[0], d[1], d[2]);
    SLGword(SLGRecords[i], SLG_DAYUNTIL) = daysOf(d[3], d[4], d[5]);
    return 1;
  }
  const WordGroup* g = wordGroup(sub);
  const int32_t i = recordFor(key1, key2, true);
  if (!g || i < 0) return 0;
  // Omitted values leave their words as they are.
  for (int k = 0; k < g->count; ++k) VMgetInt(a, &SLGword(SLGRecords[i], g->word + k));
  return 1;
}

int32_t getGroup(int32_t sub, VMargs* a) {
  const int32_t var = nextArg(a);
  const int32_t key1 = nextArg(a);
  const int32_t key2 = nextArg(a);
  const int32_t i = recordFor(key1, key2, false);
  if (i < 0 || var < 0) return 0;
  SLGRecord& r = SLGRecords[i];
  if (const TextField* t = textField(sub - 16)) {
    getText(var, textOf(r, *t), t->size);
    return 1;
  }
  int k = 0;
  if (sub == 39) {
    for (int word : {SLG_DAYFROM, SLG_DAYUNTIL}) {
      const int32_t d = SLGword(r, word);
      SLGblockSet(var, k++, d / 360);
      SLGblockSet(var, k++, (d / 30) % 12);
      SLGblockSet(var, k++, d % 30);
    }
    return 1;
  }
  const WordGroup* g = wordGroup(sub - 16);
  if (!g) return 0;
  if (sub == 35) {
    SLGblockSet(var, k++, r.key1);
    SLGblockSet(var, k++, r.key2);
  }
  for (int j = 0; j < g->count; ++j) SLGblockSet(var, k++, SLGword(r, g->word + j));
  return 1;
}

void setIndices(int32_t* table, VMargs* a) {
  for (int k = 0; k < 8; ++k) table[k] = nextArg(a);
}

int32_t dispatch(int32_t sub, VMargs* a) {
  switch (sub) {
    case 0:
      SLGCount = 0;
      return 1;
    case 1:
      setIndices(SLGBindings, a);
      return 1;
    case 2:
      setIndices(SLGContext, a);
      return 1;
    case 3: {
      const int32_t slot = nextArg(a);
      if (slot < 0 || slot > 7) return 0;
      setIndices(SLGSlots[slot], a);
      return 1;
    }
    case 50:
      return SLGbitGet(SLGBindings[2], nextArg(a));
    case 51: {
      const int32_t key1 = nextArg(a);
      const int32_t key2 = nextArg(a);
      const int32_t i = SLGfind(key1, key2);
      return i < 0 ? 0 : SLGbitGet(SLGBindings[2], i);
    }
    case 48: case 49: case 64: case 65: case 66:
      return SLGcmdSelect(sub, a);
    case 80: {
      const int32_t slot = nextArg(a);
      const int32_t f = nextArg(a);
      // Showing an old page again must not change the player's values twice.
      if (!VMreplayGuard()) SLGapply(slot, static_cast<uint32_t>(f));
      return -1;
    }
    default:
      break;
  }
  if ((sub >= 16 && sub <= 31) || sub == 146) return setGroup(sub, a);
  if ((sub >= 32 && sub <= 47) || sub == 162) return getGroup(sub, a);
  return -1;
}
}  // namespace

int32_t SLGfind(int32_t key1, int32_t key2) {
  for (int32_t i = 0; i < SLGCount; ++i)
    if (SLGRecords[i].key1 == key1 && SLGRecords[i].key2 == key2) return i;
  return -1;
}

void cmdSLGPrmCtrl(VMargs* a) {
  const int32_t sub = nextArg(a);
  const int32_t result = dispatch(sub, a);
  SLGvarSet(SLGBindings[0], result);
}
