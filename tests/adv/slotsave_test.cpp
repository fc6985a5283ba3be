// Slot files: their bytes, the checks of a read, a failed write, and the
// load the scheduler carries out.
#include <filesystem>
#include <fstream>
#include <iterator>

#include "adv/adv_helpers.h"
#include "adv/cmd_saves.h"
#include "adv/savenames.h"
#include "adv/slotsave.h"
#include "fs/scramble.h"
#include "gfx/blit/snap.h"
#include "platform/files.h"
#include "platform/headless/headless.h"
#include "script/interp.h"
#include "script/taskjump.h"
#include "state_fixture.h"

namespace {
// A file that cannot be opened gives an empty vector, so callers check the size.
std::vector<uint8_t> ReadAll(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}
// The temporary stream closes at the end of the statement, so the bytes are in the file before the
// next command reads it.
void WriteAll(const std::filesystem::path& p, const std::vector<uint8_t>& b) {
  std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

// Slot saves on top of the state fixture, with the calendar fixed at 2026-07-01 08:30:05 so that
// the date in a file is known. The slot table and the pending jump request are global and are
// cleared for each test.
class SlotSave : public StateGame {
 protected:
  void SetUp() override {
    StateGame::SetUp();
    SlotSaveWire();
    SaveNamesReset();
    std::memset(SaveSlotInfo, 0, sizeof SaveSlotInfo);
    HLsetCalendarBase(2026, 7, 1, 8, 30, 5);
    HLsetClock(0);
    JumpRequestBits = 0;
  }
  void TearDown() override {
    JumpRequestBits = 0;
    StateGame::TearDown();
    SlotSaveWire();
  }
  std::filesystem::path Slot1() const { return dir_.path() / "Save" / "VLMR_s01.dat"; }
  // Returns year, month, day, hour, minute and second as the command stored them. The -1 filling
  // tells variables left alone from zeros; a month of 0 means an empty slot.
  std::vector<int32_t> Date(int32_t slot) {
    for (int i = 0; i < 6; ++i) GlobalVars[4000 + i] = -1;
    RunCmd(cmdIFileChk, {slot, 4000});
    return {GlobalVars + 4000, GlobalVars + 4006};
  }
};

TEST_F(SlotSave, FileBytesDateAndSlotNumbersModulo256) {
  StateCapture(0);
  GameState.globals[1999] = 0x12345678;
  // 257 modulo 256 is 1, so this writes slot 1's file.
  RunCmd(cmdISave, {257});
  std::vector<uint8_t> f = ReadAll(Slot1());
  ASSERT_EQ(f.size(), 226836u);
  uint32_t size = static_cast<uint32_t>(f.size());
  ASSERT_EQ(FSunscramble(f.data(), &size), 1);
  // Unscrambling takes off an 8-byte trailer: 226836 - 8 = 226828.
  ASSERT_EQ(size, 226828u);
  const auto* rec = reinterpret_cast<const SlotSaveFile*>(f.data());
  EXPECT_EQ(std::memcmp(&rec->block, &GameState, sizeof GameState), 0);
  // The checksum covers the state block alone, which starts after the 24 bytes of header.
  EXPECT_EQ(rec->checksum, SaveChecksum(f.data() + 24, sizeof(StateBlock)));
  EXPECT_EQ(std::memcmp(rec->magic, "VLMRS100", 8), 0);
  const std::vector<int32_t> want = {2026, 7, 1, 8, 30, 5};
  EXPECT_EQ(SaveSlotInfo[1].month, 7);
  EXPECT_EQ(Date(1), want);
  EXPECT_EQ(Date(2)[1], 0);  // no file
}

TEST_F(SlotSave, RefusedSavesWriteNothing) {
  RunCmd(cmdISave, {1});  // nothing captured yet
  EXPECT_FALSE(std::filesystem::exists(Slot1()));
  EXPECT_EQ(SaveSlotInfo[1].month, 0);
  StateCapture(0);
  RunCmd(cmdISave, {0x10001});  // the ring's family without bit 23
  EXPECT_FALSE(std::filesystem::exists(dir_.path() / "01"));
  // The low byte of 0x10001 is 1, so slot 1 must not be written in its place either.
  EXPECT_FALSE(std::filesystem::exists(Slot1()));
}

TEST_F(SlotSave, DamagedFilesReadAsEmpty) {
  StateCapture(0);
  RunCmd(cmdISave, {1});
  const std::vector<uint8_t> good = ReadAll(Slot1());
  auto flipped = [&](size_t at) { auto b = good; b[at] ^= 0x04; return b; };
  auto resized = [&](size_t n) { auto b = good; b.resize(n); return b; };
  // Changed in its plain form and scrambled again, so that checksum and trailer fit and only the
  // magic check can refuse it. The flipped files are damaged in their scrambled bytes instead.
  std::vector<uint8_t> foreign = good;
  {
    uint32_t size = static_cast<uint32_t>(foreign.size());
    ASSERT_EQ(FSunscramble(foreign.data(), &size), 1);
    foreign[16] = 'X';
    ASSERT_EQ(FSscramble(foreign.data(), static_cast<uint32_t>(foreign.size()), &size), 1);
  }
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    const char* reason;
  } cases[] = {{"short", resized(226835), "size"},      {"long", resized(226837), "size"},
               {"head", flipped(2), "checksum"},         {"middle", flipped(100000), "checksum"},
               {"trailer", flipped(226830), "trailer"}, {"magic", foreign, "magic"}};
  for (const Case& c : cases) {
    WriteAll(Slot1(), c.bytes);
    // A stale month: the failed read has to clear the table entry as well as report 0.
    SaveSlotInfo[1].month = 9;
    EXPECT_EQ(Date(1)[1], 0) << c.name;
    EXPECT_EQ(SaveSlotInfo[1].month, 0) << c.name;
    EXPECT_NE(HLdebugOutput().back().find(c.reason), std::string::npos) << c.name << ": " << HLdebugOutput().back();
    // The request is accepted without a look at the file; the damage is found only when the load
    // is carried out.
    RunCmd(cmdILoad, {1});
    EXPECT_EQ(ILoadExec(), 0) << c.name;
  }
}

TEST_F(SlotSave, AFailedWriteKeepsTheOldDate) {
  StateCapture(0);
  RunCmd(cmdISave, {1});
  // One hour on, so a save that went through would show hour 9 instead of 8.
  HLsetClock(3600 * 1000);
  for (int stage : {REPLACE_FAIL_WRITE, REPLACE_FAIL_SYNC, REPLACE_FAIL_RENAME}) {
    // Set again for each stage because it fails one replace only; the save after the loop succeeds
    // without a reset.
    PLATfailNextReplace(stage, 100000);
    RunCmd(cmdISave, {1});
    // The table in memory and the date read back from the file must both still be the old ones.
    EXPECT_EQ(SaveSlotInfo[1].hour, 8) << stage;
    EXPECT_EQ(Date(1)[3], 8) << stage;
  }
  RunCmd(cmdISave, {1});
  EXPECT_EQ(Date(1)[3], 9);
}

TEST_F(SlotSave, LoadRestoresBeforeTheTasksAndLeavesTheLoadedStateLive) {
  GlobalVars[10] = 42;
  StateCapture(0);
  RunCmd(cmdISave, {3});
  // Both the live variable and the captured block hold 7 before the load, so finding 42 in each
  // shows that the load restored the two of them.
  GlobalVars[10] = 7;
  StateCapture(0);  // a later page
  // ILoad replaces a pending forced jump.
  JumpRequestBits = 0x10;
  RunCmd(cmdILoad, {3});
  // ILoad only posts the slot number with the load bit, and the earlier 0x10 is gone. ILoadExec
  // does the work and clears the bit.
  EXPECT_EQ(JumpRequestBits, 3u | JUMP_REQ_LOAD);
  ASSERT_EQ(ILoadExec(), 1);
  EXPECT_EQ(GlobalVars[10], 42);
  EXPECT_EQ(GameState.globals[10], 42);
  EXPECT_EQ(JumpRequestBits & JUMP_REQ_LOAD, 0u);
  // -1 posts a request of its own, without a slot number or the load bit.
  RunCmd(cmdILoad, {-1});
  EXPECT_EQ(JumpRequestBits, 0x2000000u);
  JumpRequestBits = 0;
  for (int32_t slot : {0x10000, 0x7FFFFF, 0x1000000}) {
    RunCmd(cmdILoad, {slot});
    EXPECT_EQ(JumpRequestBits, 0u) << slot;
  }
}

TEST_F(SlotSave, LoadRegReadsSavedValuesAndTheThumbnail) {
  // Variable i holds i + 5, so a value read back tells which index it came from: 1990 gives 1995.
  for (int i = 0; i < 2000; ++i) GlobalVars[i] = i + 5;
  StateCapture(0);
  for (size_t i = 0; i < sizeof GameState.thumb; ++i) GameState.thumb[i] = static_cast<uint8_t>(i * 3);
  RunCmd(cmdISave, {4});
  std::memset(PreviewThumb, 0, sizeof PreviewThumb);
  // The arguments are the destination, the slot, the first saved variable and the count.
  RunCmd(cmdILoadReg, {3000, 4, 0, 0});  // count 0: the thumbnail only
  EXPECT_EQ(std::memcmp(PreviewThumb, GameState.thumb, sizeof PreviewThumb), 0);
  RunCmd(cmdILoadReg, {3000, 4, 1990, 10});
  EXPECT_EQ(GlobalVars[3000], 1995);
  EXPECT_EQ(GlobalVars[3009], 2004);
  GlobalVars[3010] = -3;
  // 1995 + 10 passes the 2000 saved variables. Nothing is copied, not even the five that exist:
  // variable 3000 would otherwise become 2000.
  RunCmd(cmdILoadReg, {3000, 4, 1995, 10});  // past the saved variables: refused
  EXPECT_EQ(GlobalVars[3000], 1995);
  EXPECT_EQ(GlobalVars[3010], -3);
}
}  // namespace
