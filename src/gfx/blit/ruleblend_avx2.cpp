// The rule-mapped scatter row's walk eight source pixels a register. This
// file is compiled for AVX2; its code runs only when the processor reports it.
//
// Each stretch of a row is done in two passes. The first takes eight pixels
// at a time: the spray-table indices, the entries, the targets, the clip and
// key tests and the weights, and packs the landing pixels to the front of
// three arrays. The second blends them four at a time in scan order; four
// whose targets are not all different land one by one, so colliding pixels
// land in exactly the reference's order.
#include <immintrin.h>

#include <algorithm>
#include <array>
#include <climits>

#include "gfx/blit/ruleblend.h"

namespace {

// For each 8-bit mask of lanes, the set lanes' numbers in order.
constexpr std::array<uint64_t, 256> MakePackTable() {
  std::array<uint64_t, 256> t{};
  for (int m = 0; m < 256; ++m) {
    int k = 0;
    for (int lane = 0; lane < 8; ++lane)
      if (m & (1 << lane)) t[m] |= static_cast<uint64_t>(lane) << (8 * k++);
  }
  return t;
}
constexpr std::array<uint64_t, 256> kPack = MakePackTable();

// The fixed parts of the index. While no offset can carry a sum past
// 32767, the wrap never happens, and the clamped sum is a saturating byte
// add (offsets above 0) or subtract (below 0); the top bits of each channel
// are then masked and moved into place. Otherwise each channel is summed,
// wrapped and clamped in 32-bit lanes.
//
// Where nG <= 6 the masked channels are moved by two
// multiply-adds: B + G x 2^nG in the low word is the blue and green part
// of the index times 2^(8 - nB), R x 2^(nG + nR) adds the red part at the
// same scale, and one shift drops the scale.
struct IndexLanes {
  int32_t bytes, multiply;
  __m256i add, sub, mask[3], all, byteFactors, wordFactors;
  __m128i move[3], scale;
  __m256i off[3];
  __m128i keep[3], place[3];
};

IndexLanes MakeIndexLanes(const BltRuleCall& c) {
  IndexLanes l;
  const int32_t bits[3] = {c.nB, c.nG, c.nR}, at[3] = {0, c.nB, c.nB + c.nG};
  l.bytes = 1;
  uint32_t add = 0, sub = 0;
  for (int i = 0; i < 3; ++i) {
    const int32_t o = c.off[i];
    if (o > 32767 - 255) l.bytes = 0;
    add |= static_cast<uint32_t>(o > 0 ? (o < 255 ? o : 255) : 0) << (8 * i);
    sub |= static_cast<uint32_t>(o < 0 ? (-o < 255 ? -o : 255) : 0) << (8 * i);
    l.mask[i] = _mm256_set1_epi32(static_cast<int32_t>(((0xFFu << (8 - bits[i])) & 0xFFu) << (8 * i)));
    l.move[i] = _mm_cvtsi32_si128(8 * i + 8 - bits[i] - at[i]);
    l.off[i] = _mm256_set1_epi32(o);
    l.keep[i] = _mm_cvtsi32_si128(8 - bits[i]);
    l.place[i] = _mm_cvtsi32_si128(at[i]);
  }
  l.add = _mm256_set1_epi32(static_cast<int32_t>(add));
  l.sub = _mm256_set1_epi32(static_cast<int32_t>(sub));
  l.multiply = l.bytes && c.nG <= 6;  // the factors fit: 2^nG a byte, 2^(nG + nR) a word
  l.all = _mm256_or_si256(_mm256_or_si256(l.mask[0], l.mask[1]), l.mask[2]);
  l.byteFactors = _mm256_set1_epi32(1 | (1 << c.nG) << 8 | 1 << 16);
  l.wordFactors = _mm256_set1_epi32(1 | (1 << (c.nG + c.nR)) << 16);
  l.scale = _mm_cvtsi32_si128(8 - c.nB);
  return l;
}

// BLTruleIndex of eight rule pixels in 32-bit lanes.
__attribute__((always_inline)) inline __m256i Indices(__m256i r, const IndexLanes& l) {
  __m256i idx;
  if (l.multiply) {
    const __m256i v = _mm256_and_si256(_mm256_subs_epu8(_mm256_adds_epu8(r, l.add), l.sub), l.all);
    return _mm256_srl_epi32(_mm256_madd_epi16(_mm256_maddubs_epi16(v, l.byteFactors), l.wordFactors), l.scale);
  }
  if (l.bytes) {
    const __m256i v = _mm256_subs_epu8(_mm256_adds_epu8(r, l.add), l.sub);
    idx = _mm256_srl_epi32(_mm256_and_si256(v, l.mask[0]), l.move[0]);
    idx = _mm256_or_si256(idx, _mm256_srl_epi32(_mm256_and_si256(v, l.mask[1]), l.move[1]));
    return _mm256_or_si256(idx, _mm256_srl_epi32(_mm256_and_si256(v, l.mask[2]), l.move[2]));
  }
  const __m256i byte = _mm256_set1_epi32(0xFF), zero = _mm256_setzero_si256();
  idx = zero;
  for (int i = 0; i < 3; ++i) {
    __m256i v = _mm256_add_epi32(_mm256_and_si256(_mm256_srli_epi32(r, 8 * i), byte), l.off[i]);
    v = _mm256_srai_epi32(_mm256_slli_epi32(v, 16), 16);  // the 16-bit wrap
    v = _mm256_min_epi32(_mm256_max_epi32(v, zero), byte);
    idx = _mm256_or_si256(idx, _mm256_sll_epi32(_mm256_srl_epi32(v, l.keep[i]), l.place[i]));
  }
  return idx;
}

// BLTscaleWeight(x, y) in 32-bit lanes whose products stay below 65536
// (weights and alphas), in their low words: the saturating subtract stops
// at 0 as the scalar form does.
inline __m256i Scale(__m256i x, __m256i y) {
  return _mm256_srli_epi16(_mm256_subs_epu16(_mm256_mullo_epi16(x, y), _mm256_set1_epi32(1)), 8);
}

// How far the table's drawn entries move a pixel at most, each way on each
// axis. Eight pixels whose targets cannot leave the clip are not tested
// against it. Tables too large to scan beside the walk get a reach no pixel
// is within, so every pixel is tested.
//
// Where the table is scanned and every drawn step moves a pixel's byte
// offset in the destination by less than 2^23, each entry is also held in
// one word, weight << 24 | that move: eight pixels inside the clip then
// take one gather of words and one add for their targets.
struct Spray {
  int64_t left, right, up, down;  // the least and the most dx, dy
  const int32_t* near;            // the entries in words, or null
};

enum : int64_t { kNearEntries = 4096, kNearMove = int64_t{1} << 23 };

Spray TableSpray(const BltRuleCall& c, int32_t* near) {
  const int64_t entries = int64_t{1} << (c.nB + c.nG + c.nR);
  const int64_t pixels = (c.walk.right - c.walk.left) * (c.walk.bottom - c.walk.top);
  if (entries > pixels / 4) return Spray{-INT32_MAX, INT32_MAX, -INT32_MAX, INT32_MAX, nullptr};
  Spray r{0, 0, 0, 0, entries <= kNearEntries ? near : nullptr};
  for (int64_t i = 0; i < entries; ++i) {
    const uint8_t* e = c.table + 8 * i;
    int16_t dx, dy;
    std::memcpy(&dx, e + 4, 2);
    std::memcpy(&dy, e + 6, 2);
    const int64_t move = int64_t{dy} * c.dst->pitch + int64_t{dx} * 4;
    if (r.near) near[i] = e[3] == 0 ? 0 : static_cast<int32_t>(static_cast<uint32_t>(e[3]) << 24 | (move & 0xFFFFFF));
    if (e[3] == 0) continue;
    if (move <= -kNearMove || move >= kNearMove) r.near = nullptr;
    r.left = std::min<int64_t>(r.left, dx);
    r.right = std::max<int64_t>(r.right, dx);
    r.up = std::min<int64_t>(r.up, dy);
    r.down = std::max<int64_t>(r.down, dy);
  }
  return r;
}

// Both blend factors of weights a (0 to 254), doubled, in one word each:
// 2 x ((a + 1) >> 1) for the source in the low half, 2 x ((256 - a) >> 1)
// for the destination in the high, formed together as (256 - a) << 16 |
// (a + 1) with the lowest bit of each half cleared. A byte c moved to the
// high half of a word times such a factor, high half kept, is W(c, .):
// (c << 8) x 2f >> 16 = c x f >> 7.
inline __m256i Factors(__m256i a) {
  const __m256i both = _mm256_sub_epi32(_mm256_add_epi32(a, _mm256_set1_epi32(256 << 16 | 1)), _mm256_slli_epi32(a, 16));
  return _mm256_and_si256(both, _mm256_set1_epi32(static_cast<int32_t>(0xFFFEFFFEu)));
}

// W(s, a) on each byte of eight source pixels, from their factor words:
// s x ((a + 1) >> 1) >> 7, below 254, so the blend pass only adds it.
inline __m256i WeightedSource(__m256i s, __m256i f) {
  // Per pixel pair, each pixel's source factor in its four lanes.
  const __m256i sa01 = _mm256_setr_epi8(0, 1, 0, 1, 0, 1, 0, 1, 4, 5, 4, 5, 4, 5, 4, 5, 0, 1, 0, 1, 0, 1, 0, 1, 4, 5, 4,
                                        5, 4, 5, 4, 5);
  const __m256i sa23 = _mm256_setr_epi8(8, 9, 8, 9, 8, 9, 8, 9, 12, 13, 12, 13, 12, 13, 12, 13, 8, 9, 8, 9, 8, 9, 8, 9,
                                        12, 13, 12, 13, 12, 13, 12, 13);
  const __m256i zero = _mm256_setzero_si256();
  const __m256i w01 = _mm256_mulhi_epu16(_mm256_unpacklo_epi8(zero, s), _mm256_shuffle_epi8(f, sa01));
  const __m256i w23 = _mm256_mulhi_epu16(_mm256_unpackhi_epi8(zero, s), _mm256_shuffle_epi8(f, sa23));
  return _mm256_packus_epi16(w01, w23);
}

// The same for one pixel at weight a.
inline uint32_t WeightedPixel(uint32_t s, int32_t a) {
  uint32_t out = 0;
  for (int i = 0; i < 4; ++i) out |= static_cast<uint32_t>(BLTweight(static_cast<int32_t>((s >> (8 * i)) & 0xFF), a)) << (8 * i);
  return out;
}

// BLTcombineAt of one pixel from its weighted source and factor word: the
// byte sums saturate as the clamp does.
template <int Mode>
inline uint32_t CombineAt(uint32_t ws, uint32_t d, int32_t f) {
  const __m128i wv = _mm_cvtsi32_si128(static_cast<int32_t>(ws));
  const __m128i dv = _mm_cvtsi32_si128(static_cast<int32_t>(d));
  __m128i r;
  if (Mode == BLT_MODE_ADD) {
    r = _mm_adds_epu8(dv, wv);
  } else if (Mode == BLT_MODE_SUB) {
    r = _mm_subs_epu8(dv, wv);
  } else {
    const __m128i zero = _mm_setzero_si128();
    const __m128i wd = _mm_mulhi_epu16(_mm_unpacklo_epi8(zero, dv), _mm_shufflelo_epi16(_mm_cvtsi32_si128(f), 0x55));
    r = _mm_adds_epu8(wv, _mm_packus_epi16(wd, zero));
  }
  return static_cast<uint32_t>(_mm_cvtsi128_si32(r));
}

template <int Mode, int Keyed, int AlphaOff, int Toned>
void Walk(const BltRuleCall& c) {
  constexpr int32_t kStretch = 256;
  // Eight spare places: the packed stores write whole registers.
  alignas(32) int32_t off[kStretch + 8];
  alignas(32) uint32_t source[kStretch + 8];
  alignas(32) int32_t factor[kStretch + 8];
  alignas(32) int32_t nearTable[kNearEntries];
  const IndexLanes lanes = MakeIndexLanes(c);
  const Spray reach = TableSpray(c, nearTable);
  const long long* table = reinterpret_cast<const long long*>(c.table);
  const __m256i step = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
  const __m256i step4 = _mm256_slli_epi32(step, 2);
  const __m256i left = _mm256_set1_epi32(static_cast<int32_t>(c.clip.left - 1));
  const __m256i right = _mm256_set1_epi32(static_cast<int32_t>(c.clip.right));
  const __m256i top = _mm256_set1_epi32(static_cast<int32_t>(c.clip.top - 1));
  const __m256i bottom = _mm256_set1_epi32(static_cast<int32_t>(c.clip.bottom));
  const __m256i pitch = _mm256_set1_epi32(c.dst->pitch);
  const __m256i alpha = _mm256_set1_epi32(c.st.alpha + 1);
  const __m256i key = _mm256_set1_epi32(static_cast<int32_t>(c.st.key));
  const __m256i zero = _mm256_setzero_si256();
  const auto words = [](int32_t b, int32_t g, int32_t r, int32_t a) {
    return _mm256_set1_epi64x(static_cast<long long>(static_cast<uint64_t>(static_cast<uint16_t>(b)) |
                                                     static_cast<uint64_t>(static_cast<uint16_t>(g)) << 16 |
                                                     static_cast<uint64_t>(static_cast<uint16_t>(r)) << 32 |
                                                     static_cast<uint64_t>(static_cast<uint16_t>(a)) << 48));
  };
  const int32_t tone2 = ((c.st.tone + 1) >> 1) * 2;
  const __m256i toneFactor = words(tone2, tone2, tone2, 256);
  const __m256i toneOffset = words(c.st.toneOff[0], c.st.toneOff[1], c.st.toneOff[2], c.st.toneOff[3]);
  const __m256i halves = _mm256_setr_epi32(0, 1, 4, 5, 2, 3, 6, 7);
  // Per pixel pair, each pixel's destination factor in its four lanes.
  const __m128i sd01 = _mm_setr_epi8(2, 3, 2, 3, 2, 3, 2, 3, 6, 7, 6, 7, 6, 7, 6, 7);
  const __m128i sd23 = _mm_setr_epi8(10, 11, 10, 11, 10, 11, 10, 11, 14, 15, 14, 15, 14, 15, 14, 15);
  uint8_t* const base = c.dst->pixels;
  for (int64_t y = c.walk.top; y < c.walk.bottom; ++y) {
    const uint32_t* rp = BLTpixel(c.rule, 0, y);
    const uint32_t* sp = BLTpixel(c.src, 0, y);
    const __m256i ty0 = _mm256_set1_epi32(static_cast<int32_t>(y + c.oy));
    const int32_t rowInside = y + c.oy + reach.up >= c.clip.top && y + c.oy + reach.down < c.clip.bottom;
    // Eight pixels from x on whose targets cannot leave the clip: x from
    // insideFrom to below insideTo.
    const int64_t insideFrom = rowInside ? c.clip.left - c.ox - reach.left : INT64_MAX;
    const int64_t insideTo = rowInside ? c.clip.right - c.ox - reach.right - 7 : INT64_MIN;
    for (int64_t x0 = c.walk.left; x0 < c.walk.right; x0 += kStretch) {
      const int64_t x1 = x0 + kStretch < c.walk.right ? x0 + kStretch : c.walk.right;
      int32_t n = 0;
      // The landing pixels of eight, their targets and weights known.
      const auto keep = [&](__m256i s, __m256i w, __m256i at, __m256i land) {
        if (Keyed) land = _mm256_andnot_si256(_mm256_cmpeq_epi32(s, key), land);
        const int32_t m = _mm256_movemask_ps(_mm256_castsi256_ps(land));
        if (m == 0) return;
        if (Toned) {
          // BLTtonePixel in 16-bit lanes: (c << 8) x 2f >> 16 = c x f >> 7
          // (alpha times 256, kept), the offset added with 16-bit
          // saturation, the pack clamping to 0..255.
          const __m256i lo = _mm256_adds_epi16(_mm256_mulhi_epu16(_mm256_unpacklo_epi8(zero, s), toneFactor), toneOffset);
          const __m256i hi = _mm256_adds_epi16(_mm256_mulhi_epu16(_mm256_unpackhi_epi8(zero, s), toneFactor), toneOffset);
          s = _mm256_packus_epi16(lo, hi);
        }
        const __m256i a = AlphaOff ? Scale(w, alpha) : Scale(Scale(_mm256_srli_epi32(s, 24), w), alpha);
        const __m256i f = Factors(a);
        s = WeightedSource(s, f);
        if (m == 0xFF) {
          // All eight land: no packing.
          _mm256_storeu_si256(reinterpret_cast<__m256i*>(off + n), at);
          _mm256_storeu_si256(reinterpret_cast<__m256i*>(source + n), s);
          _mm256_storeu_si256(reinterpret_cast<__m256i*>(factor + n), f);
          n += 8;
          return;
        }
        const __m256i pack = _mm256_cvtepu8_epi32(_mm_cvtsi64_si128(static_cast<long long>(kPack[m])));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(off + n), _mm256_permutevar8x32_epi32(at, pack));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(source + n), _mm256_permutevar8x32_epi32(s, pack));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(factor + n), _mm256_permutevar8x32_epi32(f, pack));
        n += __builtin_popcount(static_cast<uint32_t>(m));
      };
      // Eight pixels through the table's entries, tested against the clip
      // unless inside.
      const auto wide = [&](int64_t x, int32_t inside) {
        const __m256i r = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(rp + x));
        const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(sp + x));
        // Pixels 0, 1, 4, 5 in the first gather and 2, 3, 6, 7 in the
        // second, so that the two shuffles below leave them in order.
        const __m256i idx = _mm256_permutevar8x32_epi32(Indices(r, lanes), halves);
        const __m256 e0 = _mm256_castsi256_ps(_mm256_i32gather_epi64(table, _mm256_castsi256_si128(idx), 8));
        const __m256 e1 = _mm256_castsi256_ps(_mm256_i32gather_epi64(table, _mm256_extracti128_si256(idx, 1), 8));
        const __m256i lo = _mm256_castps_si256(_mm256_shuffle_ps(e0, e1, 0x88));
        const __m256i hi = _mm256_castps_si256(_mm256_shuffle_ps(e0, e1, 0xDD));
        const __m256i w = _mm256_srli_epi32(lo, 24);
        const __m256i tx = _mm256_add_epi32(_mm256_add_epi32(_mm256_set1_epi32(static_cast<int32_t>(x + c.ox)), step),
                                            _mm256_srai_epi32(_mm256_slli_epi32(hi, 16), 16));
        const __m256i ty = _mm256_add_epi32(ty0, _mm256_srai_epi32(hi, 16));
        __m256i land = _mm256_cmpgt_epi32(w, zero);
        if (!inside) {
          land = _mm256_and_si256(land, _mm256_and_si256(_mm256_cmpgt_epi32(tx, left), _mm256_cmpgt_epi32(right, tx)));
          land = _mm256_and_si256(land, _mm256_and_si256(_mm256_cmpgt_epi32(ty, top), _mm256_cmpgt_epi32(bottom, ty)));
        }
        keep(s, w, _mm256_add_epi32(_mm256_mullo_epi32(ty, pitch), _mm256_slli_epi32(tx, 2)), land);
      };
      int64_t x = x0;
      for (; x + 8 <= x1 && x < insideFrom; x += 8) wide(x, 0);
      if (reach.near) {
        // Inside, through the entries in words: each eight's targets are
        // the last eight's moved on by 32 bytes.
        __m256i home = _mm256_add_epi32(
            _mm256_set1_epi32(static_cast<int32_t>((y + c.oy) * c.dst->pitch + (x + c.ox) * 4)), step4);
        for (; x + 8 <= x1 && x < insideTo; x += 8) {
          const __m256i r = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(rp + x));
          const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(sp + x));
          alignas(32) int32_t ix[8];
          _mm256_store_si256(reinterpret_cast<__m256i*>(ix), Indices(r, lanes));
          const int32_t* nt = reach.near;
          __m128i elo = _mm_cvtsi32_si128(nt[ix[0]]);
          __m128i ehi = _mm_cvtsi32_si128(nt[ix[4]]);
          elo = _mm_insert_epi32(elo, nt[ix[1]], 1);
          ehi = _mm_insert_epi32(ehi, nt[ix[5]], 1);
          elo = _mm_insert_epi32(elo, nt[ix[2]], 2);
          ehi = _mm_insert_epi32(ehi, nt[ix[6]], 2);
          elo = _mm_insert_epi32(elo, nt[ix[3]], 3);
          ehi = _mm_insert_epi32(ehi, nt[ix[7]], 3);
          const __m256i e = _mm256_inserti128_si256(_mm256_castsi128_si256(elo), ehi, 1);
          const __m256i w = _mm256_srli_epi32(e, 24);
          keep(s, w, _mm256_add_epi32(home, _mm256_srai_epi32(_mm256_slli_epi32(e, 8), 8)), _mm256_cmpgt_epi32(w, zero));
          home = _mm256_add_epi32(home, _mm256_set1_epi32(32));
        }
      }
      for (; x + 8 <= x1; x += 8) wide(x, x >= insideFrom && x < insideTo);
      for (; x < x1; ++x) {
        int32_t a;
        if (BLTruleLand<Keyed, AlphaOff, Toned>(c, BLTruleIndex(rp[x], c), x, y, sp[x], off + n, source + n, &a)) {
          source[n] = WeightedPixel(source[n], a);
          factor[n++] = ((a + 1) & ~1) | ((256 - a) & ~1) << 16;
        }
      }

      int32_t i = 0;
      for (; i + 4 <= n; i += 4) {
        const __m128i o = _mm_load_si128(reinterpret_cast<const __m128i*>(off + i));
        const __m128i same = _mm_or_si128(_mm_cmpeq_epi32(o, _mm_shuffle_epi32(o, _MM_SHUFFLE(0, 3, 2, 1))),
                                          _mm_cmpeq_epi32(o, _mm_shuffle_epi32(o, _MM_SHUFFLE(1, 0, 3, 2))));
        if (_mm_movemask_epi8(same)) {
          for (int32_t k = i; k < i + 4; ++k) {
            uint32_t* dp = reinterpret_cast<uint32_t*>(base + off[k]);
            *dp = CombineAt<Mode>(source[k], *dp, factor[k]);
          }
          continue;
        }
        const auto at = [base](int32_t o) {
          return _mm_cvtsi32_si128(*reinterpret_cast<const int32_t*>(base + o));
        };
        const __m128i t01 = _mm_unpacklo_epi32(at(off[i]), at(off[i + 1]));
        const __m128i t23 = _mm_unpacklo_epi32(at(off[i + 2]), at(off[i + 3]));
        const __m128i ws = _mm_load_si128(reinterpret_cast<const __m128i*>(source + i));
        __m128i r;
        if (Mode == BLT_MODE_ADD) {
          r = _mm_adds_epu8(_mm_unpacklo_epi64(t01, t23), ws);
        } else if (Mode == BLT_MODE_SUB) {
          r = _mm_subs_epu8(_mm_unpacklo_epi64(t01, t23), ws);
        } else {
          const __m128i zero4 = _mm_setzero_si128();
          const __m128i f = _mm_load_si128(reinterpret_cast<const __m128i*>(factor + i));
          const __m128i wd01 = _mm_mulhi_epu16(_mm_unpacklo_epi8(zero4, t01), _mm_shuffle_epi8(f, sd01));
          const __m128i wd23 = _mm_mulhi_epu16(_mm_unpacklo_epi8(zero4, t23), _mm_shuffle_epi8(f, sd23));
          r = _mm_adds_epu8(ws, _mm_packus_epi16(wd01, wd23));
        }
        alignas(16) int32_t out[4];
        _mm_store_si128(reinterpret_cast<__m128i*>(out), r);
        for (int k = 0; k < 4; ++k) *reinterpret_cast<int32_t*>(base + off[i + k]) = out[k];
      }
      for (; i < n; ++i) {
        uint32_t* dp = reinterpret_cast<uint32_t*>(base + off[i]);
        *dp = CombineAt<Mode>(source[i], *dp, factor[i]);
      }
    }
  }
}

}  // namespace

BltRuleWalkFn BLTruleAvx2(const BltSettings& st) {
  if (!__builtin_cpu_supports("avx2")) return nullptr;
  return BLTwithSettings(st, []<int M, int K, int A, int T>() -> BltRuleWalkFn { return Walk<M, K, A, T>; });
}
