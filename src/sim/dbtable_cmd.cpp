// FreeDBCtrl: the script command over the record tables.
#include <cmath>
#include <cstring>

#include "gfx/cmd_args.h"
#include "script/cobj.h"
#include "script/interp.h"
#include "sim/dbtable.h"

namespace {

constexpr int32_t kVars = 5000;  // global variables the copies may reach

// Reads exactly n operands, so the caller must first make sure that n fits its array. An entry
// that VMgetInt leaves alone counts as 0.
int32_t ReadDims(VMargs* a, int32_t n, int32_t* sizes) {
  for (int32_t i = 0; i < n; ++i) {
    sizes[i] = 0;
    VMgetInt(a, &sizes[i]);
  }
  return n;
}

int64_t Product(const int32_t* sizes, int32_t n) {
  int64_t p = 1;
  for (int32_t i = 0; i < n; ++i) p *= sizes[i];
  return p;
}

int32_t Alloc(VMargs* a, int32_t slot) {
  int32_t tag = 0, recordSize = 0, n = 0;
  VMgetInt(a, &tag);
  VMgetInt(a, &recordSize);
  VMgetInt(a, &n);
  if (n < 1 || n > DB_MAX_DIMS) return 0;
  int32_t sizes[DB_MAX_DIMS];
  ReadDims(a, n, sizes);
  // On success the script gets the number of records. A table with a size of 0 therefore also
  // answers 0.
  if (!DBalloc(slot, static_cast<uint32_t>(tag), recordSize, n, sizes)) return 0;
  return static_cast<int32_t>(Product(sizes, n));
}

int32_t Load(VMargs* a, int32_t slot) {
  char name[260] = "", format[256] = "";
  int32_t tag = 0, n = 0;
  VMgetStr(a, name, sizeof name);
  VMgetInt(a, &tag);
  VMgetStr(a, format, sizeof format);
  VMgetInt(a, &n);
  if (n < 1 || n > DB_MAX_DIMS) return 0;
  int32_t sizes[DB_MAX_DIMS];
  ReadDims(a, n, sizes);
  if (!DBloadText(slot, name, static_cast<uint32_t>(tag), format, n, sizes)) return 0;
  // DBloadText has replaced the last size by now, so the product counts the records loaded,
  // padding included. With sizes 4 and anything, 10 rows become 12, the last size 3 and the result
  // 12.
  const int64_t p = Product(sizes, n);
  return p > INT32_MAX ? INT32_MAX : static_cast<int32_t>(p);
}

// 0x100 (toVars) and 0x101: words of one record against global variables.
int32_t Copy(VMargs* a, int32_t slot, bool toVars) {
  int32_t g = 0, w = 0, c = 0;
  VMgetInt(a, &g);
  VMgetInt(a, &w);
  VMgetInt(a, &c);
  DBHead h;
  // The head comes before the index operands because the table's dimension count says how many of
  // them to read.
  if (!DBhead(slot, &h)) return 0;
  int32_t index[DB_MAX_DIMS];
  ReadDims(a, h.dims, index);
  uint8_t* rec = DBelementAt(slot, index);
  if (!rec) return 0;
  const int64_t words = h.recordBytes / 4;
  int32_t copied = 0;
  for (int64_t i = 0; i < c; ++i) {
    const int64_t var = int64_t{g} + i, word = int64_t{w} + i;
    // A negative position is skipped, not shifted, so each variable keeps its word. Both positions
    // only rise, so the first one past an end finishes the copy. From variable -2, word 0 and
    // count 5, a record of five words gives up words 2 to 4 to variables 0 to 2, and the result is
    // 3.
    if (var < 0 || word < 0) continue;
    if (var >= kVars || word >= words) break;
    // The 32 bits move unconverted in both directions, so float words survive the trip.
    if (toVars)
      std::memcpy(&GlobalVars[var], rec + 4 * word, 4);
    else
      std::memcpy(rec + 4 * word, &GlobalVars[var], 4);
    ++copied;
  }
  return copied;
}

// 0x8000: four runs of scale pairs (value, 0.0) from pair f on.
int32_t Profiles(VMargs* a, int32_t slot) {
  int32_t kind = 0, f = 0, c = 0, object = -1, percent = 0;
  VMgetInt(a, &kind);
  VMgetInt(a, &f);
  VMgetInt(a, &c);
  VMgetInt(a, &object);
  VMgetInt(a, &percent);
  int32_t e1 = 0, e2 = 0;
  VMgetInt(a, &e1);
  VMgetInt(a, &e2);
  DBHead h;
  if (!DBhead(slot, &h)) return 0;
  const CObj* o = CmdObj(object);
  if (!o || f < 0) return -1;
  const double p = percent / 100.0;
  // Each run gets a quarter of the count, rounded down: a count of 10 fills 2 pairs per run, 8 in
  // all.
  const int32_t N = c / 4;
  // Pairs are counted over all the records as one stretch of bytes, whatever the record borders.
  const uint64_t pairs = (h.records * h.recordBytes) / 8;
  auto put = [&](int64_t pair, double value) {
    if (pair < 0 || static_cast<uint64_t>(pair) >= pairs) return false;
    const float v[2] = {static_cast<float>(value), 0.0f};
    std::memcpy(h.first + 8 * pair, v, 8);
    return true;
  };
  const double kHalfPi = std::acos(0.0), kRoot2 = std::sqrt(2.0);
  double flat = p;
  // The other kinds use one constant scale, limited by the distances from the anchor to the four
  // source edges. At 200 percent, a largest distance of 100 and e2 of 150 give 1.5. The upper
  // limit is tried first, and the zero tests guard the divisions.
  if (kind != 0x10 && kind != 0x20) {
    const double d[4] = {double(o->anchorX), double(o->anchorY), double(o->srcW - o->anchorX),
                         double(o->srcH - o->anchorY)};
    double dmin = d[0], dmax = d[0];
    for (double x : d) {
      if (x < dmin) dmin = x;
      if (x > dmax) dmax = x;
    }
    if (p * dmax > e2 && dmax != 0)
      flat = e2 / dmax;
    else if (p * dmin < e1 && dmin != 0)
      flat = e1 / dmin;
  }
  for (int32_t run = 0; run < 4; ++run) {
    for (int32_t i = 0; i < N; ++i) {
      double v = flat;
      if (kind == 0x10) {
        const double k = 1.0 / (p + kRoot2);
        // The scale climbs over the first r steps and falls over the last r. With p = 1, k is
        // about 0.414, so r = 4 starts at 0.414, passes 0.828 at step 2 and reaches 1 at step 4.
        // If the ramps overlap, the climb wins.
        const int32_t r = e1;
        v = p;
        if (i < r)
          v *= (1 - k) * std::sin(i * kHalfPi / r) + k;
        else if (r > 0 && i >= N - r)
          v *= (1 - k) * std::sin((N - i) * kHalfPi / r) + k;
      } else if (kind == 0x20) {
        // t covers a quarter turn, and the run starts at exactly p. Halfway, p = 1 gives about
        // 1.83 with e1 = 0 and about 3.24 with e1 = 50.
        const double t = i * kHalfPi / N;
        v = ((1 - std::cos(4 * t)) * e1 / 100.0 * 0.5 + 1) * (std::cos(t - kHalfPi / 2) * (p + 1) * kRoot2) - 1;
      }
      // Pairs written before the end of the table stay written.
      if (!put(int64_t{f} + int64_t{run} * N + i, v)) return -1;  // the table's end
    }
  }
  return -1;
}

}  // namespace

void cmdFreeDBCtrl(VMargs* a) {
  int32_t v = -1, slot = -1, code = -1;
  VMgetInt(a, &v);
  VMgetInt(a, &slot);
  VMgetInt(a, &code);
  int32_t result = -1;
  // Only sub-codes 0 and 1 need this test; the others hand the slot to DBhead or DBfree, which
  // check it themselves.
  const bool slotOk = slot >= 0 && slot < 39;
  switch (code) {
    case 0: result = slotOk ? Alloc(a, slot) : 0; break;
    case 1: result = slotOk ? Load(a, slot) : 0; break;
    case 0x100: result = Copy(a, slot, true); break;
    case 0x101: result = Copy(a, slot, false); break;
    case 0x8000: result = Profiles(a, slot); break;
    case 0xFFFF: DBfree(slot); break;
    default: break;
  }
  // Stored last, so it wins over a word that sub-code 0x100 copied into the same variable.
  // Sub-code 0xFFFF and unknown codes leave -1.
  if (v >= 0 && v < kVars) GlobalVars[v] = result;
}
