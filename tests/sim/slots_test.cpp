// The five schedule slots: removing and adding, the schedule step with its
// chances, categories and durations, finding, sorting.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "adv/stateblock.h"
#include "script/random.h"
#include "script/vm.h"
#include "sim/events.h"
#include "sim_helpers.h"

namespace {

constexpr int32_t kOn = 900;  // the condition variable of the enabled events

// Appends an event record directly: the slot, category, limit, duration,
// chance and priority given, enabled through kOn.
int32_t Event(int32_t id, int32_t slot, int32_t chance = 100, int32_t duration = 0, int32_t category = -1,
              int32_t limit = -1, int32_t priority = 0) {
  EvtEvent& e = EvtEvents[EvtEventCount];
  e = EvtEvent{};
  e.id = id;
  e.condVar = kOn;
  e.slot = slot;
  e.chance = chance;
  e.duration = duration;
  e.category = category;
  e.categoryLimit = limit;
  e.priority = priority;
  return EvtEventCount++;
}

std::vector<int32_t> Entries(int slot) {
  return std::vector<int32_t>(EvtSlots[slot].entries, EvtSlots[slot].entries + EvtSlots[slot].count);
}

class Slots : public testing::Test {
 protected:
  void SetUp() override {
    ResetEvents();
    GlobalVars[kOn] = 1;
  }
};

}  // namespace

TEST_F(Slots, DurationsRunOutAndReEnterInTheSameStep) {
  Event(1, 2, 100, 3);
  Event(2, 2, 100, 0);
  Event(3, 2, 0);
  Evt({0x30, -1, 1});
  EXPECT_EQ(Entries(2), (std::vector<int32_t>{0, 1}));
  EXPECT_EQ(EvtSlots[2].remaining[0], 3);
  Evt({0x30, -1, 1});
  Evt({0x30, -1, 1});
  EXPECT_EQ(EvtSlots[2].remaining[0], 1);
  Evt({0x30, -1, 1});  // runs out, then enters again behind event 1
  EXPECT_EQ(Entries(2), (std::vector<int32_t>{1, 0}));
  EXPECT_EQ(EvtSlots[2].remaining[1], 3);
  EXPECT_EQ(EvtSlots[2].entries[2], 0);
  Evt({0x30, -1, 0});  // no decay
  EXPECT_EQ(EvtSlots[2].remaining[1], 3);
  // Disabled events, and slots outside 0..4 (only the low byte counts), take no part.
  GlobalVars[kOn] = 0x100;
  Evt({0x10, 2});
  Evt({0x30, -1, 1});
  EXPECT_EQ(EvtSlots[2].count, 0);
  GlobalVars[kOn] = 1;
  EvtEvents[1].slot = 0x105;
  Evt({0x30, -1, 1});
  EXPECT_EQ(Entries(2), (std::vector<int32_t>{0}));
}

TEST_F(Slots, CategoryLimitsAreFreedByEveryRemovalButTheFirstEntrysDrop) {
  struct Case {
    const char* what;
    std::vector<int32_t> removal;  // EvtCtrl operands
    bool freed;
  } cases[] = {
      {"0x11", {0x11, 1, 0}, true},  {"0x12", {0x12, 1}, true},   {"0x13", {0x13, 11}, true},
      {"0x10", {0x10, 1}, true},     {"0x10 all", {0x10, -1}, true}, {"0x33", {0x33, 1}, false},
  };
  for (const Case& c : cases) {
    SetUp();
    Event(10, 1);                // keeps index 0 out of the way of the by-index sub-codes
    EvtEvents[0].condVar = -1;
    Event(11, 1, 100, 0, 5, 1);  // index 1
    Event(12, 1, 100, 0, 5, 1);  // index 2, same category
    Evt({0x30, -1, 0});
    ASSERT_EQ(Entries(1), (std::vector<int32_t>{1})) << c.what;
    EXPECT_EQ(EvtSlots[1].categoryCount[5], 1);
    EvtEvents[1].condVar = -1;  // the first does not come back
    VM.opTop = 0;
    for (int32_t v : c.removal) VM.opStack[VM.opTop++] = ScrCode{0, 0, OP_INT, static_cast<uint32_t>(v)};
    VMargs a = VMtakeArgs(static_cast<int>(c.removal.size()), 0, 0);
    cmdEvtCtrl(&a);
    EXPECT_EQ(EvtSlots[1].count, 0) << c.what;
    Evt({0x30, -1, 0});
    EXPECT_EQ(Entries(1), c.freed ? std::vector<int32_t>{2} : std::vector<int32_t>{}) << c.what;
  }
}

