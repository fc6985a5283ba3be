// The place, item and event tables and the EvtCtrl sub-codes that fill and
// read them, with the variable helpers the sub-codes share.
#include <cstring>

#include "common/sjis.h"
#include "script/random.h"
#include "script/vm.h"
#include "sim/events.h"
#include "sim/evtctrl.h"

// A record keeps its index until EVTclearTables, since FindOrTake only appends.
EvtPlace EvtPlaces[EVT_PLACES];
EvtItem EvtItems[EVT_ITEMS];
EvtEvent EvtEvents[EVT_EVENTS];
int32_t EvtPlaceCount, EvtItemCount, EvtEventCount;

namespace {

// The default is loaded first, so it comes back when VMgetInt stores nothing; -1 then marks a
// variable not given.
int32_t Int(VMargs* a, int32_t def = -1) {
  VMgetInt(a, &def);
  return def;
}

// A name operand, read whole and cut as EVTcopyName cuts it.
void ReadName(VMargs* a, char* dst) {
  char text[260] = {};
  VMgetStr(a, text, sizeof text);
  EVTcopyName(dst, text);
}

// With equal ids the lowest index wins; EVTsubWriteEvent can create such duplicates, since it
// changes ids without a search.
template <typename Record, int N>
int32_t FindIn(const Record (&table)[N], int32_t count, int32_t id) {
  for (int32_t i = 0; i < count && i < N; ++i) {
    if (table[i].id == id) return i;
  }
  return -1;
}

// The record with the id, or the next free one (null when the table is full).
template <typename Record, int N>
Record* FindOrTake(Record (&table)[N], int32_t* count, int32_t id) {
  const int32_t i = FindIn(table, *count, id);
  if (i >= 0) return &table[i];
  if (*count >= N) return nullptr;
  Record* r = &table[(*count)++];
  // Cleared so that a place whose frames arrive first has an empty name until EVTsubPlace sets
  // one.
  std::memset(r, 0, sizeof *r);
  r->id = id;
  return r;
}

// Reads byte k of each given byte variable into a word.
void PackInto(int32_t* word, const int32_t vars[4]) {
  // Built in a local and stored last, so the target may be among its own sources. A variable not
  // given leaves its byte alone: 0x11223344 with only vars[1] given, holding 0xAB, becomes
  // 0x1122AB44.
  uint32_t w = static_cast<uint32_t>(*word);
  for (int k = 0; k < 4; ++k) {
    if (!EVTvarGiven(vars[k])) continue;
    const uint32_t byte = static_cast<uint32_t>(GlobalVars[vars[k]]) & 0xFF;
    w = (w & ~(0xFFu << (8 * k))) | (byte << (8 * k));
  }
  *word = static_cast<int32_t>(w);
}

// The lowest byte goes to vars[0]. Bytes come back signed: 127 survives a pack and unpack, 200
// returns as -56.
void UnpackFrom(int32_t word, const int32_t vars[4]) {
  for (int k = 0; k < 4; ++k) EVTvarSet(vars[k], static_cast<int8_t>(static_cast<uint32_t>(word) >> (8 * k)));
}

void ReadFour(VMargs* a, int32_t vars[4]) {
  for (int k = 0; k < 4; ++k) vars[k] = Int(a);
}

// The text stored in variables from var: at most 31 bytes, never past the bank.
void ReadVarText(int32_t var, char* dst) {
  char text[32] = {};
  const char* bytes = reinterpret_cast<const char*>(GlobalVars);
  // The caller must have checked var with EVTvarGiven: a negative one would become a huge offset.
  const size_t from = static_cast<size_t>(var) * 4, end = static_cast<size_t>(VM_GLOBALS) * 4;
  for (size_t i = 0; i < 31 && from + i < end && bytes[from + i]; ++i) text[i] = bytes[from + i];
  EVTcopyName(dst, text);
}

}  // namespace

// The range gate for variable numbers. It takes 64 bits so that a sum such as var + words - 1
// cannot overflow before the test.
bool EVTvarGiven(int64_t var) { return var >= 0 && var < VM_GLOBALS; }
int32_t EVTvarGet(int32_t var, int32_t fallback) { return EVTvarGiven(var) ? GlobalVars[var] : fallback; }
void EVTvarSet(int32_t var, int32_t value) {
  if (EVTvarGiven(var)) GlobalVars[var] = value;
}

// Unless the whole run of words lies in the bank, nothing is written. The text is cut between
// characters with a byte left for the terminator: with words 1, two double-byte characters become
// one, since 2 + 2 + 1 exceeds 4.
void EVTvarText(int64_t var, int words, const char* text) {
  if (words < 1 || !EVTvarGiven(var) || !EVTvarGiven(var + words - 1)) return;
  const size_t room = static_cast<size_t>(words) * 4;
  size_t n = 0;
  while (text[n]) {
    const size_t len = SjisIsLead(text[n]) && text[n + 1] ? 2 : 1;
    if (n + len + 1 > room) break;
    n += len;
  }
  char* bytes = reinterpret_cast<char*>(&GlobalVars[var]);
  std::memset(bytes, 0, room);
  std::memcpy(bytes, text, n);
}

