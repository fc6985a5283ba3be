// AutoDBCtrl: the script command over the stand slots, patterns and
// bindings.
#include "script/interp.h"
#include "sim/stand.h"

namespace {

constexpr int32_t kVars = 5000;

// A variable number outside the table drops the result, so a script can pass -1 to ignore it.
void Store(int32_t v, int32_t result) {
  if (v >= 0 && v < kVars) GlobalVars[v] = result;
}

}  // namespace

// Reads up to 16 numbers for AutoDBsetParts. A negative number ends the list and is consumed; x
// starts at -1, so a read that leaves it unset ends the list too.
int32_t AutoDBreadParts(VMargs* a, int32_t* numbers) {
  int32_t n = 0;
  while (n < 16 && a->next < a->count) {
    int32_t x = -1;
    VMgetInt(a, &x);
    if (x < 0) break;
    numbers[n++] = x;
  }
  return n;
}

// Returns 1 while a slot in use still counts. A negative s looks at every slot, and all = 0 leaves
// out slots whose current pattern loops.
int StandWait(int32_t s, int32_t all, int endSteps) {
  bool wait = false;
  for (int32_t i = 0; i < STAND_SLOTS; ++i) {
    if (s >= 0 && i != s) continue;
    StandSlot& slot = StandSlots[i];
    const uint32_t flags = static_cast<uint32_t>(slot.w[SS_FLAGS]);
    if (!(flags & STAND_IN_USE)) continue;
    const int32_t step = slot.w[SS_STEP];
    // A step outside the chain gives -1, which reads as the zero pattern; that has no loop bit, so
    // the slot counts.
    const int32_t number = step >= 0 && step < STAND_STEPS ? slot.w[SS_PATTERN + step] : -1;
    const bool loops = static_cast<uint32_t>(AutoDBpattern(number).w[1]) & PAT_LOOP;
    if (all == 0 && loops) continue;
    wait = true;
    // Marks just the slots that count, and they still make this call return 1.
    if (endSteps) slot.w[SS_FLAGS] = static_cast<int32_t>(flags | STAND_DONE);
  }
  return wait;
}

void cmdAutoDBCtrl(VMargs* a) {
  int32_t v = -1, code = -1;
  VMgetInt(a, &v);
  VMgetInt(a, &code);
  switch (code) {
    case 0: Store(v, StandInit()); break;
    case 1: Store(v, StandMarkReload()); break;
    case 0x100: {
      int32_t n = -1, kind = 0, index = 0;
      VMgetInt(a, &n);
      VMgetInt(a, &kind);
      VMgetInt(a, &index);
      Store(v, AutoDBsetBind(n, kind, index));
      break;
    }
    case 0x110: {
      int32_t n = -1;
      VMgetInt(a, &n);
      AutoDBBind b;
      // Two neighbouring variables are written, so v may be at most 4998. On failure both keep
      // their values.
      if (v >= 0 && v <= kVars - 2 && AutoDBgetBind(&b, n)) {
        GlobalVars[v] = b.kind;
        GlobalVars[v + 1] = b.index;
      }
      break;
    }
    case 0x200: {
      int32_t n = -1, kind = 0, values[16] = {};
      VMgetInt(a, &n);
      VMgetInt(a, &kind);
      for (int32_t& x : values) VMgetInt(a, &x);
      Store(v, AutoDBsetPat(n, kind, values));
      break;
    }
    case 0x210: {
      int32_t n = -1;
      VMgetInt(a, &n);
      AutoDBPattern p;
      if (v >= 0 && v <= kVars - AUTODB_PAT_WORDS && AutoDBgetPat(&p, n))
        for (int i = 0; i < AUTODB_PAT_WORDS; ++i) GlobalVars[v + i] = p.w[i];
      break;
    }
    case 0x300: {
      int32_t d = 0, binding = -1, pats[STAND_STEPS], durs[STAND_STEPS] = {};
      VMgetInt(a, &d);
      VMgetInt(a, &binding);
      int first = STAND_STEPS;
      for (int i = 0; i < STAND_STEPS; ++i) {
        pats[i] = -1;
        VMgetInt(a, &pats[i]);
        if (pats[i] < 0 && first == STAND_STEPS) first = i;
      }
      // The duration goes to the last step before the first negative number: 10, 20, -1 gives
      // first = 2 and durs[1] = d. A single step, or a list without a negative number, gets no
      // duration.
      if (first >= 2 && first < STAND_STEPS) durs[first - 1] = d;
      Store(v, StandAdd(binding, pats, durs));
      break;
    }
    case 0x320: {
      int32_t slot = -1;
      VMgetInt(a, &slot);
      Store(v, StandClear(slot));
      break;
    }
    case 0x340:
    case 0x341: {
      int32_t s = -1, all = 0;
      VMgetInt(a, &s);
      VMgetInt(a, &all);
      // Both flags are raised as long as something counts; v is read but receives no result here.
      if (StandWait(s, all, code == 0x341)) VM.resultFlags |= VM_YIELD | VM_REPEAT;
      break;
    }
    case 0x400:
    case 0x401: {
      int32_t d = -1, s = -1, numbers[16];
      VMgetInt(a, &d);
      VMgetInt(a, &s);
      if (s < 0 || s >= STAND_SLOTS) {
        Store(v, -1);
        break;
      }
      // Arguments are evaluated before the call, so numbers is filled by the time AutoDBsetParts
      // reads it.
      AutoDBsetParts(s, numbers, AutoDBreadParts(a, numbers));
      // A negative d changes the parts without building a chain.
      if (d >= 0) AutoDBaddChain(s, d, code == 0x400 ? CHAIN_FULL : CHAIN_SHORT);
      break;
    }
    case 0xFFFF: Store(v, StandClearAll()); break;
    default: break;
  }
}
