// FBX decoding. Every operand read, back-reference and write is checked
// against the input's size, the output's start and the unpacked size.
#include "fs/fbx.h"

#include <cstring>

#include "fs/bytes.h"
#include "fs/fs.h"

// Decodes an FBX container into a buffer that the caller provides. The header check yields the
// unpacked size, which then serves as the write limit for each block. Blocks are decoded one after
// another into the same buffer, with the output position counted from its start, so a
// back-reference can reach into earlier blocks. Any failed check gives 0 and may leave part of the
// output written.
int FBXgetSize(const uint8_t* data, size_t size, uint32_t* unpacked) {
  if (!data || size < sizeof(FbxHeader) || std::memcmp(data, "FBX\x01", 4) != 0) return 0;
  uint32_t n = LeU32(data + 12);
  if (n > FS_MAX_UNPACKED) return 0;
  *unpacked = n;
  return 1;
}

int FBXunpackBlock(uint8_t* dst, size_t written, size_t limit, const uint8_t* src, size_t srcSize, size_t* used,
                   size_t* wrote) {
  size_t in = 0, out = written;
  // Since in never passes srcSize, the subtraction cannot wrap, as in + n could for a large n.
  auto have = [&](size_t n) { return n <= srcSize - in; };
  if (!have(1)) return 0;
  unsigned tag = src[in++];
  int codesUsed = 0, marks = 0;
  for (;;) {
    unsigned code = tag & 3;
    bool copied = true;
    if (code == 0) {
      if (!have(1) || out >= limit) return 0;
      dst[out++] = src[in++];
    } else if (code == 1) {
      if (!have(1)) return 0;
      size_t n = size_t(src[in]) + 2;
      if (!have(1 + n) || n > limit - out) return 0;
      std::memcpy(dst + out, src + in + 1, n);
      in += 1 + n;
      out += n;
    } else if (code == 2) {
      if (!have(2)) return 0;
      unsigned w = (unsigned(src[in]) << 8) | src[in + 1];
      in += 2;
      // The word holds 11 bits of distance over 5 bits of length, giving 4 to 35 bytes from 1 to
      // 2048 back. For example, 0x0021 copies 5 bytes from 2 back.
      size_t n = (w & 31) + 4, dist = (w >> 5) + 1;
      if (dist > out || n > limit - out) return 0;
      FBXcopyMatch(dst + out, dst + out - dist, n);
      out += n;
    } else {
      if (!have(1)) return 0;
      unsigned x = src[in++];
      switch (x & 0xC0) {
        case 0x00: {
          if (!have(1)) return 0;
          // The long literal run continues where the short one ends at 257: x = 0x01 and a next
          // byte of 2 give 256 + 2 + 258 = 516 bytes.
          size_t n = (size_t(x & 63) << 8) + src[in] + 258;
          if (!have(1 + n) || n > limit - out) return 0;
          std::memcpy(dst + out, src + in + 1, n);
          in += 1 + n;
          out += n;
          break;
        }
        case 0x40: {
          if (!have(2)) return 0;
          unsigned w = (unsigned(src[in]) << 8) | src[in + 1];
          in += 2;
          size_t n = (size_t(x & 63) << 5) + (w & 31) + 36, dist = (w >> 5) + 1;
          if (dist > out || n > limit - out) return 0;
          FBXcopyMatch(dst + out, dst + out - dist, n);
          out += n;
          break;
        }
        case 0x80:
          copied = false;  // no action, and the count of marks stays
          break;
        default: {
          size_t skip = x & 63;
          if (!have(skip)) return 0;
          in += skip;
          copied = false;
          // Two marks with no copy between them end the block.
          if (++marks == 2) {
            *used = in;
            *wrote = out - written;
            return 1;
          }
          codesUsed = 3;  // the rest of this tag is dropped
          break;
        }
      }
    }
    if (copied) marks = 0;
    if (++codesUsed < 4) {
      tag >>= 2;
    } else {
      if (!have(1)) return 0;
      codesUsed = 0;
      tag = src[in++];
    }
  }
}

int FBXunpack(uint8_t* dst, uint32_t capacity, const uint8_t* src, size_t srcSize) {
  uint32_t size = 0;
  if (!FBXgetSize(src, srcSize, &size) || size > capacity) return 0;
  size_t in = sizeof(FbxHeader), out = 0;
  // An unpacked size of 0 succeeds without reading any block.
  while (out < size) {
    size_t used = 0, wrote = 0;
    if (!FBXunpackBlock(dst, out, size, src + in, srcSize - in, &used, &wrote)) return 0;
    in += used;
    out += wrote;
  }
  return 1;
}