TEST_F(Slots, AFullSlotRefusesEveryAdder) {
  for (int i = 0; i < 16; ++i) Event(i, 0, 100);
  EvtEvents[15].slot = 0;
  for (int i = 1; i <= 15; ++i) Evt({0x18, 0, i});
  EXPECT_EQ(EvtSlots[0].count, 15);
  Evt({0x18, 0, 3});
  Evt({0x19, 0, 3});
  Evt({0x1c, 0, 0, 3});
  Evt({0x1d, 0, 0, 3});
  Evt({0x30, -1, 0});  // event 0 would enter by chance
  EXPECT_EQ(EvtSlots[0].count, 15);
  EXPECT_EQ(EvtSlots[0].entries[15], 0);
}

TEST_F(Slots, AddingRulesAndFinding) {
  for (int i = 0; i < 6; ++i) Event(100 + i, 3, 100, i);
  Evt({0x18, 3, 1});
  Evt({0x18, 3, 2});
  Evt({0x18, 3, 3});
  Evt({0x18, 3, 0});  // index 0 is refused by index
  Evt({0x1c, 3, 9, 4});  // past the end: appended
  Evt({0x1c, 3, 1, 5});
  Evt({0x19, 3, 100});  // by id, event 0 may come in
  Evt({0x1d, 3, 0, 102});
  Evt({0x19, 3, 999});  // no such id
  Evt({0x18, 5, 1});    // no such slot
  EXPECT_EQ(Entries(3), (std::vector<int32_t>{2, 1, 5, 2, 3, 4, 0}));
  EXPECT_EQ(EvtSlots[3].remaining[2], 5);
  EVTslotAdd(1, 16, 2);
  // 0x16 from the start, then passing back what it gave.
  SetVars(700, {0, -1});
  std::vector<std::pair<int32_t, int32_t>> found;
  for (int k = 0; k < 5; ++k) {
    Evt({0x16, 700, 701, 2});
    found.emplace_back(GlobalVars[700], GlobalVars[701]);
  }
  EXPECT_EQ(found, (std::vector<std::pair<int32_t, int32_t>>{{1, 0}, {3, 0}, {3, 3}, {-1, -1}, {1, 0}}));
  SetVars(700, {3, 1});
  Evt({0x17, 700, 701, 104});
  EXPECT_EQ(Vars(700, 2), (std::vector<int32_t>{3, 5}));
  Evt({0x15, 710, 3, 6});
  Evt({0x15, 711, 3, 12});
  EXPECT_EQ(Vars(710, 2), (std::vector<int32_t>{0, 0}));
  Evt({0x32, 712, 3});
  Evt({0x32, 713, 4});
  EXPECT_EQ(Vars(712, 2), (std::vector<int32_t>{2, -1}));
  Evt({0x33, 4});  // empty: nothing
  Evt({0x33, 3});
  EXPECT_EQ(Entries(3), (std::vector<int32_t>{1, 5, 2, 3, 4, 0}));
  Evt({0x12, 2});
  EXPECT_EQ(Entries(3), (std::vector<int32_t>{1, 5, 3, 4, 0}));
  EXPECT_EQ(Entries(1), (std::vector<int32_t>{}));
}

