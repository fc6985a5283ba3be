// The map screen: the build table, the phase table with the map's fade,
// pin frames, the balloons under the pointer and the decision.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "adv/gblsave.h"
#include "adv/stateblock.h"
#include "input/input.h"
#include "script/cobj.h"
#include "script/vm.h"
#include "sim/events.h"
#include "sim_helpers.h"

namespace {

class Map : public testing::Test {
 protected:
  void SetUp() override {
    ResetEvents();
    GblValSet(25, 1);  // timed phases run their time
    ActionState = ActionStateRec{};
    // Places 0..2, items 0..2 at x = 100 (k + 1), y = 300; events 0..3 on the items.
    for (int k = 0; k < 3; ++k) {
      EvtPlaces[k].id = 10 + k;
      EvtItems[k].id = 20 + k;
      EvtItems[k].values[0] = 100 * (k + 1);
      EvtItems[k].values[1] = 300;
      EvtItems[k].values[3] = 400;
      EvtItems[k].values[4] = 100;
      EvtItems[k].values[7] = EvtItems[k].values[9] = EvtItems[k].values[11] = -1;
    }
    EvtPlaceCount = EvtItemCount = 3;
  }
  void AddEvent(int32_t place, int32_t item, int32_t pinLimit = 10) {
    EvtEvent& e = EvtEvents[EvtEventCount];
    e = EvtEvent{};
    e.id = 100 + EvtEventCount;
    e.category = place;
    e.itemId = item;
    e.pinLimit = pinLimit;
    EVTslotAdd(2, 16, EvtEventCount++);
  }
  static std::vector<uint32_t> Types() {
    std::vector<uint32_t> t;
    for (int i = 0; i < EvtMapCount; ++i) t.push_back(EvtMapObjects[i].type);
    return t;
  }
};

}  // namespace

TEST_F(Map, BuildMakesOnePinPerItemWithinTheLimits) {
  EVTmapBuild();
  EXPECT_EQ(Types(), (std::vector<uint32_t>{0x1100, 0x1200, 0x1300, 0x1400}));
  ASSERT_NE(CObjGet(502), nullptr);
  EXPECT_EQ(CObjGet(502)->srcW, 800);
  EXPECT_EQ(CObjGet(515)->z, 951);
  AddEvent(11, 21);
  AddEvent(12, 21);  // the same item: no second pin
  AddEvent(10, 22);  // the first place: a record without an object
  AddEvent(12, 99);  // no such item: the item count
  EVTmapBuild();
  EXPECT_EQ(Types(), (std::vector<uint32_t>{0x1100, 0x1200, 0x1300, 0x1400, 0x2100, 0x2101, 0x2102}));
  EXPECT_EQ(EvtMapObjects[4].place, 1);
  EXPECT_EQ(EvtMapObjects[4].item, 1);
  ASSERT_NE(CObjGet(520), nullptr);
  EXPECT_EQ(CObjGet(520)->x, 200);
  EXPECT_EQ(CObjGet(520)->effectKind, 3);
  EXPECT_EQ(EvtMapObjects[5].place, 0);
  EXPECT_EQ(CObjGet(521), nullptr);
  EXPECT_EQ(EvtMapObjects[6].item, 3);
  // A pin limit of 1 ends the list after its own pin; 0 as well.
  for (int32_t limit : {1, 0}) {
    SetUp();
    AddEvent(11, 20, limit);
    AddEvent(12, 21);
    EVTmapBuild();
    EXPECT_EQ(EvtMapCount, 5) << limit;
  }
}

TEST_F(Map, PhasesAndTheFade) {
  EVTmapBuild();
  CObj* map = CObjGet(502);
  ASSERT_NE(map, nullptr);
  GlobalVars[600] = 0x100 << 16;
  std::vector<int32_t> alpha;
  int calls = 0;
  while ((GlobalVars[600] >> 16) == 0x100 && calls < 200) {
    EVTmapStep(600, -1);
    alpha.push_back(map->alpha);
    ++calls;
  }
  EXPECT_EQ(calls, 90);
  EXPECT_EQ(GlobalVars[600], 0x101 << 16);
  EXPECT_EQ(alpha[29], 0);
  EXPECT_EQ(alpha[30 + 2], 0);
  EXPECT_EQ(alpha[30 + 3], 1);
  EXPECT_EQ(alpha[30 + 22], 60);
  EXPECT_EQ(alpha[30 + 44], 243);
  EXPECT_EQ(alpha[30 + 45], 255);
  EXPECT_EQ(map->shown, 1);
  // Global value 25 at 0 ends a timed phase at once.
  GblValSet(25, 0);
  GlobalVars[600] = 0x100 << 16;
  EVTmapStep(600, -1);
  EXPECT_EQ(GlobalVars[600], 0x101 << 16);
  // 0x102 is a request: 0x103 next, which hides the map.
  GlobalVars[600] = 0x102 << 16;
  EVTmapStep(600, -1);
  EXPECT_EQ(GlobalVars[600], 0x103 << 16);
  EXPECT_EQ(map->shown, 1);
  EVTmapStep(600, -1);
  EXPECT_EQ(map->shown, 0);
  EXPECT_EQ(GlobalVars[600], 0x103 << 16);
  // Unknown phases stay as they are with their counter.
  GlobalVars[600] = (0x777 << 16) | 5;
  EVTmapStep(600, -1);
  EXPECT_EQ(GlobalVars[600], (0x777 << 16) | 5);
}