// Fills all 32 bytes of dst, so callers can copy the whole array. After 30 bytes a double-byte
// character would pass 31 and is dropped whole.
void EVTcopyName(char* dst, const char* src) {
  size_t n = 0;
  while (src[n]) {
    const size_t len = SjisIsLead(src[n]) && src[n + 1] ? 2 : 1;
    if (n + len > 31) break;
    n += len;
  }
  std::memcpy(dst, src, n);
  std::memset(dst + n, 0, 32 - n);
}

int32_t EVTfindPlace(int32_t id) { return FindIn(EvtPlaces, EvtPlaceCount, id); }
int32_t EVTfindItem(int32_t id) { return FindIn(EvtItems, EvtItemCount, id); }
int32_t EVTfindEvent(int32_t id) { return FindIn(EvtEvents, EvtEventCount, id); }

// Draws from the state in seedVar and stores the advanced state back there, so each seed variable
// runs its own sequence. The shared RndState is put back in either case: a draw without a seed
// starts from it but does not advance it.
uint32_t EVTdraw(int32_t seedVar, uint32_t n) {
  const uint32_t saved = RndState;
  const bool seeded = EVTvarGiven(seedVar);
  if (seeded) RndState = static_cast<uint32_t>(GlobalVars[seedVar]);
  const uint32_t r = RndNext(n);
  if (seeded) GlobalVars[seedVar] = static_cast<int32_t>(RndState);
  RndState = saved;
  return r;
}

void EVTclearTables() {
  std::memset(EvtPlaces, 0, sizeof EvtPlaces);
  std::memset(EvtItems, 0, sizeof EvtItems);
  std::memset(EvtEvents, 0, sizeof EvtEvents);
  EvtPlaceCount = EvtItemCount = EvtEventCount = 0;
}

// All operands are read before the table is touched, even when it is full. A known id is renamed
// in place and keeps its frames.
void EVTsubPlace(VMargs* a) {
  const int32_t id = Int(a, 0);
  char name[32];
  ReadName(a, name);
  EvtPlace* p = FindOrTake(EvtPlaces, &EvtPlaceCount, id);
  if (p) std::memcpy(p->name, name, sizeof name);
}

void EVTsubPlaceFrames(VMargs* a) {
  const int32_t id = Int(a, 0), row = Int(a, -1);
  EvtFrame frames[16];
  for (EvtFrame& f : frames) {
    f.cell = Int(a, 0);
    f.duration = Int(a, 0);
  }
  EvtPlace* p = FindOrTake(EvtPlaces, &EvtPlaceCount, id);
  if (p && (row == 0 || row == 1)) std::memcpy(p->frames[row], frames, sizeof frames);
}

void EVTsubItem(VMargs* a) {
  const int32_t id = Int(a, 0);
  char name[32];
  ReadName(a, name);
  int32_t values[12];
  for (int32_t& v : values) v = Int(a, 0);
  EvtItem* item = FindOrTake(EvtItems, &EvtItemCount, id);
  if (!item) return;
  std::memcpy(item->name, name, sizeof name);
  std::memcpy(item->values, values, sizeof values);
}

void EVTsubEvent(VMargs* a) {
  EvtEvent e{};
  ReadName(a, e.name);
  int32_t* fields[] = {&e.id,       &e.condVar, &e.slot,   &e.priority,   &e.itemId,     &e.category,
                       &e.categoryLimit, &e.duration, &e.extra, &e.chance, &e.pinLimit, &e.weights[0],
                       &e.weights[1], &e.weights[2]};
  for (int32_t* f : fields) *f = Int(a, 0);
  EvtEvent* r = FindOrTake(EvtEvents, &EvtEventCount, e.id);
  // A known event is replaced whole at its old index, so an index held elsewhere now leads to the
  // new values.
  if (r) *r = e;
}

void EVTsubRandom(VMargs* a) {
  const int32_t var = Int(a), reseed = Int(a, 0);
  if (reseed != 0) RndSeedClock();
  EVTvarSet(var, static_cast<int32_t>(RndState));
}

