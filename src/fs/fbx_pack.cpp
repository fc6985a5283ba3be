// FBX packing for the tools and test fixtures: a hash-chain matcher with
// one step of lazy matching over the 2048-byte reach of back-references.
#include <cstring>

#include "fs/bytes.h"
#include "fs/fbx.h"
#include "fs/fs.h"

namespace {

constexpr size_t kReach = 2048;      // farthest back-reference
constexpr size_t kMinMatch = 4;
constexpr size_t kMaxMatch = 2083;
constexpr size_t kMaxRun = (63u << 8) + 255 + 258;
constexpr int kHashBits = 15;
constexpr int kChainLimit = 48;

// Writes codes into tag bytes, four to a tag, lowest bits first, with each
// code's operands after the point where the code is taken.
struct Emitter {
  std::vector<uint8_t>* out;
  size_t tagPos = 0;
  int codes = 4;

  void Code(unsigned c) {
    if (codes == 4) {
      tagPos = out->size();
      out->push_back(0);
      codes = 0;
    }
    (*out)[tagPos] = static_cast<uint8_t>((*out)[tagPos] | (c << (2 * codes)));
    ++codes;
  }
  void Byte(unsigned b) { out->push_back(static_cast<uint8_t>(b)); }
  void Word(unsigned w) {
    Byte(w >> 8);
    Byte(w & 255);
  }
  void Literals(const uint8_t* p, size_t n) {
    while (n > 0) {
      size_t take;
      if (n >= 258) {
        take = n < kMaxRun ? n : kMaxRun;
        Code(3);
        Byte(static_cast<unsigned>((take - 258) >> 8));
        Byte(static_cast<unsigned>((take - 258) & 255));
      } else if (n >= 2) {
        take = n;
        Code(1);
        Byte(static_cast<unsigned>(take - 2));
      } else {
        take = 1;
        Code(0);
      }
      out->insert(out->end(), p, p + take);
      p += take;
      n -= take;
    }
  }
  void Match(size_t len, size_t dist) {
    unsigned d = static_cast<unsigned>(dist - 1) << 5;
    if (len <= 35) {
      Code(2);
      Word(d | static_cast<unsigned>(len - 4));
    } else {
      unsigned l = static_cast<unsigned>(len - 36);
      Code(3);
      Byte(0x40 | (l >> 5));
      Word(d | (l & 31));
    }
  }
  // Two block marks: the first closes the tag, the second the block.
  void EndBlock() {
    Code(3);
    Byte(0xC0);
    codes = 4;
    Code(3);
    Byte(0xC0);
    codes = 4;
  }
};

struct Matcher {
  const uint8_t* data;
  size_t size;
  std::vector<int32_t> head = std::vector<int32_t>(size_t(1) << kHashBits, -1);
  std::vector<int32_t> prev = std::vector<int32_t>(kReach, -1);
  size_t inserted = 0;  // positions below this are in the chains

  static unsigned Hash(const uint8_t* p) {
    uint32_t v;
    std::memcpy(&v, p, 4);
    return (v * 2654435761u) >> (32 - kHashBits);
  }
  void InsertUpTo(size_t pos) {
    for (; inserted < pos && inserted + kMinMatch <= size; ++inserted) {
      unsigned h = Hash(data + inserted);
      prev[inserted % kReach] = head[h];
      head[h] = static_cast<int32_t>(inserted);
    }
    if (inserted < pos) inserted = pos;
  }
  // The longest match at pos among the chain: 0 when none reaches 4 bytes.
  size_t Find(size_t pos, size_t* dist) {
    if (pos + kMinMatch > size) return 0;
    InsertUpTo(pos);
    size_t limit = size - pos < kMaxMatch ? size - pos : kMaxMatch;
    size_t best = 0;
    int32_t cand = head[Hash(data + pos)];
    for (int chain = kChainLimit; cand >= 0 && chain > 0; --chain) {
      size_t c = static_cast<size_t>(cand);
      if (pos - c > kReach) break;
      if (data[c + best] == data[pos + best]) {
        size_t n = 0;
        while (n < limit && data[c + n] == data[pos + n]) ++n;
        if (n > best) {
          best = n;
          *dist = pos - c;
          if (n == limit) break;
        }
      }
      int32_t next = prev[c % kReach];
      if (next >= cand) break;
      cand = next;
    }
    return best >= kMinMatch ? best : 0;
  }
};

}  // namespace

int FBXpack(const uint8_t* data, size_t size, const char* ext, std::vector<uint8_t>* out, size_t blockSize) {
  if (size > FS_MAX_UNPACKED || blockSize == 0) return 0;
  out->assign(sizeof(FbxHeader), 0);
  std::memcpy(out->data(), "FBX\x01", 4);
  for (int i = 0; i < 3 && ext && ext[i]; ++i) (*out)[4 + i] = static_cast<uint8_t>(ext[i]);
  PutLeU32(out->data() + 12, static_cast<uint32_t>(size));

  Emitter em{out};
  Matcher m{data, size};
  size_t pos = 0, litStart = 0, blockEnd = blockSize;
  size_t dist = 0, len = m.Find(0, &dist);
  while (pos < size) {
    if (len == 0) {
      ++pos;
    } else {
      // One step of lazy matching: a longer match one byte on wins.
      size_t dist2 = 0, len2 = len < 64 ? m.Find(pos + 1, &dist2) : 0;
      if (len2 > len) {
        ++pos;
        len = len2;
        dist = dist2;
        continue;
      }
      em.Literals(data + litStart, pos - litStart);
      em.Match(len, dist);
      pos += len;
      litStart = pos;
    }
    if (pos >= blockEnd) {
      em.Literals(data + litStart, pos - litStart);
      litStart = pos;
      em.EndBlock();
      while (blockEnd <= pos) blockEnd += blockSize;
      if (pos >= size) return 1;
    }
    len = pos < size ? m.Find(pos, &dist) : 0;
  }
  em.Literals(data + litStart, pos - litStart);
  if (size > 0) em.EndBlock();
  return 1;
}
