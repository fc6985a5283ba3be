// Coordinate maps: axis maps (a map of two table indices a pixel with the
// two tables) and the radial spray table of the particle effect.
#include <cmath>

#include "gfx/cmd_args.h"
#include "gfx/tables.h"
#include "gfx/tables_math.h"
#include "script/random.h"

namespace {

// One map entry: a indexes table A and b table B, except that nothing here forces either index
// inside its table.
struct MapPair {
  int16_t a, b;
};
static_assert(sizeof(MapPair) == 4);

// The head of the axis map in a slot, with its map and tables lying inside
// the block; false otherwise.
bool MapHead(int32_t slot, AxisMap* h) {
  if (!TblRead(slot, 0, h) || h->width < 0 || h->height < 0 || h->countA < 0 || h->countB < 0) return false;
  // The offsets are read from the block itself, so each part is checked against the slot before
  // TableFill relies on it.
  return WBUFspan(slot, h->mapOffset, int64_t{h->width} * h->height * 4) &&
         WBUFspan(slot, h->tableAOffset, int64_t{h->countA} * 4) &&
         WBUFspan(slot, h->tableBOffset, int64_t{h->countB} * 4);
}

// Allocates a zeroed axis map and calls f(x, y, px, py, dist, theta) for
// every entry, storing the pair it returns.
template <typename F>
void MapBuild(int32_t slot, int32_t w, int32_t h, int32_t countA, int32_t countB, F f) {
  // The head stores these four as int16, so larger values are refused before anything is
  // allocated.
  for (int32_t v : {w, h, countA, countB})
    if (v < 0 || v > INT16_MAX) return;
  const int64_t mapBytes = int64_t{w} * h * 4;
  const int64_t size = TblSize(sizeof(AxisMap) + mapBytes, int64_t{countA} + countB, 4);
  if (size < 0 || !WBUFalloc(slot, static_cast<uint32_t>(size))) return;
  AxisMap head{static_cast<int16_t>(w), static_cast<int16_t>(h), static_cast<int16_t>(countA),
               static_cast<int16_t>(countB), 0, 0, 0};
  // Map, table A and table B follow the head without gaps. For a 320x200 map with 256 entries in
  // A, they start at 20, 256020 and 257044.
  head.mapOffset = sizeof(AxisMap);
  head.tableAOffset = static_cast<uint32_t>(head.mapOffset + mapBytes);
  head.tableBOffset = static_cast<uint32_t>(head.tableAOffset + int64_t{countA} * 4);
  TblWrite(slot, 0, head);
  uint8_t* map = WorkBufTable[slot].data + head.mapOffset;
  for (int32_t y = 0; y < h; ++y) {
    const int32_t py = y - h / 2;
    for (int32_t x = 0; x < w; ++x) {
      const int32_t px = x - w / 2;
      const double dx = px, dy = py;
      const int32_t dist = static_cast<int32_t>(std::sqrt(dx * dx + dy * dy));
      // The mask wraps negative angles into 0..65535: a quarter turn the negative way, -16384,
      // becomes 49152. f gets x and y from the top left corner, but dist and theta from the
      // centre.
      const int32_t theta = static_cast<int32_t>(std::atan2(dy, dx) * 32768.0 / M_PI) & 0xFFFF;
      const MapPair p = f(x, y, dist, theta);
      std::memcpy(map + (int64_t{y} * w + x) * 4, &p, 4);
    }
  }
}

MapPair Pair(int32_t a, int32_t b) { return MapPair{static_cast<int16_t>(a), static_cast<int16_t>(b)}; }

// Fills field (code & 1) of table A (code & 2 clear) or B by value(i, n).
template <typename F>
void TableFill(int32_t slot, int32_t code, F value) {
  AxisMap h;
  if (!MapHead(slot, &h)) return;
  const bool tableB = code & 2;
  const int32_t n = tableB ? h.countB : h.countA;
  // Entries are two int16 fields, and the low two code bits choose the target: 273 fills the
  // second field of A, 274 the first of B. The other field keeps its value.
  const uint32_t off = (tableB ? h.tableBOffset : h.tableAOffset) + (code & 1) * 2;
  for (int32_t i = 0; i < n; ++i) TblWrite(slot, off + int64_t{i} * 4, static_cast<int16_t>(value(i, n)));
}

// FixSin((i * 65536 * b) / n + c) * amp >> 16.
int32_t Wave(int32_t i, int32_t n, int32_t b, int32_t c, int32_t amp) {
  // b is the number of waves over the table: with n = 256 and b = 1, entry 64 is a quarter turn
  // past phase c.
  return TblMulShift(FixSin(TblAdd(TblDiv(TblMul(TblMul(i, 65536), b), n), c)), amp);
}

}  // namespace

