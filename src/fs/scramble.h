// Scrambling of archive entries and saves: a keyed transform of 32-bit
// little-endian words run from the last word to the first, over the data
// padded to whole words and an 8-byte trailer (the data's size, then the
// write key).
//
// The read key drives the transform both ways; the write key is only
// recorded in the trailer. Key modes: 0 a value given by the caller, 1 made
// from a text, 2 made from the clock.
#pragma once
#include <cstdint>

// The scrambler's fixed values. Data scrambled with one set can only be
// read with the same set, so they never change once archives exist.
struct FsScrambleSettings {
  uint32_t readKey;     // the key the game's archives are scrambled with
  uint32_t seed;        // start of a key made from a text
  uint32_t multiplier;  // key making: key := c - (c + M) * key + A
  uint32_t addend;
  uint32_t shift;       // of the transform's state update
  uint32_t step;        // the transform's counter decreases by this
};
extern const FsScrambleSettings FsScrambleConfig;

struct ScrambleTrailer {
  uint32_t dataSize;
  uint32_t writeKey;
};
static_assert(sizeof(ScrambleTrailer) == 8);

void FSsetReadKeyMode(int mode);   // 0, 1 or 2; other values are ignored
void FSsetWriteKeyMode(int mode);
// Make a key by the mode: mode 0 takes value, mode 1 the text (up to 12
// bytes), mode 2 the clock. Returns the new key.
uint32_t FSmakeReadKey(uint32_t value, const char* text = nullptr);
uint32_t FSmakeWriteKey(uint32_t value, const char* text = nullptr);
uint32_t FSreadKey();
uint32_t FSwriteKey();
// Start-up: read key mode 0 with the configured key, write key mode 2.
void FSscrambleStartup();

// The bare word transform with the read key over n bytes (whole words),
// forward (scrambling) or back; FSscramble and FSunscramble add the
// trailer and its check around it.
void FStransformWords(uint8_t* buffer, uint32_t n, int forward);
// The same transform over n bytes taken in pieces, from the last piece to
// the first (the chain runs from the end of the data to its start): start
// it for the whole size, then pass each piece (whole words) in that order.
struct FsTransformChain {
  uint32_t state, counter;
};
FsTransformChain FStransformStart(uint32_t n);
void FStransformPiece(FsTransformChain* chain, uint8_t* piece, uint32_t bytes, int forward);

// Size of the scrambled form of a data size: whole words plus the trailer.
// 0 when it would not fit 32 bits.
uint32_t FSscrambledSize(uint32_t dataSize);
// Scrambles the data in place and appends the trailer; the buffer must hold
// capacity >= FSscrambledSize(*size) bytes (the padding is zeroed). The
// size becomes the scrambled size. 0, with the buffer untouched, when it
// does not fit.
int FSscramble(uint8_t* buffer, uint32_t capacity, uint32_t* size);
// Unscrambles in place: 1 with the size set to the data size when the
// trailer checks; 0 with the buffer and size as they were when the size is
// not whole words of at least the trailer, or the trailer does not check.
int FSunscramble(uint8_t* buffer, uint32_t* size);
