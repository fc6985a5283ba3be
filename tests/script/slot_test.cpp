#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "script/cobj.h"
#include "script/interp.h"
#include "script/slot.h"
#include "script/srcread.h"
#include "script/vm.h"
#include "script_helpers.h"

namespace {
TrxBuilder tiny() {
  TrxBuilder b;
  b.Label("Go").Int(0).Cmd("Wait");
  return b;
}

int32_t load(int32_t selector, const char* name) { return LoadBuilt(name, tiny(), selector); }
}  // namespace

TEST(ScrSlot, NamesAndFindsScriptsWithoutCaseOrExtension) {
  const int32_t s = load(-1, "scr\\Opening.trs");
  ASSERT_LT(s, 0);
  EXPECT_STREQ(ScrSlotGet(s)->baseName, "Opening");
  EXPECT_STREQ(ScrSlotGet(s)->givenName, "scr\\Opening.trs");
  const char* same[] = {"Opening", "OPENING.TRX", "opening.trs", "scr\\opening", "SCR\\OPENING.trs"};
  for (const char* n : same) EXPECT_EQ(ScrSlotFind(-1, n), s) << n;
  EXPECT_EQ(ScrSlotFind(-1, "Openin"), 0);
  EXPECT_EQ(ScrSlotFind(-1, "Opening2"), 0);

  // Loading it again reuses the slot without reading anything (the bytes
  // given here would be refused).
  const uint8_t junk[4] = {1, 2, 3, 4};
  const int32_t other = load(-1, "Other");
  EXPECT_EQ(ScrSlotLRU[0], -other);
  EXPECT_EQ(ScrLoadImage(-1, "OPENING", junk, sizeof junk), s);
  EXPECT_EQ(ScrSlotLRU[0], -s);
  EXPECT_EQ(ScrSlotLRU[1], -other);
  // Selector 0 does not look for it.
  const int32_t copy = ScrLoadImage(0, "Opening", tiny().Bytes().data(), tiny().Bytes().size());
  EXPECT_NE(copy, 0);
  EXPECT_NE(copy, s);
}

TEST(ScrSlot, MainSlotsAndSelectorRange) {
  EXPECT_EQ(load(3, "a"), 3);
  EXPECT_EQ(load(3, "A.trs"), 3);
  EXPECT_EQ(load(3, "b"), 3);  // another script replaces it
  EXPECT_STREQ(ScrSlotGet(3)->baseName, "b");
  EXPECT_EQ(ScrSlotFind(3, "b"), 3);
  EXPECT_EQ(ScrSlotFind(4, "b"), 0);
  EXPECT_EQ(load(32, "c"), 0);
  EXPECT_EQ(load(-64, "c"), 0);
  EXPECT_EQ(ScrSlotFree(0), 0);
  EXPECT_EQ(ScrSlotFree(32), 0);
  EXPECT_EQ(ScrSlotFree(-64), 0);
  EXPECT_EQ(ScrSlotFree(3), 3);
  EXPECT_EQ(ScrSlotFind(3, "b"), 0);
}

TEST(ScrSlot, FullExternalSlotsReuseTheLeastRecentOneNoTaskRuns) {
  ScriptTestInit();
  std::vector<int32_t> slots;
  for (int i = 0; i < 63; i++) {
    char name[8];
    std::snprintf(name, sizeof name, "s%d", i);
    slots.push_back(load(-1, name));
  }
  for (int32_t s : slots) ASSERT_NE(s, 0);
  // The oldest is run by the system task, the second by an object task.
  CObjGet(COBJ_SYSTEM)->taskSlot = slots[0];
  CObjAlloc(5);
  VM.curSlot = slots[1];
  ASSERT_EQ(CTaskStart(5, "s1", nullptr), 1);
  EXPECT_EQ(ScrSlotFree(slots[0]), 0);
  EXPECT_EQ(ScrSlotFree(slots[1]), 0);

  const int32_t fresh = load(-1, "fresh");
  EXPECT_EQ(fresh, slots[2]);
  EXPECT_EQ(ScrSlotFind(-1, "s2"), 0);
  EXPECT_EQ(ScrSlotFind(-1, "s0"), slots[0]);
  EXPECT_EQ(ScrSlotLRU[0], -fresh);

  // Later loads go on past the slots that tasks run.
  EXPECT_EQ(load(-1, "fresh2"), slots[3]);
  // Nor is the slot of the script being run given away, even when its task
  // has just stopped itself.
  VM.curSlot = slots[4];
  EXPECT_EQ(ScrSlotFree(slots[4]), 0);
  EXPECT_EQ(load(-1, "fresh3"), slots[5]);
}

TEST(ScrSlot, FreeingRemovesTheSlotFromTheRecencyList) {
  const int32_t a = load(-1, "a");
  const int32_t b = load(-1, "b");
  const int32_t c = load(-1, "c");
  ASSERT_EQ(ScrSlotLRU[0], -c);
  EXPECT_EQ(ScrSlotFree(b), b);
  EXPECT_EQ(ScrSlotLRU[0], -c);
  EXPECT_EQ(ScrSlotLRU[1], -a);
  EXPECT_EQ(ScrSlotLRU[2], 0);
  EXPECT_STREQ(ScrSlotGet(b)->baseName, "");
  EXPECT_EQ(load(-1, "d"), b);  // the lowest free slot is taken
}

TEST(ScrSlot, LabelHash) {
  TrxBuilder b;
  b.Int(0).Cmd("Wait");                    // 0
  b.Label("Start").Int(0).Cmd("Wait");     // 16
  b.Label("Twice").Int(0).Cmd("Wait");     // 32
  b.Label("Twice").Int(0).Cmd("Wait");     // 48, defined later: found first
  b.LabelRec(SCR_NONE, 0);
  b.Label("\x83\x65\x83\x58\x83\x67_1").Int(0).Cmd("Wait");  // 64, a double-byte name
  const int32_t s = LoadBuilt("labels", b);
  ASSERT_NE(s, 0);
  auto at = [&](const char* l) { return ScrSlotCodeOffset(s, ScrSlotLabel(s, l)); };
  EXPECT_EQ(at("Start"), 16u);
  EXPECT_EQ(at("Start rest of line"), 16u);  // only the identifier counts
  EXPECT_EQ(at("Twice"), 48u);
  EXPECT_EQ(at("\x83\x65\x83\x58\x83\x67_1"), 64u);
  EXPECT_EQ(ScrSlotLabel(s, "Star"), nullptr);
  EXPECT_EQ(ScrSlotLabel(s, ""), nullptr);
  // The bucket comes from the exact bytes: another case is another label.
  ASSERT_NE(ScrHash("START", 5), ScrHash("Start", 5));
  EXPECT_EQ(ScrSlotLabel(s, "START"), nullptr);
  EXPECT_EQ(ScrHash("A", 1), 65u);
  EXPECT_EQ(ScrHash("", 0), 0u);
  // The first label is the default entry; without labels, the code start.
  EXPECT_EQ(ScrSlotCodeOffset(s, ScrSlotEntry(s)), 16u);
  TrxBuilder bare;
  bare.Int(0).Cmd("Wait");
  const int32_t t = LoadBuilt("bare", bare);
  EXPECT_EQ(ScrSlotCodeOffset(t, VMfindLabel(t, nullptr, 1)), 0u);
}