void AxisMapRun(int32_t code, int32_t slot, int32_t a, int32_t b, int32_t c, int32_t d) {
  switch (code) {
    case 0:
      MapBuild(slot, a, b, c, d, [c, d](int32_t, int32_t, int32_t dist, int32_t theta) {
        // theta is below 65536 and d at most 32767, so the product fits 32 bits. With d = 256,
        // theta 49152 gives index 192.
        return Pair(dist < c ? dist : c - 1, (theta * d) >> 16);
      });
      return;
    case 1:
      MapBuild(slot, a, b, c, d, [b, c, d](int32_t x, int32_t y, int32_t, int32_t) {
        // The loop runs only when y < b, so b is not 0. Here a column is a radius and a row an
        // angle, placed around (c / 2, d / 2).
        const int32_t phi = (y * 65536) / b;
        return Pair(((FixCos(phi) * x) >> 16) + c / 2, ((FixSin(phi) * x) >> 16) + d / 2);
      });
      return;
    case 16:
      MapBuild(slot, a, b, c, d, [c, d](int32_t, int32_t, int32_t dist, int32_t theta) {
        // Depth falls with distance: for d = 256 it is 193 at dist 100. At the centre it equals d,
        // hence the limit to d - 1.
        const int64_t depth = (int64_t{d} * 80000) / (int64_t{dist} * d + 80000);
        return Pair((theta * c) >> 16, depth < d ? static_cast<int32_t>(depth) : d - 1);
      });
      return;
    default:
      break;
  }
  if (code >= 256 && code <= 259) {
    TableFill(slot, code, [a](int32_t, int32_t) { return a; });
  } else if (code >= 272 && code <= 275) {
    TableFill(slot, code, [a, b, c, d](int32_t i, int32_t) {
      if (i < a) return b;
      if (i > c) return d;
      // Without this test a == c would divide by zero below. Between the ends the values blend: a
      // = 10, b = 0, c = 20, d = 100 give 50 at i = 15.
      if (a == c) return b;
      return TblDiv(TblAdd(TblMul(TblSub(c, i), b), TblMul(TblSub(i, a), d)), TblSub(c, a));
    });
  } else if (code >= 288 && code <= 291) {
    TableFill(slot, code, [a, b, c](int32_t i, int32_t n) { return Wave(i, n, b, c, a); });
  } else if (code >= 304 && code <= 307) {
    TableFill(slot, code, [a, b, c, d](int32_t i, int32_t n) {
      // The amplitude falls in a straight line from a at entry 0 to 0 at entry d: a = 1000 and d =
      // 100 give 750 at i = 25. A d of 0 or less leaves it 0.
      const int32_t amp = i < d ? TblDiv(TblMul(TblSub(d, i), a), d) : 0;
      return Wave(i, n, b, c, amp);
    });
  }
}

int32_t PrmMapBuild(int32_t slot, int32_t a, int32_t b, int32_t c, int32_t scale) {
  // Checked before the shifts; at the limit the table has 2^24 entries of 8 bytes, which still
  // fits the 32-bit size.
  for (int32_t v : {a, b, c})
    if (v < 0 || v > SPRAY_SHIFT_MAX) return 0;
  const int32_t steps = 1 << a, dirs = 1 << b, parts = 1 << c;
  const int64_t count = int64_t{steps} * dirs * parts;
  if (!WBUFalloc(slot, static_cast<uint32_t>(count * sizeof(SprayTableEntry)))) return 0;
  uint8_t* out = WorkBufTable[slot].data;
  const int32_t m = parts - 1, n = dirs - 1;
  const double turn = static_cast<double>(6.2831855f);
  for (int32_t i = 0; i < steps; ++i) {
    for (int32_t j = 0; j < dirs; ++j) {
      // Dividing by n, not dirs, makes the last direction complete the turn and coincide with the
      // first. A single direction uses angle 0.
      const double phi = n ? j * turn / n : 0.0;
      const double cs = std::cos(phi), sn = std::sin(phi);
      for (int32_t k = 0; k < parts; ++k) {
        SprayTableEntry e{};
        // Brightness drops with the square of k, from 255 to 0 at the last particle: with 4
        // particles, k = 1 gives 2040 / 3 / 3 = 226.
        e.level = static_cast<uint8_t>(m ? (255 * m * m - 255 * k * k) / m / m : 255);
        if (scale != 0) {
          e.dx = static_cast<int16_t>(TblTrunc(i * k * cs / scale));
          e.dy = static_cast<int16_t>(TblTrunc(sn * i * k / scale));
        }
        std::memcpy(out, &e, sizeof e);
        // Entries are written in sequence, so entry (i, j, k) has index (i * dirs + j) * parts +
        // k; changing the loop nesting would change the layout.
        out += sizeof e;
      }
    }
  }
  return 1;
}

void cmdAxisMapCtrl(VMargs* a) {
  const int32_t code = CmdInt(a, -1), slot = CmdInt(a, -1);
  const int32_t p = CmdInt(a, 0), q = CmdInt(a, 0), r = CmdInt(a, 0), s = CmdInt(a, 0);
  AxisMapRun(code, slot, p, q, r, s);
}

void cmdPrmMapCtrl(VMargs* a) {
  const int32_t code = CmdInt(a, -1), slot = CmdInt(a, -1);
  // The scale defaults to 1 because 0 would leave all offsets at zero.
  const int32_t p = CmdInt(a, 0), q = CmdInt(a, 0), r = CmdInt(a, 0), scale = CmdInt(a, 1);
  if (code == 0) {
    PrmMapBuild(slot, p, q, r, scale);
  } else if (code == 255 && slot >= 0 && slot < WORKBUF_SLOTS && WorkBufTable[slot].data) {
    WBUFfree(slot);
  }
}
