/*
 * Draws pseudo-random numbers from two independent generators, answers fixed-point trigonometry
 * from tables, and edits Shift-JIS paths. Each generator keeps one state for the whole program, so
 * the order of draws across callers decides what each caller gets. Both can be seeded from the
 * same clock value, which a fixed seed overrides. The cosine and polar tables are built on first
 * use, and later calls reduce the angle or vector to the first quadrant and restore the signs
 * afterwards.
 */
#include "script/random.h"

#include <cmath>
#include <cstring>

#include "common/sjis.h"
#include "platform/clock.h"

uint32_t RndState = 0;

namespace {

bool gSeedFixed = false;
uint32_t gFixedSeed = 0;

// MT19937 state; index 625 means never seeded.
constexpr int kMtN = 624;
constexpr int kMtM = 397;
uint32_t gMt[kMtN];
uint32_t gMtOut[kMtN];
int gMtIndex = kMtN + 1;

int32_t gCosTable[4097];

// The state stays raw in gMt and the tempered values go to gMtOut, because the recurrence must
// continue from untempered words. Updating in place is part of the algorithm: from i = 227 on,
// index i + 397 wraps to words already renewed in this pass.
void MtRegenerate() {
  for (int i = 0; i < kMtN; ++i) {
    uint32_t y = (gMt[i] & 0x80000000u) | (gMt[(i + 1) % kMtN] & 0x7FFFFFFFu);
    gMt[i] = gMt[(i + kMtM) % kMtN] ^ (y >> 1) ^ ((y & 1u) ? 0x9908B0DFu : 0u);
  }
  for (int i = 0; i < kMtN; ++i) {
    uint32_t y = gMt[i];
    y ^= y >> 11;
    y ^= (y << 7) & 0x9D2C5680u;
    y ^= (y << 15) & 0xEFC60000u;
    y ^= y >> 18;
    gMtOut[i] = y;
  }
  gMtIndex = 0;
}

void BuildCosTable() {
  const float step = 1.5707963705062866f;  // pi/2 as a float
  const float inv4096 = 1.0f / 4096.0f;
  // Both ends are included: FixCos reads entry 4096 for the angle 0x4000, exactly a quarter turn.
  for (int i = 0; i <= 4096; ++i) {
    long double angle = static_cast<long double>(i) * step * inv4096;
    gCosTable[i] = static_cast<int32_t>(std::cos(angle) * 65536.0L);
  }
}

}  // namespace

// Changes only what later clock seedings return; generators already running keep their state until
// seeded again.
void RndFixClockSeed(bool fixed, uint32_t seed) {
  gSeedFixed = fixed;
  gFixedSeed = seed;
}

uint32_t RndClockSeed() {
  if (gSeedFixed) return gFixedSeed;
  SysTime t;
  PLATsystemTime(&t);
  uint32_t ms = PLATmmTime();
  return uint32_t{t.year} + uint32_t{t.day} * t.month + ms + uint32_t{t.hour} * t.dayOfWeek -
         uint32_t{t.second} * t.minute;
}

void RndSeedClock() { RndState = RndClockSeed(); }

// Returns a value in 0..n-1. The state advances even for n = 0, and twice for n above 65536, so
// the size of n affects the later sequence.
uint32_t RndNext(uint32_t n) {
  uint32_t s = RndState * 1103515245u + 12345u;
  s ^= s >> 11;
  s ^= (s << 7) & 0x9D2C5680u;
  s ^= (s << 15) & 0xEFC60000u;
  s ^= s >> 18;
  RndState = s;
  // A single draw supplies only its upper 16 bits, so a larger range joins two draws: this one
  // gives the high half and the nested call the low half.
  if (n > 65536) {
    uint32_t r = (s & 0xFFFF0000u) + RndNext(65536);
    return r % n;
  }
  if (n == 0) return 0;
  return (s >> 16) % n;
}

void MTseed(uint32_t seed) {
  gMt[0] = seed;
  for (int i = 1; i < kMtN; ++i) gMt[i] = 1812433253u * (gMt[i - 1] ^ (gMt[i - 1] >> 30)) + static_cast<uint32_t>(i);
  gMtIndex = kMtN;  // regenerate at the next draw
}

void MTseedClock() { MTseed(RndClockSeed()); }

uint32_t MTrand(uint32_t n) {
  // A draw before any seeding uses the generator's standard default seed.
  if (gMtIndex == kMtN + 1) MTseed(5489);
  if (gMtIndex >= kMtN) MtRegenerate();
  uint32_t v = gMtOut[gMtIndex++];
  return n == 0 ? 0 : v % n;
}

