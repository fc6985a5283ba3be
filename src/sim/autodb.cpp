// The pattern and binding tables, the part-number rule and the character
// chains built from a part sheet.
#include <cstring>

#include "sim/stand.h"

AutoDBPattern AutoDBPatterns[AUTODB_PATTERNS];
AutoDBBind AutoDBBinds[AUTODB_BINDS];

namespace {

// Gives AutoDBpattern something to refer to for numbers outside the table, so its callers need no
// range check.
const AutoDBPattern kZeroPattern{};

// Pattern numbers are derived from script values: keep them in 32 bits
// without wrapping (anything outside the table reads as the zero pattern).
int32_t Clamp(int64_t v) {
  if (v > INT32_MAX) return INT32_MAX;
  if (v < INT32_MIN) return INT32_MIN;
  return static_cast<int32_t>(v);
}

}  // namespace

int AutoDBsetBind(int32_t n, int32_t kind, int32_t index) {
  if (n < 0 || n >= AUTODB_BINDS) return 0;
  AutoDBBinds[n] = {kind, index};
  return 1;
}

int AutoDBgetBind(AutoDBBind* out, int32_t n) {
  if (!out || n < 0 || n >= AUTODB_BINDS) return 0;
  *out = AutoDBBinds[n];
  return 1;
}

// Fills the whole pattern: kind goes to w[0] and the 16 numbers that values must hold go to w[1]
// to w[16].
int AutoDBsetPat(int32_t n, int32_t kind, const int32_t* values) {
  if (n < 0 || n >= AUTODB_PATTERNS) return 0;
  AutoDBPatterns[n].w[0] = kind;
  std::memcpy(&AutoDBPatterns[n].w[1], values, 16 * sizeof(int32_t));
  return 1;
}

int AutoDBgetPat(AutoDBPattern* out, int32_t n) {
  if (!out || n < 0 || n >= AUTODB_PATTERNS) return 0;
  *out = AutoDBPatterns[n];
  return 1;
}

const AutoDBPattern& AutoDBpattern(int32_t n) {
  return n >= 0 && n < AUTODB_PATTERNS ? AutoDBPatterns[n] : kZeroPattern;
}

// Each number packs a word and a value: 312 sets w[4] to 12, and 599 sets w[6] to -1. A negative
// number ends the list, while 1600 and above are skipped.
void AutoDBsetParts(int32_t s, const int32_t* numbers, int32_t count) {
  if (s < 0 || s >= STAND_SLOTS) return;
  for (int32_t i = 0; i < count && i < 16 && numbers[i] >= 0; ++i) {
    const int32_t j = numbers[i] / 100, value = numbers[i] % 100;
    if (j <= 15) AutoDBPatterns[s].w[1 + j] = value == 99 ? -1 : value;
  }
}

int AutoDBaddChain(int32_t s, int32_t d, int form) {
  if (s < 0 || s >= STAND_SLOTS) return -1;
  const int32_t* w = AutoDBPatterns[s].w;
  int32_t pats[STAND_STEPS], durs[STAND_STEPS] = {};
  int n = 0;
  // The closing pattern packs three parts: w[9] = 1, w[10] = 2 and w[11] = 3 give 1123.
  const int64_t closing = int64_t{1000} + int64_t{100} * w[9] + int64_t{10} * w[10] + w[11];
  const int64_t end = int64_t{w[12]} + 1900;
  if (form != CHAIN_SHORT) {
    const int64_t r = w[2], q = w[3];
    // Stops at the first negative part. With r = 1, q = 0 and w[4] = 5, step 0 is 5 + 22 * 50 =
    // 1105. In the full form w[1] = 0 replaces each of these steps by 2000.
    for (int i = 0; i < 4 && w[4 + i] >= 0; ++i)
      pats[n++] = form == CHAIN_FULL && w[1] == 0 ? 2000 : Clamp(w[4 + i] + (q + 2 + (i + r * 10) * 2) * 50);
    if (w[8] > 0) pats[n++] = Clamp(int64_t{w[8]} + 1000);
    pats[n++] = Clamp(closing);
    pats[n++] = Clamp(end);
    // The duration belongs to the added step 1020, whereas the short form puts it on the end step.
    // The longest chain has eight steps, which STAND_STEPS must hold.
    if (d > 0) {
      durs[n] = d;
      pats[n++] = 1020;
    }
  } else {
    pats[n++] = Clamp(closing);
    durs[n] = d;
    pats[n++] = Clamp(end);
  }
  while (n < STAND_STEPS) pats[n++] = -1;
  return StandAddAt(s + 50, pats, durs);
}
