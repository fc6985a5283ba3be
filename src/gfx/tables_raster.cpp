// Raster tables: three 16-bit fields a picture line, set by scripts or
// generated with ramps, waves, noise, shuffles and bumps.
#include <algorithm>

#include "gfx/cmd_args.h"
#include "gfx/tables.h"
#include "gfx/tables_math.h"
#include "script/random.h"
#include "script/vm.h"

namespace {

constexpr int64_t kRow = sizeof(RasterTableRow);

// Field k of row i; null outside the table.
int16_t* Field(int32_t slot, int64_t i, int k) {
  // The span covers the whole row, so a row cut off by the block's end counts as absent for all
  // three fields.
  uint8_t* p = WBUFspanMut(slot, i * kRow, kRow);
  return p ? reinterpret_cast<int16_t*>(p) + k : nullptr;
}

void Add(int32_t slot, int64_t i, int k, int32_t v) {
  // The sum is cut to its low 16 bits, so 32767 plus 1 becomes -32768 and is not clamped.
  if (int16_t* f = Field(slot, i, k)) *f = static_cast<int16_t>(TblAdd(*f, v));
}

// The phase of row i: p1 & 0xFFFF advanced by p2 a row, wrapping at 65536.
int32_t Phase(const int32_t* p, int32_t first, int64_t i) {
  // With p[1] = 60000 and p[2] = 10000, the second row gets 70000 & 0xFFFF = 4464.
  return TblAdd(p[1], TblMul(static_cast<int32_t>(i - first), p[2])) & 0xFFFF;
}

void Swap(int32_t slot, int64_t i, int64_t j, int k) {
  int16_t* a = Field(slot, i, k);
  int16_t* b = Field(slot, j, k);
  // Both rows must exist. A partner outside the table leaves the other row unchanged.
  if (a && b) std::swap(*a, *b);
}

// One field's operation over rows first .. end - 1; from .. to are those
// rows that lie in the table.
void RunOp(int32_t slot, int op, int k, int32_t first, int32_t end, int64_t from, int64_t to, const int32_t* p) {
  const int32_t span = TblSub(end, first);
  switch (op) {
    case 16:
      for (int64_t i = from; i < to; ++i) {
        const int32_t ii = static_cast<int32_t>(i);
        // A ramp from p[0] at first towards p[1], which would be reached at end itself. For p[0] =
        // 0, p[1] = 100 and rows 0..3 it adds 0, 25, 50 and 75.
        Add(slot, i, k, TblDiv(TblAdd(TblMul(TblSub(ii, first), p[1]), TblMul(TblSub(end, ii), p[0])), span));
      }
      break;
    case 32:
      // A square wave: plus p[0] in the first half of the phase, minus p[0] in the second.
      for (int64_t i = from; i < to; ++i) Add(slot, i, k, Phase(p, first, i) < 32768 ? p[0] : TblSub(0, p[0]));
      break;
    case 33:
      for (int64_t i = from; i < to; ++i) {
        const int32_t ph = Phase(p, first, i);
        // A triangle wave that climbs to 16384, falls to -16384 and returns to 0: phase 20000
        // gives 12768 and phase 60000 gives -5536.
        const int32_t v = ph < 16384 ? ph : ph < 49152 ? 32768 - ph : ph - 65536;
        Add(slot, i, k, TblDiv(TblMul(v, p[0]), 16384));
      }
      break;
    case 34:
      for (int64_t i = from; i < to; ++i) Add(slot, i, k, TblDiv(TblMul(FixSin(Phase(p, first, i)), p[0]), 65536));
      break;
    case 35:
      for (int64_t i = from; i < to; ++i) {
        // The draw is centred on 0 by taking p[0] away again: for p[0] = 3, n is 7, and a draw of
        // 0..6 becomes -3..3.
        const uint32_t n = static_cast<uint32_t>(TblAdd(TblMul(2, p[0]), 1));
        Add(slot, i, k, TblSub(static_cast<int32_t>(RndNext(n)), p[0]));
      }
      break;
    case 48:
      for (int64_t i = from; i < to; ++i) {
        // The partner is drawn from the full range first .. end - 1, not from the clipped one, so
        // it may lie outside the table and Swap then does nothing.
        const int32_t j = TblAdd(static_cast<int32_t>(RndNext(static_cast<uint32_t>(span))), first);
        Swap(slot, i, j, k);
      }
      break;
    case 49:
      // Adds p[4] bumps, each with a random centre c, an amplitude offset from p[0] and a width
      // offset from p[2].
      for (int32_t n = 0; n < p[4]; ++n) {
        const int32_t c = TblAdd(static_cast<int32_t>(RndNext(static_cast<uint32_t>(span))), first);
        const int32_t amp = TblAdd(static_cast<int32_t>(RndNext(static_cast<uint32_t>(TblSub(p[1], p[0])))), p[0]);
        const int32_t w = TblAdd(static_cast<int32_t>(RndNext(static_cast<uint32_t>(TblSub(p[3], p[2])))), p[2]);
        // The result is not used, but the draw takes its place in the random sequence, so removing
        // it would change the bumps that follow.
        RndNext(2);
        if (w == 0) continue;
        const int32_t h = w / 2;
        // A bump near an edge loses the part that overhangs the rows from .. to - 1.
        const int64_t lo = std::max<int64_t>(int64_t{c} - h, from), hi = std::min<int64_t>(int64_t{c} + h, to);
        for (int64_t j = lo; j < hi; ++j) {
          // The angle starts at 0 on row c - h and covers one turn of 65536 over w rows. With w =
          // 8, row c - 4 gives 0 and row c gives 32768.
          const int32_t angle = TblDiv(TblMul(TblAdd(TblSub(h, c), static_cast<int32_t>(j)), 65536), w);
          Add(slot, j, k, TblDiv(TblMul(FixSin(angle), amp), 65536));
        }
      }
      break;
    case 50:
      for (int64_t i = from; i < to; ++i) {
        // p[0] is a 16.16 factor, so 32768 halves the field.
        if (int16_t* f = Field(slot, i, k)) *f = static_cast<int16_t>(TblDiv(TblMul(*f, p[0]), 65536));
      }
      break;
    case 255:
      for (int64_t i = from; i < to; ++i) {
        if (int16_t* f = Field(slot, i, k)) *f = 0;
      }
      break;
    default:
      break;
  }
}

}  // namespace

