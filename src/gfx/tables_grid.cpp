// Point grids: a displacement vector for every node of a mesh 16 pixels
// apart, set node by node or filled by generators for the mesh-warp effect.
#include <algorithm>
#include <cmath>

#include "gfx/cmd_args.h"
#include "gfx/tables.h"
#include "gfx/tables_math.h"
#include "script/random.h"
#include "script/vm.h"

namespace {

// Byte offset of node (c, r) of the grid in a slot, or -1 outside it.
int64_t NodeOffset(int32_t slot, int64_t c, int64_t r) {
  PointGrid g;
  // The bounds come from the grid's own head, so a slot too short to hold one gives -1 too. Node
  // (3, 2) of a grid 10 wide lies at 4 + (2 * 10 + 3) * 4 = 96.
  if (!TblRead(slot, 0, &g) || c < 0 || r < 0 || c >= g.width || r >= g.height) return -1;
  return static_cast<int64_t>(sizeof g) + (r * g.width + c) * 4;
}

// The casts keep the low 16 bits, so a coordinate out of range wraps: 40000 is stored as -25536.
PointGridNode Node(int32_t x, int32_t y) { return PointGridNode{static_cast<int16_t>(x), static_cast<int16_t>(y)}; }

// (cos a x len >> 16, sin a x len >> 16), products wrapping in 32 bits.
PointGridNode Polar(int32_t angle, int32_t len) {
  return Node(TblMulShift(FixCos(angle), len), TblMulShift(FixSin(angle), len));
}

// The same less the node's own offset (dx, dy).
PointGridNode PolarLess(int32_t angle, int32_t len, int32_t dx, int32_t dy) {
  // A node stores a displacement, so its own offset is taken off the target point to leave the
  // move from one to the other.
  return Node(TblSub(TblMulShift(FixCos(angle), len), dx), TblSub(TblMulShift(FixSin(angle), len), dy));
}

struct NodeAt {
  int32_t c, row;    // the node
  int32_t dx, dy;    // its offset from the centre op3, op4
  int32_t angle, r;  // FixPolar of (dx, dy), r in whole pixels
};

// Moves nodes by a cosine wave of length op7 and phase op5. When op8 is positive, amplitude op6
// falls along a quarter cosine from r = op8 to zero at op9: with 100 and 200, r = 150 gives 8192,
// an eighth of a turn, so about 0.71 of op6 is left. If op9 is not above op8, the wave is cut off
// sharply past op9.
PointGridNode Ripple(const NodeAt& n, const int32_t* o) {
  const int32_t r = n.r, op5 = o[2], op7 = o[4], op8 = o[5], op9 = o[6], op10 = o[7];
  int32_t amp = o[3];
  if (op8 > 0) {
    if (op9 > op8) {
      if (r > op9) amp = 0;
      else if (r > op8) amp = TblMulShift(FixCos(TblDiv(TblMul(TblSub(r, op8), 16384), TblSub(op9, op8))), amp);
    } else if (r > op9) {
      amp = 0;
    }
  }
  // Taking the remainder first keeps the product with 65536 small; op7 of 0 means no wave and
  // skips the division.
  const int32_t d =
      op7 == 0 ? 0 : TblMulShift(FixCos(TblAdd(TblDiv(TblMul(TblMod(r, op7), 65536), op7), op5)), amp);
  // A negative op10 moves each node along its own radius, any other value moves all nodes in that
  // one direction.
  const int32_t dir = op10 >= 0 ? op10 : n.angle;
  return Polar(dir, d);
}

// The twist rises from 0 at the centre to op7 at radius op6 and stays there beyond it, with op5
// added throughout. An op6 of 0 takes the full twist without dividing.
PointGridNode Swirl(const NodeAt& n, const int32_t* o) {
  const int32_t op5 = o[2], op6 = o[3], op7 = o[4];
  const int32_t twist =
      n.r > op6 || op6 == 0 ? op7 : TblMulShift(FixCos(TblDiv(TblMul(TblSub(op6, n.r), 16384), op6)), op7);
  return PolarLess(TblAdd(TblAdd(n.angle, twist), op5), n.r, n.dx, n.dy);
}

PointGridNode Whirlpool(const NodeAt& n, const int32_t* o) {
  const int32_t op5 = o[2], t = o[3], R = o[4];
  if (t <= 0) return Node(0, 0);
  if (t < R) {
    if (n.r >= R) return Node(0, 0);
    // Since 0 < t < R here, R cannot be 0. The product is 64-bit, and the mask brings the angle
    // back into one turn.
    const int64_t rot = (int64_t{R} - n.r) * op5 / R;
    return PolarLess(static_cast<int32_t>((n.angle - rot) & 0xFFFF), n.r, n.dx, n.dy);
  }
  const int32_t s = TblSub(TblMul(2, R), t);
  if (s <= 0) return Node(-4096, -4096);
  if (n.r >= R) return Node(0, 0);
  // As t runs from R to 2R, s shrinks from R to 0 and radii stretch by R / s: R = 100 and t = 150
  // turn r = 20 into 40. Limiting r to 2s holds r2 to 2R; beyond R the rotation changes sign.
  const int32_t r2 = TblDiv(TblMul(std::min(n.r, TblMul(2, s)), R), s);
  const int64_t rot = (int64_t{R} - r2) * op5 / R;
  return PolarLess(static_cast<int32_t>((n.angle - rot) & 0xFFFF), std::min(r2, 2048), n.dx, n.dy);
}

// The push is a half sine over the radius, zero at the centre and at op6 and strongest halfway. k
// and m carry 8 extra fraction bits, hence the final shift by 24 instead of 16.
PointGridNode Bulge(const NodeAt& n, const int32_t* o) {
  const int32_t op5 = o[2], op6 = o[3], op7 = o[4];
  const int32_t k = TblSub(0, TblMulShift(FixSin(op5), op7, 8));
  const int32_t m = op6 == 0 ? 0 : TblMulShift(FixSin(TblDiv(TblMul(n.r, 32768), op6)), k);
  return Node(TblMulShift(FixCos(n.angle), m, 24), TblMulShift(FixSin(n.angle), m, 24));
}

// NaN is handled first because std::clamp would pass it through, and converting it to an integer
// is undefined.
double Clamp16k(double v) { return std::isnan(v) ? 0.0 : std::clamp(v, -16384.0, 16384.0); }

// The picture plane scaled, turned, moved and viewed in perspective: the
// plane point (s, t) that lands on the node's offset, less that offset.
struct Tilt {
  double a1, a2, b1, b2, c1, c2;  // rows of the turn, times the scales
  double D, mx, my, mz;
  // Scales and sines are 16.16 fixed point. PDiv16AutoFill constructs this for whichever generator
  // runs, so o must always hold 12 operands.
  explicit Tilt(const int32_t* o) {
    auto f = [](int32_t fixed) { return fixed / 65536.0; };
    const double k10 = f(o[7]), k11 = f(o[8]);
    const double ca = f(FixCos(o[9])), sa = f(FixSin(o[9])), cb = f(FixCos(o[10])), sb = f(FixSin(o[10]));
    const double cg = f(FixCos(o[11])), sg = f(FixSin(o[11]));
    a1 = k10 * (ca * cg + sa * sb * sg);
    a2 = k11 * (sa * sb * cg - ca * sg);
    b1 = k10 * (ca * sg);
    b2 = k11 * (ca * cg);
    c1 = k10 * (cb * sa * sg - sb * cg);
    c2 = k11 * (sb * sg + cb * sa * cg);
    D = o[3];
    mx = o[4];
    my = o[5];
    mz = o[6];
  }
  PointGridNode At(int32_t ndx, int32_t ndy) const {
    const double dx = ndx, dy = ndy;
    // dx (Z + D) = D X and dy (Z + D) = D Y, linear in (s, t).
    const double m11 = D * a1 - dx * c1, m12 = D * a2 - dx * c2, e1 = dx * (mz + D) - D * mx;
    const double m21 = D * b1 - dy * c1, m22 = D * b2 - dy * c2, e2 = dy * (mz + D) - D * my;
    // Cramer's rule. With a zero determinant there is no unique plane point, and the far point set
    // below stays.
    const double det = m11 * m22 - m12 * m21;
    double s = 16384.0, t = 16384.0;
    if (det != 0) {
      s = (e1 * m22 - m12 * e2) / det;
      t = (m11 * e2 - e1 * m21) / det;
    }
    // A negative depth puts the solution behind the viewer, so it is replaced by a far point on
    // the opposite side.
    if (c1 * s + c2 * t + mz + D < 0) {
      s = s >= 0 ? -16384.0 : 16384.0;
      t = t >= 0 ? -16384.0 : 16384.0;
    }
    return Node(static_cast<int32_t>(Clamp16k(std::trunc(s - dx))), static_cast<int32_t>(Clamp16k(std::trunc(t - dy))));
  }
};

}  // namespace

