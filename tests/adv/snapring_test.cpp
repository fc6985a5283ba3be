// The ring of recent states: pushes, the guard, loads back, and its file.
#include <filesystem>

#include "adv/adv.h"
#include "adv/adv_helpers.h"
#include "adv/cmd_saves.h"
#include "adv/savenames.h"
#include "adv/slotsave.h"
#include "adv/snapring.h"
#include "fs/scramble.h"
#include "platform/headless/headless.h"
#include "script/taskjump.h"
#include "state_fixture.h"

namespace {
// Drives the ring of recent states by script commands and direct calls, with a number in variable
// 10 telling one state from another. Page writes the mark, captures, lifts the guard and pushes,
// in that order, because an entry carries what the last capture saw and a raised guard turns the
// push away. Ctrl reads the counters back, and the tests also look straight into SnapshotRing.
// Ring and jump request are global, so both are cleared before and after a test.
class Ring : public StateGame {
 protected:
  void SetUp() override {
    StateGame::SetUp();
    SlotSaveWire();
    SaveNamesReset();
    SnapshotClear();
    // The fixed date is what lets a test expect 2026 and month 2 as the time of a ring entry.
    HLsetCalendarBase(2026, 2, 3, 4, 5, 6);
    HLsetClock(0);
    JumpRequestBits = 0;
  }
  void TearDown() override {
    SnapshotClear();
    JumpRequestBits = 0;
    StateGame::TearDown();
    // Wiring comes after the base teardown, which sets StateHooks back to its defaults and would
    // wipe any hook installed earlier.
    SlotSaveWire();
  }
  // A page whose state carries the mark v in variable 10, pushed.
  int Page(int32_t v) {
    GlobalVars[10] = v;
    StateCapture(0);
    RunCmd(cmdIQSaveCtrl, {49, 0});  // the page start allows a push
    return SnapshotPush();
  }
  int32_t Ctrl(int32_t sub) {
    // For the reading sub-commands the second argument is the variable that receives the answer,
    // here 4900.
    RunCmd(cmdIQSaveCtrl, {sub, 4900});
    return GlobalVars[4900];
  }
};

TEST_F(Ring, OnePushPerPageAndThe49thDropsTheOldest) {
  EXPECT_EQ(Page(1), 0);
  EXPECT_EQ(SnapshotPush(), -1);  // the same page again
  for (int i = 2; i <= 48; ++i) EXPECT_EQ(Page(i), i - 1);
  EXPECT_EQ(Page(49), 47);
  EXPECT_EQ(Ctrl(16), 48);
  // Marks 1 to 48 filled entries 0 to 47; the 49th push moves the rest down one, so mark 2 lands
  // in entry 0 and 49 in entry 47.
  EXPECT_EQ(SnapshotRing.states[0].globals[10], 2);
  // SnapshotEntry turns a distance back from the newest into an index: 0 gives 47, while 48
  // reaches past the 48 held and gives -1.
  EXPECT_EQ(SnapshotRing.states[SnapshotEntry(0)].globals[10], 49);
  EXPECT_EQ(SnapshotEntry(48), -1);
}

TEST_F(Ring, LoadingBackSetsCursorAndGuardAndTheNextPushCutsTheRest) {
  for (int i = 1; i <= 6; ++i) Page(i);
  // The low bits count back from the newest entry: of marks 1 to 6, back 0 is 6 and back 3 is 3.
  RunCmd(cmdILoad, {SLOT_RING_BIT | 3});
  ASSERT_EQ(ILoadExec(), 1);
  EXPECT_EQ(GlobalVars[10], 3);
  EXPECT_EQ(Ctrl(32), 3);
  EXPECT_EQ(Ctrl(48), -1);
  EXPECT_EQ(SnapshotPush(), -1);  // guard -1: not pushed again
  Page(7);
  // Loading mark 3 leaves 4, 5 and 6 ahead of the cursor; the push drops them, so 1, 2, 3 and 7
  // remain.
  EXPECT_EQ(Ctrl(16), 4);  // six entries, back 3, one push: count - 2
  RunCmd(cmdILoad, {SLOT_RING_BIT | 4});  // back = count: nothing
  EXPECT_EQ(ILoadExec(), 0);
  RunCmd(cmdIFileChk, {SLOT_RING_BIT, 4000});
  EXPECT_EQ(GlobalVars[4000], 2026);
  EXPECT_EQ(GlobalVars[4001], 2);
  RunCmd(cmdIFileChk, {SLOT_RING_BIT | 9, 4000});
  EXPECT_EQ(GlobalVars[4001], 0);
  // A file load empties the ring.
  RunCmd(cmdISave, {2});
  RunCmd(cmdILoad, {2});
  ASSERT_EQ(ILoadExec(), 1);
  EXPECT_EQ(Ctrl(16), 0);
}

TEST_F(Ring, CountersOfIQSaveCtrl) {
  for (int i = 1; i <= 5; ++i) Page(i);
  RunCmd(cmdIQSaveCtrl, {17, 3});
  EXPECT_EQ(Ctrl(16), 3);
  EXPECT_EQ(Ctrl(32), 3);
  RunCmd(cmdIQSaveCtrl, {33, 4});  // above the count: unchanged
  EXPECT_EQ(Ctrl(32), 3);
  RunCmd(cmdIQSaveCtrl, {33, 1});
  EXPECT_EQ(Ctrl(32), 1);
  // With the value left out the guard becomes -1, which blocks a push; Page passes 0 to allow one.
  RunCmd(cmdIQSaveCtrl, {49});
  EXPECT_EQ(Ctrl(48), -1);
  RunCmd(cmdIQSaveCtrl, {145, 6});
  EXPECT_EQ(Ctrl(144), 6);
  RunCmd(cmdIQSaveCtrl, {0});
  EXPECT_EQ(Ctrl(16), 0);
  GlobalVars[20] = 77;
  // Variable 20 goes into the block already captured, without a new capture.
  RunCmd(cmdIChgSaveReg, {20, 1});
  EXPECT_EQ(GameState.globals[20], 77);
}

TEST_F(Ring, FileRoundTripIsConsumedAndABadOneKeptAside) {
  Page(11);
  Page(12);
  ASSERT_EQ(ISnapWrite(), 1);
  const auto file = dir_.path() / "00";
  ASSERT_EQ(std::filesystem::file_size(file), SNAP_FILE_BYTES);
  SnapshotClear();
  RunCmd(cmdIQSaveCtrl, {1});
  EXPECT_EQ(Ctrl(16), 2);
  EXPECT_EQ(SnapshotRing.states[1].globals[10], 12);
  EXPECT_FALSE(std::filesystem::exists(file));

  // A count of 49 in a file whose checksum and trailer are good.
  ASSERT_EQ(ISnapWrite(), 1);
  std::vector<uint8_t> bytes(SNAP_FILE_BYTES);
  {
    FILE* f = std::fopen(file.c_str(), "rb");
    ASSERT_EQ(std::fread(bytes.data(), 1, bytes.size(), f), bytes.size());
    std::fclose(f);
  }
  uint32_t size = SNAP_FILE_BYTES;
  ASSERT_EQ(FSunscramble(bytes.data(), &size), 1);
  uint32_t sum;
  std::memcpy(&sum, bytes.data(), 4);
  int32_t count;
  std::memcpy(&count, bytes.data() + SNAP_FILE_COUNT, 4);
  // The checksum moves by as much as the count, 49 - 2 = 47, so it still matches and only the
  // counters can cause the refusal.
  sum += 49 - count;
  count = 49;
  std::memcpy(bytes.data(), &sum, 4);
  std::memcpy(bytes.data() + SNAP_FILE_COUNT, &count, 4);
  uint8_t magic[8] = {};
  std::vector<uint8_t> copy = bytes;
  copy.resize(SNAP_FILE_BYTES);
  uint32_t n = SNAP_FILE_TRAILER;
  ASSERT_EQ(FSscramble(copy.data(), SNAP_FILE_BYTES, &n), 1);
  std::string why;
  // The check gets its own copy, so the scrambled bytes written to disk below stay as they are
  // whatever it does to its buffer.
  std::vector<uint8_t> check = copy;
  EXPECT_EQ(SnapFileCheck(&check, magic, &why), 0);
  EXPECT_NE(why.find("counters"), std::string::npos) << why;
  {
    FILE* f = std::fopen(file.c_str(), "wb");
    std::fwrite(copy.data(), 1, copy.size(), f);
    std::fclose(f);
  }
  EXPECT_EQ(ISnapRead(), 0);
  EXPECT_EQ(Ctrl(16), 0);
  EXPECT_TRUE(std::filesystem::exists(dir_.path() / "00.bad"));
}

TEST_F(Ring, TheFileIsTheWholeRingScrambledAtOnce) {
  Page(21);
  Page(22);
  // A guard of 1 makes the third counter non-zero, so its place in the file is tested too.
  RunCmd(cmdIQSaveCtrl, {49, 1});
  ASSERT_EQ(ISnapWrite(), 1);
  // The file as one buffer: checksum, magic (none), blocks, times, counters,
  // then scrambled whole with the key the write took.
  std::vector<uint8_t> expected(SNAP_FILE_BYTES, 0);
  const SnapshotRingRec& r = SnapshotRing;
  std::memcpy(expected.data() + SNAP_FILE_STATES, r.states, sizeof r.states);
  std::memcpy(expected.data() + SNAP_FILE_TIMES, r.times, sizeof r.times);
  const int32_t counters[3] = {r.count, r.cursor, r.guard};
  std::memcpy(expected.data() + SNAP_FILE_COUNT, counters, sizeof counters);
  // The sum starts at the states and stops before the trailer, leaving out itself and the magic.
  const uint32_t sum = SaveChecksum(expected.data() + SNAP_FILE_STATES, SNAP_FILE_TRAILER - SNAP_FILE_STATES);
  std::memcpy(expected.data(), &sum, 4);
  uint32_t n = SNAP_FILE_TRAILER;
  ASSERT_EQ(FSscramble(expected.data(), SNAP_FILE_BYTES, &n), 1);
  std::vector<uint8_t> got(SNAP_FILE_BYTES);
  FILE* f = std::fopen((dir_.path() / "00").c_str(), "rb");
  ASSERT_NE(f, nullptr);
  ASSERT_EQ(std::fread(got.data(), 1, got.size(), f), got.size());
  std::fclose(f);
  EXPECT_TRUE(got == expected);
}
}  // namespace
