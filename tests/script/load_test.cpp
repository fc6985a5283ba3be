/*
 * Loads compiled scripts from a loose file and from an archive and runs the tasks they start, then
 * checks that absent, stale and truncated files are refused without taking a slot. Both tests set
 * up the program folder and the script state before they write or load anything.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fs/archive.h"
#include "script/cobj.h"
#include "script/interp.h"
#include "script/slot.h"
#include "script/vm.h"
#include "script_helpers.h"
#include "support/fs_fixtures.h"

namespace {
// Built from the iterator range, so zero bytes inside the script are kept.
std::string asText(const std::vector<uint8_t>& b) { return std::string(b.begin(), b.end()); }
}  // namespace

TEST(ScrLoad, RunsCompiledScriptsFromLooseFilesAndArchives) {
  FsProgramFolder dir;
  ScriptTestInit();
  TrxBuilder sys;
  sys.Label("Main").Int(100).Int(-1).Cmd("CChk").Int(1).Str("task").Str("Run").Cmd("CExtAnime");
  sys.Label("Idle").Int(1).Cmd("Wait").Str("Idle").Cmd("Jump");
  dir.Write("ScrBin/system.trx", asText(sys.Bytes()));
  TrxBuilder task;
  task.Int(0).Cmd("Wait");
  // Run lies behind another command, so starting the task at offset 0 would be noticed.
  task.Label("Run").Int(1).Cmd("Wait").Int(200).Int(-1).Cmd("CChk").Str("Run").Cmd("Jump");
  dir.Write("VLMR_AD1.fpk", FpkImage("ScrBin\\", {{"task.TRX", task.Bytes()}}));
  ASSERT_EQ(FPKopenGameArchives(), 1);

  ASSERT_EQ(VMloadSystemTask("system.trs"), 1);
  CObjAlloc(1);
  GlobalVars[200] = -5;
  EXPECT_EQ(VMrunTasks(), 0);
  EXPECT_EQ(GlobalVars[100], 1500);
  EXPECT_STREQ(CObjGet(1)->taskName, "task.trs");
  EXPECT_EQ(ObjTaskList.count, 1);
  EXPECT_EQ(GlobalVars[200], -5);  // the object task waits out its first step
  EXPECT_EQ(VMrunTasks(), 0);
  EXPECT_EQ(GlobalVars[200], 1);
  EXPECT_NE(ScrSlotFind(-1, "TASK"), 0);
}

TEST(ScrLoad, MissingOrDamagedFilesFail) {
  FsProgramFolder dir;
  ScriptTestInit();
  TrxBuilder b;
  b.Label("Go").Int(0).Cmd("Wait");
  // The low half, 0x0198, is the correct row count of 408. The high half, 0x1234 = 4660, can't
  // match, since the hash stays below 4014.
  std::vector<uint8_t> stale = b.Bytes(0x12340198);
  dir.Write("ScrBin/stale.trx", asText(stale));
  std::vector<uint8_t> cut = b.Bytes();
  cut.resize(cut.size() - 3);
  dir.Write("ScrBin/cut.trx", asText(cut));
  const char* names[] = {"absent.trs", "stale.trs", "cut"};
  for (const char* n : names) {
    SCOPED_TRACE(n);
    EXPECT_EQ(ScrLoad(-1, n), 0);
    EXPECT_EQ(ScrSlotFind(-1, n), 0);
    // A failed load must not enter the usage list either.
    EXPECT_EQ(ScrSlotLRU[0], 0);
  }
  EXPECT_EQ(VMloadSystemTask("stale.trs"), 0);
  dir.Write("ScrBin/good.trx", asText(b.Bytes()));
  EXPECT_EQ(ScrLoad(-1, "good.trs"), -1);
}
