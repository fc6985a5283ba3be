/*
 * Keeps the recent page states in one heap block and moves them to and from a file. A push copies
 * GameState in at the cursor, and the guard then blocks further pushes until it is reset. The file
 * is produced in pieces from its end, straight from the ring's memory, so no second full copy is
 * needed. Reading checks the whole file before the ring takes anything from it; without an
 * accepted file the ring ends up empty.
 */
#include "adv/snapring.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "adv/adv.h"
#include "adv/savenames.h"
#include "adv/slotsave.h"
#include "fs/fs.h"
#include "fs/scramble.h"
#include "platform/files.h"
#include "platform/system.h"

namespace {
// 10.9 MB: on the heap, made at first use.
SnapshotRingRec& Ring() {
  // make_unique value-initialises the record, so count, cursor and guard start at 0.
  static std::unique_ptr<SnapshotRingRec> ring = std::make_unique<SnapshotRingRec>();
  return *ring;
}
}  // namespace

SnapshotRingRec& SnapshotRing = Ring();

void SnapshotClear() {
  SnapshotRing.count = 0;
  SnapshotRing.cursor = 0;
  SnapshotRing.guard = 0;
}

int SnapshotEntry(int32_t back) {
  // With count 5, back 0 gives entry 4, back 4 gives entry 0 and back 5 gives -1. A negative back
  // lands at or above count and is refused too; 64 bits keep extreme values from overflowing.
  const int64_t e = static_cast<int64_t>(SnapshotRing.count) - back - 1;
  return e >= 0 && e < SnapshotRing.count ? static_cast<int>(e) : -1;
}

int SnapshotPush() {
  SnapshotRingRec& r = SnapshotRing;
  // Nothing to push before the first page state was captured.
  if (r.guard != 0 || !StateCaptured) return -1;
  // At cursor 48 entries 1-47 move down to 0-46, which drops the oldest, and the new state goes
  // into entry 47. The ranges overlap, hence memmove.
  if (r.cursor >= SNAP_ENTRIES) {
    std::memmove(&r.states[0], &r.states[1], sizeof(StateBlock) * (SNAP_ENTRIES - 1));
    std::memmove(&r.times[0], &r.times[1], sizeof(SysTime) * (SNAP_ENTRIES - 1));
    r.cursor = SNAP_ENTRIES - 1;
  }
  const int e = r.cursor;
  PLATlocalTime(&r.times[e]);
  r.guard = 1;
  std::memcpy(&r.states[e], &GameState, sizeof GameState);
  r.cursor = e + 1;
  // A push from a cursor below count drops the later entries: cursor 10 with count 20 leaves count
  // 11.
  r.count = r.cursor;
  return e;
}

int ISnapWrite() {
  std::string path;
  uint8_t magic[8];
  if (!SaveMakePath(&path, magic, 0x10000, 1)) return 0;
  const SnapshotRingRec& r = SnapshotRing;
  const int32_t counters[3] = {r.count, r.cursor, r.guard};
  FSmakeWriteKey(0);
  // The key must have been made by now, since the trailer stores it after the plain length.
  const uint32_t trailer[2] = {static_cast<uint32_t>(SNAP_FILE_TRAILER), FSwriteKey()};
  // The file's plain bytes as they lie in memory; the checksum (bytes 0-3)
  // is complete when the first piece, the last one made, is reached.
  struct Part {
    uint64_t at;
    const void* from;
    size_t n;
  };
  const Part parts[] = {{4, magic, 8},
                        {SNAP_FILE_STATES, r.states, sizeof r.states},
                        {SNAP_FILE_TIMES, r.times, sizeof r.times},
                        {SNAP_FILE_COUNT, counters, sizeof counters},
                        {SNAP_FILE_TRAILER, trailer, sizeof trailer}};
  // SaveChecksum ignores partial words, so the piecewise sum is right only if no piece boundary
  // splits a word.
  static_assert(SNAP_FILE_BYTES % 4 == 0 && SNAP_FILE_TRAILER % 4 == 0);
  uint32_t sum = 0;
  FsTransformChain chain = FStransformStart(SNAP_FILE_BYTES);
  const auto fill = [&](uint64_t offset, uint8_t* piece, uint32_t n) {
    // Copies each part's overlap with this piece. In the piece at offset 0 the magic has lo = 4
    // and hi = 12, so it lands at piece + 4.
    for (const Part& p : parts) {
      const uint64_t lo = std::max(offset, p.at), hi = std::min<uint64_t>(offset + n, p.at + p.n);
      if (lo < hi) std::memcpy(piece + (lo - offset), static_cast<const uint8_t*>(p.from) + (lo - p.at), hi - lo);
    }
    const uint64_t lo = std::max<uint64_t>(offset, SNAP_FILE_STATES), hi = std::min<uint64_t>(offset + n, SNAP_FILE_TRAILER);
    // The sum is taken before the transform because it covers plain bytes. Addition does not
    // depend on order, so going from the end gives the same total as SnapFileCheck's forward pass.
    if (lo < hi) sum += SaveChecksum(piece + (lo - offset), hi - lo);
    if (offset == 0) std::memcpy(piece, &sum, 4);
    FStransformPiece(&chain, piece, n, 1);
    return 1;
  };
  // Pieces of 256 KiB stay in the cache between the copy, the sum and the
  // transform.
  if (!FSwriteFromEnd(path.c_str(), SNAP_FILE_BYTES, 256u << 10, fill)) {
    PLATdebugOutput("Recent states: cannot write " + path + ": " + PLATlastFileError() + "\n");
    return 0;
  }
  return 1;
}