TEST_F(Map, PinFramesFollowTheirRows) {
  EvtPlaces[1].frames[0][0] = {10, 4};
  EvtPlaces[1].frames[0][1] = {11, 4};
  EvtPlaces[1].frames[0][2] = {-2, 0};
  AddEvent(11, 20);
  EVTmapBuild();
  GlobalVars[600] = 0x301 << 16;
  std::vector<int32_t> cells;
  for (int step = 1; step <= 9; ++step) {
    EVTmapStep(600, -1);
    cells.push_back(EvtPlaces[1].frames[0][EvtMapObjects[4].frame].cell);
  }
  EXPECT_EQ(cells, (std::vector<int32_t>{10, 10, 10, 11, 11, 11, 11, 10, 10}));
  EXPECT_EQ(CObjGet(520)->shown, 1);  // pins stand with the map in 0x2xx to 0x4xx
  // A row of duration 0 holds; one without a jump wraps from frame 15.
  EvtPlaces[1].frames[1][0] = {5, 0};
  EvtMapObjects[4].row = 1;
  for (int k = 0; k < 20; ++k) EVTmapStep(600, -1);
  EXPECT_EQ(EvtMapObjects[4].frame, 0);
  for (EvtFrame& f : EvtPlaces[1].frames[0]) f = {3, 1};
  EvtMapObjects[4].row = 0;  // a new row starts at its first frame
  for (int k = 0; k < 17; ++k) EVTmapStep(600, -1);
  EXPECT_EQ(EvtMapObjects[4].frame, 1);
}

TEST_F(Map, BalloonsFollowThePointerAndAReleaseDecides) {
  AddEvent(11, 20);
  AddEvent(12, 21);
  EVTmapBuild();
  for (int j = 0; j < 2; ++j) {
    CObj* o = CObjGet(520 + j);
    ASSERT_NE(o, nullptr);
    o->srcW = o->srcH = 40;
    o->anchorX = 20;
    o->anchorY = 40;
  }
  auto point = [](int x, int y) {
    ActionState.mouseX = x;
    ActionState.mouseY = y;
    EVTmapPointer(700, 701, 702, 703, 704, 705);
  };
  const EvtMapObject& balloon = EvtMapObjects[2];
  const EvtMapObject& prev = EvtMapObjects[3];
  GlobalVars[700] = 0;
  point(100, 280);  // over pin A (item 0 at 100, 300)
  EXPECT_EQ(balloon.state, 0x100);
  EXPECT_EQ(balloon.item, 0);
  EXPECT_EQ(EvtMapObjects[4].row, 1);
  GlobalVars[600] = 0x201 << 16;
  for (int k = 0; k < 3; ++k) EVTmapStep(600, -1);
  EXPECT_EQ(balloon.step, 3);
  point(200, 280);  // over pin B
  EXPECT_EQ(prev.state, 0x300);
  EXPECT_EQ(prev.item, 0);
  EXPECT_EQ(prev.step, 3);
  EXPECT_EQ(balloon.item, 1);
  EXPECT_EQ(balloon.step, 0);
  EXPECT_EQ(EvtMapObjects[4].row, 0);
  EXPECT_EQ(EvtMapObjects[5].row, 1);
  EXPECT_EQ(GlobalVars[701], -1);  // mode 0: no decision
  point(600, 500);  // off every pin
  EXPECT_EQ(balloon.item, -1);
  EXPECT_EQ(balloon.state, 0);
  EXPECT_EQ(prev.item, 1);
  // In mode 0x100 a release of decide over pin B decides it.
  GlobalVars[700] = 0x100;
  ActionState.released = 0x10;
  point(200, 280);
  EXPECT_EQ(GlobalVars[701], 0x2101);
  EXPECT_EQ(GlobalVars[702], 1);
  EXPECT_EQ(GlobalVars[703], 5);
  EXPECT_EQ(GlobalVars[704], 200);
  // A mode with a top byte points at nothing.
  GlobalVars[700] = 0x01000000;
  point(100, 280);
  EXPECT_EQ(EvtMapObjects[4].row, 0);
  EXPECT_EQ(EvtMapObjects[5].row, 0);
}

TEST_F(Map, RestoredRecordsAreClampedAndChecked) {
  AddEvent(11, 20);
  EVTmapBuild();
  auto block = std::make_unique<StateBlock>();
  std::memset(block.get(), 0, sizeof(StateBlock));
  EVTmapCapture(block.get());
  EXPECT_EQ(block->mapObjectCount, 5u);
  block->mapObjectCount = 200;
  block->mapObjects[4][2] = 5000;   // place
  block->mapObjects[4][3] = -7;     // item
  block->mapObjects[4][4] = 99999;  // cell object
  block->mapObjects[7][0] = 0x2103;
  block->mapObjects[7][4] = 1500;
  EVTmapRestore(block.get());
  EXPECT_EQ(EvtMapCount, 64);
  GlobalVars[600] = 0x203 << 16;
  EVTmapStep(600, 4);
  EVTmapPointer(700, 701, 702, 703, 704, 705);
  EVTmapBuild();
  EXPECT_EQ(EvtMapCount, 5);
}