// Reads the event whose index is held in a variable. A negative index means the first event; past
// the end, -1 is written back, which marks the end and makes the next call start over.
void EVTsubReadEvent(VMargs* a) {
  int32_t v[14];  // name, id, condVar, slot, priority, itemId, category, extra, w0, w1, w2, pick, index, seed
  for (int32_t& x : v) x = Int(a);
  int32_t index = EVTvarGet(v[12], 0);
  if (index < 0) index = 0;
  if (index < EvtEventCount) {
    const EvtEvent& e = EvtEvents[index];
    // The division plus one leaves room for the terminator: 4 bytes take 2 words, 31 take 8.
    if (EVTvarGiven(v[0])) EVTvarText(v[0], static_cast<int>(std::strlen(e.name) / 4 + 1), e.name);
    const int32_t values[10] = {e.id,       e.condVar, e.slot,       e.priority,   e.itemId,
                                e.category, e.extra,   e.weights[0], e.weights[1], e.weights[2]};
    for (int k = 0; k < 10; ++k) EVTvarSet(v[1 + k], values[k]);
    if (EVTvarGiven(v[11])) {
      const uint32_t total = static_cast<uint32_t>(e.weights[0]) + static_cast<uint32_t>(e.weights[1]) +
                             static_cast<uint32_t>(e.weights[2]);
      // Weights 2, 3, 5 with a draw of 4: 4 - 2 = 2, then 2 - 3 = -1, so the pick is 1. The draw
      // starts at zero or above, so three zero weights leave -1.
      int64_t r = EVTdraw(v[13], total);
      int32_t pick = -1;
      for (int k = 0; k < 3 && pick < 0; ++k) {
        r -= e.weights[k];
        if (r < 0) pick = k;
      }
      GlobalVars[v[11]] = pick;
    }
  } else {
    index = -1;
  }
  EVTvarSet(v[12], index);
}

void EVTsubWriteEvent(VMargs* a) {
  const int32_t index = Int(a);
  int32_t v[11];  // name, id, condVar, slot, priority, itemId, category, extra, w0, w1, w2
  for (int32_t& x : v) x = Int(a);
  if (index < 0 || index >= EvtEventCount) return;
  EvtEvent& e = EvtEvents[index];
  if (EVTvarGiven(v[0])) ReadVarText(v[0], e.name);
  int32_t* fields[10] = {&e.id,       &e.condVar, &e.slot,       &e.priority,   &e.itemId,
                         &e.category, &e.extra,   &e.weights[0], &e.weights[1], &e.weights[2]};
  // A variable not given falls back to the field's own value, which leaves the field unchanged.
  for (int k = 0; k < 10; ++k) *fields[k] = EVTvarGet(v[1 + k], *fields[k]);
}

void EVTsubPack(VMargs* a) {
  const int32_t var = Int(a);
  int32_t vars[4];
  ReadFour(a, vars);
  if (!EVTvarGiven(var)) return;
  PackInto(&GlobalVars[var], vars);
}

void EVTsubUnpack(VMargs* a) {
  const int32_t var = Int(a);
  int32_t vars[4];
  ReadFour(a, vars);
  if (EVTvarGiven(var)) UnpackFrom(GlobalVars[var], vars);
}

void EVTsubPackEvents(VMargs* a) {
  const int32_t id = Int(a, 0);
  int32_t vars[4];
  ReadFour(a, vars);
  // There is no early exit: events sharing the id are all handled, each through the variable its
  // condVar names.
  for (int32_t i = 0; i < EvtEventCount; ++i) {
    if (EvtEvents[i].id == id && EVTvarGiven(EvtEvents[i].condVar)) PackInto(&GlobalVars[EvtEvents[i].condVar], vars);
  }
}

void EVTsubUnpackEvents(VMargs* a) {
  const int32_t id = Int(a, 0);
  int32_t vars[4];
  ReadFour(a, vars);
  for (int32_t i = 0; i < EvtEventCount; ++i) {
    if (EvtEvents[i].id == id && EVTvarGiven(EvtEvents[i].condVar)) UnpackFrom(GlobalVars[EvtEvents[i].condVar], vars);
  }
}

// Completes the pair: a missing id comes from the index, a missing index from the id. An id that
// no event has gives index -1; a pair with both known goes back unchanged.
void EVTsubIdIndex(VMargs* a) {
  const int32_t idVar = Int(a), indexVar = Int(a);
  int32_t id = idVar < 0 ? -1 : EVTvarGet(idVar, -1);
  int32_t index = indexVar < 0 ? -1 : EVTvarGet(indexVar, -1);
  if (id < 0 && index >= 0 && index < EvtEventCount) id = EvtEvents[index].id;
  if (index < 0) index = EVTfindEvent(id);
  EVTvarSet(idVar, id);
  EVTvarSet(indexVar, index);
}

// Writes the positions of the values, largest first, from dst on. Each value owns four bits of the
// mask, and the 2 among them takes it out: 5, 9, 9 gives 1, 2, 0 with mask 0, and 2, 0, -1 with
// mask 0x20. Ties go to the lower position; values of -999999 or less are left out.
void EVTsubRank(VMargs* a) {
  const int32_t dst = Int(a), src = Int(a), countIn = Int(a, 0);
  uint32_t mask = static_cast<uint32_t>(Int(a, 0));
  const int32_t count = countIn > 8 ? 8 : countIn;
  if (count <= 0) return;
  int32_t values[8];
  // Copied before the first write, so dst and src may overlap.
  for (int k = 0; k < count; ++k) values[k] = EVTvarGet(src + k, 0);
  for (int n = 0; n < count; ++n) {
    int32_t best = -1;
    for (int k = 0; k < count; ++k) {
      if (mask & (2u << (4 * k))) continue;
      if (values[k] > -999999 && (best < 0 || values[k] > values[best])) best = k;
    }
    EVTvarSet(dst + n, best);
    if (best >= 0) mask |= 2u << (4 * best);
  }
}