int32_t FixCos(int32_t angle) {
  // Entry 0 is 65536 once built, so zero there means the table is still empty.
  if (gCosTable[0] == 0) BuildCosTable();
  uint32_t a = static_cast<uint32_t>(angle) & 0xFFFF;
  if (a < 0x4000) return gCosTable[a >> 2];
  // The second quadrant mirrors the first with the sign turned. For 0x6000 the index is 4096 -
  // (0x2000 >> 2) = 2048, giving -46340, the cosine of 135 degrees.
  if (a < 0x8000) return -gCosTable[4096 - ((a - 0x4000) >> 2)];
  if (a < 0xC000) return -gCosTable[(a - 0x8000) >> 2];
  return gCosTable[4096 - ((a - 0xC000) >> 2)];
}

// Subtracts a quarter turn in unsigned arithmetic, so the smallest angle wraps instead of
// overflowing.
int32_t FixSin(int32_t angle) { return FixCos(static_cast<int32_t>(static_cast<uint32_t>(angle) - 16384u)); }

namespace {

constexpr int kPolarN = 257;

// Angle (65536 per turn) and length x 256 of (i, j), 0 <= i, j <= 256, side
// by side so that one look-up touches few cache lines.
struct PolarPoint {
  float angle, length;
};

struct PolarTable {
  PolarPoint at[kPolarN * kPolarN];
  PolarTable() {
    for (int j = 0; j < kPolarN; ++j) {
      for (int i = 0; i < kPolarN; ++i) {
        at[j * kPolarN + i] = PolarPoint{static_cast<float>(std::atan2(j, i) * (32768.0 / M_PI)),
                                         static_cast<float>(std::hypot(i, j) * 256.0)};
      }
    }
  }
};

const PolarTable& Polar() {
  static const PolarTable* t = new PolarTable();
  return *t;
}

// The table read bilinearly at (x, y) / 2^shift, x, y >= 0, (x >> shift) <= 255.
PolarPoint PolarAt(const PolarTable& t, int64_t x, int64_t y, int shift) {
  // With i and j at most 255, the neighbours at i + 1 and j + 1 still lie inside the 257 x 257
  // table.
  const int64_t i = x >> shift, j = y >> shift;
  const double step = 1.0 / static_cast<double>(int64_t{1} << shift);  // exact: a power of two
  const double fx = static_cast<double>(x - (i << shift)) * step, fy = static_cast<double>(y - (j << shift)) * step;
  const PolarPoint* p = t.at + j * kPolarN + i;
  auto mix = [fx, fy](float a, float b, float c, float d) {
    const double top = a + (b - a) * fx;
    return fy == 0 ? top : top + ((c + (d - c) * fx) - top) * fy;
  };
  if (fy == 0 && fx == 0) return p[0];
  return PolarPoint{static_cast<float>(mix(p[0].angle, p[1].angle, p[kPolarN].angle, p[kPolarN + 1].angle)),
                    static_cast<float>(mix(p[0].length, p[1].length, p[kPolarN].length, p[kPolarN + 1].length))};
}

}  // namespace

// Either output may be null. For (300, 400) the shift is 1, the table is read at (150, 200), and
// the length 64000 is doubled to 128000, which is 500 x 256.
void FixPolar(int32_t* angle, int32_t* length, int32_t x, int32_t y) {
  const PolarTable& t = Polar();
  // Widened before negating, since the magnitude of INT32_MIN does not fit 32 bits.
  const int64_t ax = x < 0 ? -static_cast<int64_t>(x) : x, ay = y < 0 ? -static_cast<int64_t>(y) : y;
  int shift = 0;
  while (((ax > ay ? ax : ay) >> shift) > 255) ++shift;
  const PolarPoint p = PolarAt(t, ax, ay, shift);
  double a = p.angle;
  const double len = p.length * static_cast<double>(int64_t{1} << shift);
  if (x < 0) a = 32768.0 - a;
  // Applied after the x mirror, so with both negative the result is 32768 + a. An angle that
  // rounds up to 65536 is wrapped to 0 by the mask below.
  if (y < 0) a = 65536.0 - a;
  // Both are at least 0 here, so truncation rounds down.
  if (angle) *angle = static_cast<int32_t>(static_cast<int64_t>(a + 0.5) & 0xFFFF);
  if (length) {
    const double r = len + 0.5;
    *length = r >= 2147483647.0 ? INT32_MAX : static_cast<int32_t>(r);
  }
}

void VMfixPath(char* name) {
  for (char* p = name; *p; ++p) {
    // Skips both bytes of a pair, so its trail is not taken for a new lead byte. The test of p[1]
    // keeps a cut-off pair from carrying the scan past the terminator.
    if (SjisIsLead(*p) && p[1]) {
      ++p;
      continue;
    }
    if (*p == ':' || *p == '/') *p = '\\';
  }
}

// The result points into path. A '/' does not count as a separator here, so mixed paths need
// VMfixPath first.
const char* VMbaseName(const char* path) {
  long last = SjisFindLast(path, std::strlen(path), '\\');
  return last < 0 ? path : path + last + 1;
}