TEST_F(Slots, SortByPriorityThenIndex) {
  for (int i = 0; i < 8; ++i) Event(i, 0);
  EvtEvents[7].priority = 5;
  EvtEvents[2].priority = 9;
  EvtEvents[3].priority = 5;
  EVTslotAdd(0, 16, 7);
  EVTslotAdd(0, 16, 2);
  EVTslotAdd(0, 16, 3);
  EvtSlots[0].remaining[0] = 70;
  Evt({0x31});
  EXPECT_EQ(Entries(0), (std::vector<int32_t>{2, 3, 7}));
  EXPECT_EQ(EvtSlots[0].remaining[2], 70);
}

TEST_F(Slots, DrawsWithAndWithoutASeedVariable) {
  RndState = 4242;
  uint32_t probe = RndState;
  const uint32_t r = [&] {
    const uint32_t saved = RndState;
    const uint32_t v = RndNext(100);
    RndState = saved;
    return v;
  }();
  // Without a seed variable every draw of the step is the same r.
  Event(1, 0, static_cast<int32_t>(r));
  Event(2, 0, static_cast<int32_t>(r) + 1);
  Event(3, 0, static_cast<int32_t>(r) + 1);
  Evt({0x30, -1, 0});
  EXPECT_EQ(Entries(0), (std::vector<int32_t>{1, 2}));
  EXPECT_EQ(RndState, probe);
  // With one, the variable advances a draw per drawing event.
  SetUp();
  for (int i = 0; i < 3; ++i) Event(i, 1, 50);
  GlobalVars[800] = 77;
  uint32_t s = 77;
  std::vector<int32_t> expect;
  for (int i = 0; i < 3; ++i) {
    RndState = s;
    if (static_cast<int32_t>(RndNext(100)) < 50) expect.push_back(i);
    s = RndState;
  }
  RndState = probe;
  Evt({0x30, 800, 0});
  EXPECT_EQ(Entries(1), expect);
  EXPECT_EQ(static_cast<uint32_t>(GlobalVars[800]), s);
  EXPECT_EQ(RndState, probe);
}

TEST_F(Slots, StateBlockRegionsKeepTheSlotsAndTamperingIsClamped) {
  for (int i = 0; i < 4; ++i) Event(i, 2, 100, 5, 3);
  Evt({0x30, -1, 0});
  auto block = std::make_unique<StateBlock>();
  std::memset(block.get(), 0, sizeof(StateBlock));
  EVTslotsCapture(block.get());
  const uint8_t* raw = reinterpret_cast<const uint8_t*>(block.get());
  int32_t word;
  std::memcpy(&word, raw + 0x26638 + 2 * 64 + 4, 4);
  EXPECT_EQ(word, 1);  // slot 2, entry 1
  std::memcpy(&word, raw + 0x26778 + 2 * 4, 4);
  EXPECT_EQ(word, 4);
  std::memcpy(&word, raw + 0x2678C + 2 * 256 + 3 * 4, 4);
  EXPECT_EQ(word, 4);
  std::memcpy(&word, raw + 0x26C8C + 2 * 64 + 3 * 4, 4);
  EXPECT_EQ(word, 5);
  Evt({0x10, -1});
  EVTslotsRestore(block.get());
  EXPECT_EQ(Entries(2), (std::vector<int32_t>{0, 1, 2, 3}));
  EXPECT_EQ(EvtSlots[2].categoryCount[3], 4);
  // A count of 200 and an event index of 5000.
  block->evtCount[1] = 200;
  block->evtEntries[1][0] = 5000;
  block->evtCount[0] = 0xFFFFFFFFu;
  EVTslotsRestore(block.get());
  EXPECT_EQ(EvtSlots[1].count, 15);
  EXPECT_EQ(EvtSlots[0].count, 0);
  Evt({0x31});
  Evt({0x13, 2});
  Evt({0x30, -1, 1});
  SetVars(700, {0, -1});
  Evt({0x17, 700, 701, 2});
  EXPECT_EQ(Vars(700, 2), (std::vector<int32_t>{2, 3}));  // taken out by id, back in by chance
  Evt({0x11, 1, 0});
  EXPECT_EQ(EvtSlots[1].count, 14);
}