int32_t PDiv16AllocBuf(int32_t slot, int32_t width, int32_t height) {
  if (width < 0 || height < 0 || width > UINT16_MAX || height > UINT16_MAX) return 0;
  // Each side may be 65535, so the product needs 64 bits before TblSize judges it.
  const int64_t size = TblSize(sizeof(PointGrid), int64_t{width} * height, sizeof(PointGridNode));
  if (size < 0 || !WBUFalloc(slot, static_cast<uint32_t>(size))) return 0;
  TblWrite(slot, 0, PointGrid{static_cast<uint16_t>(width), static_cast<uint16_t>(height)});
  return 1;
}

void PDiv16setPoint(int32_t slot, int32_t c, int32_t r, int32_t mode, int32_t a, int32_t b, int32_t angle,
                    int32_t radius) {
  const int64_t off = NodeOffset(slot, c, r);
  if (off < 0) return;
  PointGridNode n = Node(a, b);
  if (mode == 16) {
    n = Polar(angle, radius);
  } else if (mode == 32) {
    const double x = a, y = b;
    // 10430.378 is 65536 / (2 pi), turning radians into table angles. Mode 32 thus turns the
    // vector (a, b) by angle and lengthens it by radius.
    const int32_t angle2 = TblAdd(angle, TblTrunc(std::atan2(y, x) * 10430.37806021874));
    const int32_t radius2 = TblAdd(radius, TblTrunc(std::sqrt(x * x + y * y)));
    n = Polar(angle2, radius2);
  }
  TblWrite(slot, off, n);
}

