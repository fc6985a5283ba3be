/*
 * Scrambles and unscrambles buffers in place with a chained word transform, and keeps the two keys
 * it works with. FSscramble pads the data, adds the trailer and runs the transform over
 * everything; FSunscramble runs it back and accepts the result only if the trailer's size fits the
 * buffer. Both use the read key current at the time of the call, so it must be the same for both.
 * A key mode takes effect only when the matching key is next made.
 */
#include "fs/scramble.h"

#include <cstring>

#include "fs/bytes.h"
#include "platform/clock.h"

const FsScrambleSettings FsScrambleConfig = {
    0x6B2E91D4u,  // read key
    0x2F6A1C53u,  // seed
    0x0019660Du,  // multiplier
    0x3C6EF35Fu,  // addend
    7u,           // shift
    0x9E3779B9u,  // step
};

namespace {

int gReadMode = 0, gWriteMode = 1;
uint32_t gReadKey = 0, gWriteKey = 0;

uint32_t MakeKey(int mode, uint32_t value, const char* text) {
  const FsScrambleSettings& k = FsScrambleConfig;
  if (mode == 0) return value;
  if (mode == 1) {
    uint32_t key = k.seed;
    // Bytes are sign-extended, so 0x83 enters as 0xFFFFFF83. A null or empty text gives the bare
    // seed.
    for (int i = 0; text && i < 12 && text[i]; ++i) {
      uint32_t c = static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(text[i])));
      key = c - (c + k.multiplier) * key + k.addend;
    }
    return key;
  }
  SysTime t{};
  PLATsystemTime(&t);
  uint32_t mix = (uint32_t(t.year) << 20) ^ (uint32_t(t.month) << 16) ^ (uint32_t(t.dayOfWeek) << 13) ^
                 (uint32_t(t.day) << 8) ^ (uint32_t(t.hour) << 24) ^ (uint32_t(t.minute) << 10) ^
                 (uint32_t(t.second) << 4) ^ uint32_t(t.milliseconds) ^ (PLATmmTime() << 11);
  return mix * k.multiplier + k.addend;
}

}  // namespace

// The counter starts at the key plus the last word's byte offset: for n = 10 that is key + 4.
FsTransformChain FStransformStart(uint32_t n) { return {gReadKey, gReadKey + ((n & ~3u) - 4)}; }

void FStransformPiece(FsTransformChain* chain, uint8_t* piece, uint32_t bytes, int forward) {
  const uint32_t shift = FsScrambleConfig.shift, step = FsScrambleConfig.step;
  uint32_t state = chain->state, counter = chain->counter;
  for (uint32_t i = bytes / 4; i-- > 0;) {
    uint8_t* w = piece + size_t(i) * 4;
    uint32_t plain;
    if (forward) {
      plain = LeU32(w);
      PutLeU32(w, (state ^ plain) + counter);
    } else {
      plain = (LeU32(w) - counter) ^ state;
      PutLeU32(w, plain);
    }
    // Both directions feed the plain word into the state, so they pass through the same chain and
    // undo each other. The update needs the counter before it is lowered.
    state = ((state - plain) >> shift) ^ ((state + counter) << shift);
    counter -= step;
  }
  chain->state = state;
  chain->counter = counter;
}

void FStransformWords(uint8_t* buf, uint32_t n, int forward) {
  n &= ~3u;
  if (n == 0) return;
  FsTransformChain chain = FStransformStart(n);
  FStransformPiece(&chain, buf, n, forward);
}

void FSsetReadKeyMode(int mode) {
  if (mode >= 0 && mode <= 2) gReadMode = mode;
}
void FSsetWriteKeyMode(int mode) {
  if (mode >= 0 && mode <= 2) gWriteMode = mode;
}
uint32_t FSmakeReadKey(uint32_t value, const char* text) { return gReadKey = MakeKey(gReadMode, value, text); }
uint32_t FSmakeWriteKey(uint32_t value, const char* text) { return gWriteKey = MakeKey(gWriteMode, value, text); }
uint32_t FSreadKey() { return gReadKey; }
uint32_t FSwriteKey() { return gWriteKey; }

void FSscrambleStartup() {
  // The mode comes first, so that the configured value is taken as the key.
  FSsetReadKeyMode(0);
  FSmakeReadKey(FsScrambleConfig.readKey);
  FSsetWriteKeyMode(2);
}

uint32_t FSscrambledSize(uint32_t dataSize) {
  // Summed in 64 bits so that sizes near 4 GB do not wrap. 10 bytes give 12 + 8 = 20, and an empty
  // input gives 8, so 0 can only mean failure.
  uint64_t n = ((uint64_t(dataSize) + 3) & ~uint64_t(3)) + sizeof(ScrambleTrailer);
  return n > 0xFFFFFFFFull ? 0 : static_cast<uint32_t>(n);
}

int FSscramble(uint8_t* buffer, uint32_t capacity, uint32_t* size) {
  if (!buffer || !size) return 0;
  uint32_t n = FSscrambledSize(*size);
  if (n == 0 || n > capacity) return 0;
  // Clears the 0 to 3 padding bytes between the data and the trailer.
  std::memset(buffer + *size, 0, n - sizeof(ScrambleTrailer) - *size);
  PutLeU32(buffer + n - 8, *size);
  PutLeU32(buffer + n - 4, gWriteKey);
  FStransformWords(buffer, n, 1);
  *size = n;
  return 1;
}

int FSunscramble(uint8_t* buffer, uint32_t* size) {
  if (!buffer || !size) return 0;
  uint32_t n = *size;
  if (n < sizeof(ScrambleTrailer) || n % 4 != 0) return 0;
  FStransformWords(buffer, n, 0);
  uint32_t data = LeU32(buffer + n - 8);
  // The size must also round up to exactly this buffer: for n = 20 only 9 to 12 pass. The write
  // key in the trailer is not compared.
  if (data > n - sizeof(ScrambleTrailer) || FSscrambledSize(data) != n) {
    FStransformWords(buffer, n, 1);  // put the bytes back as they came
    return 0;
  }
  *size = data;
  return 1;
}