int SnapFileCheck(std::vector<uint8_t>* bytes, const uint8_t magic[8], std::string* why) {
  if (bytes->size() != SNAP_FILE_BYTES) {
    *why = "size " + std::to_string(bytes->size()) + ", expected 10887392";
    return 0;
  }
  uint32_t size = static_cast<uint32_t>(bytes->size());
  if (!FSunscramble(bytes->data(), &size) || size != SNAP_FILE_TRAILER) {
    *why = "damaged (trailer check)";
    return 0;
  }
  uint32_t sum;
  std::memcpy(&sum, bytes->data(), 4);
  if (SaveChecksum(bytes->data() + SNAP_FILE_STATES, SNAP_FILE_TRAILER - SNAP_FILE_STATES) != sum) {
    *why = "damaged (checksum)";
    return 0;
  }
  if (std::memcmp(bytes->data() + 4, magic, 8) != 0) {
    *why = "wrong magic";
    return 0;
  }
  int32_t c[3];
  std::memcpy(c, bytes->data() + SNAP_FILE_COUNT, sizeof c);
  // The counters become array positions, so they are checked even when the checksum fits. A cursor
  // of 48 is valid: the next push shifts the entries first.
  if (c[0] < 0 || c[0] > SNAP_ENTRIES || c[1] < 0 || c[1] > SNAP_ENTRIES || c[2] < -1 || c[2] > 1) {
    *why = "counters out of range";
    return 0;
  }
  return 1;
}

int ISnapRead() {
  std::string path, why;
  uint8_t magic[8];
  SaveMakePath(&path, magic, 0x10000, 0);
  std::vector<uint8_t> bytes;
  int missing = 0;
  if (!FSreadPlain(path.c_str(), &bytes, SNAP_FILE_BYTES + 1, &missing)) {
    // A missing file is the ordinary empty case: the ring is cleared, with no log line and nothing
    // to rename.
    SnapshotClear();
    if (missing) return 0;
    why = "unreadable or larger than 10887392 bytes";
  } else if (SnapFileCheck(&bytes, magic, &why)) {
    // An accepted file is consumed.
    FSdelete(path.c_str());
    SnapshotRingRec& r = SnapshotRing;
    std::memcpy(r.states, bytes.data() + SNAP_FILE_STATES, sizeof r.states);
    std::memcpy(r.times, bytes.data() + SNAP_FILE_TIMES, sizeof r.times);
    int32_t c[3];
    std::memcpy(c, bytes.data() + SNAP_FILE_COUNT, sizeof c);
    // The cursor is restored on its own because it may stand below count.
    r.count = c[0];
    r.cursor = c[1];
    r.guard = c[2];
    return 1;
  }
  // A refused file is kept aside rather than deleted.
  SnapshotClear();
  PLATdebugOutput("Recent states: " + path + " refused: " + why + "\n");
  FSrenameAside(path.c_str(), ".bad");
  return 0;
}
