// FBX packed files: a 16-byte header (magic "FBX" 0x01, the packed file's
// three-character extension, the unpacked size at offset 12) and blocks of
// two-bit codes with literal runs and back-references.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

struct FbxHeader {
  char magic[4];  // "FBX" and 0x01
  char ext[3];
  uint8_t unused[5];
  uint32_t unpackedSize;
};
static_assert(sizeof(FbxHeader) == 16);

// 1 with the unpacked size when the data starts with a whole FBX header
// whose size is within FS_MAX_UNPACKED.
int FBXgetSize(const uint8_t* data, size_t size, uint32_t* unpacked);
// Unpacks a whole container into dst, which holds capacity bytes. 0 when
// the header is wrong, the unpacked size exceeds the capacity, or the codes
// are damaged (reading past the input, referring before the output's start,
// writing past the unpacked size).
int FBXunpack(uint8_t* dst, uint32_t capacity, const uint8_t* src, size_t srcSize);
// Decodes one block from src into dst[written..limit); 1 with the bytes
// used and written, 0 on damage.
int FBXunpackBlock(uint8_t* dst, size_t written, size_t limit, const uint8_t* src, size_t srcSize, size_t* used,
                   size_t* wrote);
// The forward byte-by-byte copy of a back-reference (overlap repeats).
inline void FBXcopyMatch(uint8_t* dst, const uint8_t* src, size_t count) {
  for (size_t i = 0; i < count; ++i) dst[i] = src[i];
}

// Packs data into a whole container with the given extension (up to three
// characters), using a hash-chain matcher with one step of lazy matching;
// blocks end every blockSize input bytes. 0 when the data is too large.
int FBXpack(const uint8_t* data, size_t size, const char* ext, std::vector<uint8_t>* out,
            size_t blockSize = 1u << 16);