void PDiv16AutoFill(int32_t slot, int32_t code, const int32_t* o) {
  PointGrid g;
  // This one span check covers the direct writes through `nodes` below, which have no check of
  // their own.
  if (!TblRead(slot, 0, &g) || !WBUFspan(slot, sizeof g, int64_t{g.width} * g.height * 4)) return;
  PointGridNode (*gen)(const NodeAt&, const int32_t*) = nullptr;
  switch (code) {
    case 16: gen = Ripple; break;
    case 17:
    case 18: gen = Swirl; break;
    case 19: gen = Whirlpool; break;
    case 20: gen = Bulge; break;
    case 0:
    case 1:
    case 128: break;
    default: return;
  }
  const Tilt tilt(o);
  uint8_t* nodes = WorkBufTable[slot].data + sizeof g;
  for (int32_t row = 0; row < g.height; ++row) {
    for (int32_t c = 0; c < g.width; ++c) {
      NodeAt n{c, row, TblSub(16 * c, o[0]), TblSub(16 * row, o[1]), 0, 0};
      PointGridNode out;
      if (code == 0) {
        const int32_t ang = TblAdd(TblAdd(o[2], TblMul(row, o[5])), TblMul(c, o[4]));
        const int32_t B = TblAdd(o[6], TblMul(row, o[7]));
        // The cosine is shifted to 0..2 and halved, so the length swings between 0 and op6: B = 0
        // gives op6, B = 32768 gives 0.
        const int32_t rad = TblDiv(TblMul(FixCos(B) + 65536, o[3]), 131072);
        out = Polar(ang, rad);
      } else if (code == 1) {
        // Two draws a node, angle before length; swapping them would change the grid a given
        // random sequence produces.
        const int32_t ang = static_cast<int32_t>(RndNext(65536));
        const int32_t q = static_cast<int32_t>(RndNext(16384));
        out = Polar(ang, TblMulShift(FixCos(q), o[3]));
      } else if (code == 128) {
        out = tilt.At(n.dx, n.dy);
      } else {
        int32_t length = 0;
        FixPolar(&n.angle, &length, n.dx, n.dy);
        n.r = length >> 8;
        out = gen(n, o);
      }
      std::memcpy(nodes + (int64_t{row} * g.width + c) * 4, &out, 4);
    }
  }
}

void cmdPDiv16Alloc(VMargs* a) {
  const int32_t slot = CmdInt(a, -1), w = CmdInt(a, 0), h = CmdInt(a, 0);
  PDiv16AllocBuf(slot, w, h);
}

void cmdPDiv16Get(VMargs* a) {
  const int32_t slot = CmdInt(a, -1), c = CmdInt(a, -1), r = CmdInt(a, -1);
  // A negative variable number skips that coordinate; a node outside the grid stores 0 in both.
  const int32_t varX = CmdInt(a, -1), varY = CmdInt(a, -1);
  PointGridNode n{0, 0};
  const int64_t off = NodeOffset(slot, c, r);
  if (off >= 0) TblRead(slot, off, &n);
  if (varX >= 0) VMvarSet(varX, n.x);
  if (varY >= 0) VMvarSet(varY, n.y);
}

void cmdPDiv16Set(VMargs* a) {
  int32_t v[8] = {-1, -1, -1, 0, 0, 0, 0, 0};
  // Each element's initial value serves as its own default, so a missing slot, column or row
  // becomes -1 and nothing is written.
  for (int32_t& x : v) x = CmdInt(a, x);
  PDiv16setPoint(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]);
}

void cmdPDiv16Auto(VMargs* a) {
  const int32_t slot = CmdInt(a, -1), code = CmdInt(a, -1);
  int32_t o[12] = {};
  for (int32_t& x : o) x = CmdInt(a, 0);
  PDiv16AutoFill(slot, code, o);
}