void RstExAutoFill(int32_t slot, uint32_t ops, int32_t first, int32_t end, const int32_t* p) {
  if (first >= end) return;
  const int64_t rows = TblSlotSize(slot) / kRow;
  const int64_t from = std::max<int64_t>(first, 0), to = std::min<int64_t>(end, rows);
  // Each of the three low bytes of ops picks the operation of one field: 0x2010 ramps field 0,
  // puts a square wave on field 1 and leaves field 2 alone. The unclipped first and end are passed
  // too, so ramps and phases keep their position when the range starts above the table.
  for (int k = 0; k < 3; ++k) RunOp(slot, static_cast<int>((ops >> (8 * k)) & 0xFF), k, first, end, from, to, p);
}

void cmdRstExAlloc(VMargs* a) {
  const int32_t slot = CmdInt(a, -1), rows = CmdInt(a, 0), fresh = CmdInt(a, 1);
  const int64_t size = TblSize(0, rows, kRow);
  if (size < 0) return;
  // With fresh 0, a block that already has the wanted size is kept together with its contents.
  if (fresh == 0 && slot >= 0 && slot < WORKBUF_SLOTS && WorkBufTable[slot].data &&
      WorkBufTable[slot].size == static_cast<uint32_t>(size)) {
    return;
  }
  WBUFalloc(slot, static_cast<uint32_t>(size));
}

void cmdRstExGet(VMargs* a) {
  const int32_t slot = CmdInt(a, -1), row = CmdInt(a, -1);
  for (int k = 0; k < 3; ++k) {
    // The variable argument is taken on every pass, even for a missing row, so the arguments stay
    // in step with the fields.
    const int32_t var = CmdInt(a, -1);
    const int16_t* f = row >= 0 ? Field(slot, row, k) : nullptr;
    if (var >= 0) VMvarSet(var, f ? *f : 0);
  }
}

void cmdRstExSet(VMargs* a) {
  const int32_t slot = CmdInt(a, -1), row = CmdInt(a, -1);
  for (int k = 0; k < 3; ++k) {
    const int32_t var = CmdInt(a, -1);
    int16_t* f = row >= 0 ? Field(slot, row, k) : nullptr;
    // The argument names a variable, not a value; the low 16 bits of that variable are stored.
    if (f) *f = static_cast<int16_t>(VMvarGet(var));
  }
}

void cmdRstExAuto(VMargs* a) {
  const int32_t slot = CmdInt(a, -1), ops = CmdInt(a, 0), first = CmdInt(a, 0), end = CmdInt(a, 0);
  int32_t p[6] = {};
  for (int32_t& v : p) v = CmdInt(a, 0);
  RstExAutoFill(slot, static_cast<uint32_t>(ops), first, end, p);
}
