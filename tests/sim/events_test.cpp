// Places, items and events through EvtCtrl: find-or-append, full tables,
// names, bytes of variables, ids and indices, ranking, seeded picks.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "script/random.h"
#include "script/vm.h"
#include "sim/events.h"
#include "sim_helpers.h"

namespace {

// EvtCtrl with operands that may be strings.
struct Op {
  bool isString;
  int32_t value;
  std::string text;
  Op(int32_t v) : isString(false), value(v) {}  // NOLINT: operands read like the script's
  Op(const char* t) : isString(true), value(0), text(t) {}
};

// A script image whose pool holds the strings; the operands point into it.
void EvtS(const std::vector<Op>& ops) {
  static std::vector<std::string> pool;
  VM.opTop = 0;
  for (const Op& o : ops) {
    if (o.isString) {
      // A string operand is the number of a variable holding its text.
      constexpr int32_t kScratch = 4900;
      EVTvarText(kScratch, 25, o.text.c_str());
      VM.opStack[VM.opTop++] = ScrCode{0, 0, OP_INT, static_cast<uint32_t>(kScratch)};
    } else {
      VM.opStack[VM.opTop++] = ScrCode{0, 0, OP_INT, static_cast<uint32_t>(o.value)};
    }
  }
  VMargs a = VMtakeArgs(static_cast<int>(ops.size()), 0, 0);
  cmdEvtCtrl(&a);
}

// Sub-code 4 with every field: name, id, condVar, slot, priority, itemId,
// category, categoryLimit, duration, extra, chance, pinLimit, weights.
void DefineEvent(const char* name, int32_t id, int32_t condVar, int32_t slot, int32_t priority = 0,
                 int32_t category = -1, int32_t limit = -1, int32_t duration = 0, int32_t chance = 100,
                 std::vector<int32_t> weights = {0, 0, 0}) {
  EvtS({4, name, id, condVar, slot, priority, 0, category, limit, duration, 0, chance, 0, weights[0], weights[1],
        weights[2]});
}

class Events : public testing::Test {
 protected:
  void SetUp() override {
    ResetEvents();
  }
};

}  // namespace

TEST_F(Events, PlacesFindOrAppendAndAFullTableIgnoresNewIds) {
  for (int i = 0; i < 16; ++i) EvtS({1, 100 + i, "p"});
  EXPECT_EQ(EvtPlaceCount, 16);
  EvtS({1, 105, "renamed"});
  EXPECT_STREQ(EvtPlaces[5].name, "renamed");
  EvtS({1, 999, "new"});
  EXPECT_EQ(EvtPlaceCount, 16);
  EXPECT_EQ(EVTfindPlace(999), -1);
  // Frames: a new id keeps an empty name; another row stores nothing.
  EVTclearTables();
  std::vector<Op> frames = {2, 7, 1};
  for (int k = 0; k < 16; ++k) {
    frames.push_back(k);
    frames.push_back(10 + k);
  }
  EvtS(frames);
  ASSERT_EQ(EvtPlaceCount, 1);
  EXPECT_STREQ(EvtPlaces[0].name, "");
  EXPECT_EQ(EvtPlaces[0].frames[1][3].cell, 3);
  EXPECT_EQ(EvtPlaces[0].frames[1][3].duration, 13);
  EXPECT_EQ(EvtPlaces[0].frames[0][3].duration, 0);
  frames[2] = 2;
  frames[3] = 77;
  EvtS(frames);
  EXPECT_EQ(EvtPlaces[0].frames[0][0].cell, 0);
  EXPECT_EQ(EvtPlaces[0].frames[1][0].cell, 0);
}

TEST_F(Events, NamesAreCutToWholeCharacters) {
  EvtS({3, 1, "0123456789012345678901234567890123456789", 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
  EXPECT_EQ(std::string(EvtItems[0].name), "0123456789012345678901234567890");
  EXPECT_EQ(EvtItems[0].values[11], 12);
  std::string dbcs;
  for (int i = 0; i < 16; ++i) dbcs += "\x93\xFA";
  EvtS({1, 1, dbcs.c_str()});
  EXPECT_EQ(std::string(EvtPlaces[0].name), dbcs.substr(0, 30));
  for (int i = 0; i < 128; ++i) EvtS({3, i + 10, "i"});
  EXPECT_EQ(EvtItemCount, 128);
}

TEST_F(Events, RedefiningAnEventKeepsItsIndex) {
  DefineEvent("a", 7, 10, 2);
  DefineEvent("b", 8, 10, 2);
  EVTslotAdd(2, 16, 0);
  DefineEvent("c", 7, 11, 3, 5);
  EXPECT_EQ(EvtEventCount, 2);
  EXPECT_STREQ(EvtEvents[0].name, "c");
  EXPECT_EQ(EvtEvents[0].slot, 3);
  EXPECT_EQ(EvtSlots[2].entries[0], 0);  // the slot now holds the new data's index
  for (int i = 0; i < 1030; ++i) DefineEvent("x", 100 + i, 10, 2);
  EXPECT_EQ(EvtEventCount, 1024);
}

TEST_F(Events, BytesOfVariables) {
  GlobalVars[600] = 0x11223344;
  GlobalVars[601] = 0x1AB;
  EvtS({0x23, 600, -1, 601, -1, -1});  // only byte 1
  EXPECT_EQ(static_cast<uint32_t>(GlobalVars[600]), 0x1122AB44u);
  GlobalVars[602] = static_cast<int32_t>(0x80FF0001u);
  EvtS({0x24, 602, 610, 611, 612, 613});
  EXPECT_EQ(Vars(610, 4), (std::vector<int32_t>{1, 0, -1, -128}));
  EvtS({0x24, -1, 610, 611, 612, 613});  // no variable: nothing
  EXPECT_EQ(GlobalVars[610], 1);
  // Into and out of the condition variables of every event with the id.
  DefineEvent("a", 5, 620, 0);
  DefineEvent("b", 6, 621, 0);
  EvtEvents[1].id = 5;  // two events with one id
  GlobalVars[630] = 9;
  EvtS({0x25, 5, 630, -1, -1, 630});
  EXPECT_EQ(GlobalVars[620], 0x09000009);
  EXPECT_EQ(GlobalVars[621], 0x09000009);
  GlobalVars[621] = 0x7F;
  EvtS({0x26, 5, 640, -1, -1, -1});
  EXPECT_EQ(GlobalVars[640], 0x7F);  // the last such event gives the values
}

TEST_F(Events, IdsAndIndices) {
  DefineEvent("a", 3, 10, 0);
  DefineEvent("b", 7, 10, 0);
  DefineEvent("c", 8, 10, 0);
  DefineEvent("d", 9, 10, 0);
  EvtEvents[2].id = 7;  // two events with one id: the first is found
  SetVars(600, {7, -1});
  EvtS({0x27, 600, 601});
  EXPECT_EQ(Vars(600, 2), (std::vector<int32_t>{7, 1}));
  SetVars(600, {-1, 3});
  EvtS({0x27, 600, 601});
  EXPECT_EQ(Vars(600, 2), (std::vector<int32_t>{9, 3}));
  SetVars(600, {42, -1});
  EvtS({0x27, 600, 601});
  EXPECT_EQ(Vars(600, 2), (std::vector<int32_t>{42, -1}));
}

TEST_F(Events, RankingWithMasks) {
  SetVars(600, {5, 9, 5});
  EvtS({0xf8, 610, 600, 3, 0});
  EXPECT_EQ(Vars(610, 3), (std::vector<int32_t>{1, 0, 2}));
  EvtS({0xf8, 620, 600, 3, 0x2});
  EXPECT_EQ(Vars(620, 3), (std::vector<int32_t>{1, 2, -1}));
  SetVars(600, {-999999, 4});
  EvtS({0xf8, 630, 600, 2, 0});
  EXPECT_EQ(Vars(630, 2), (std::vector<int32_t>{1, -1}));
  GlobalVars[640] = 77;
  EvtS({0xf8, 640, 600, 0, 0});
  EXPECT_EQ(GlobalVars[640], 77);
}

TEST_F(Events, ReadAndWriteAnEventWithSeededPicks) {
  DefineEvent("\x93\xFA\x96\x7B", 4, 10, 0x102, 6, 3, -1, 0, 50, {2, 0, 5});
  // Variables: name 700, id 702 .. weight 2 711, pick 712, index 713, seed 714.
  SetVars(713, {0});
  GlobalVars[714] = 12345;
  RndState = 999;
  std::vector<Op> read = {0x21};
  for (int k = 0; k < 14; ++k) read.push_back(k == 0 ? 700 : 701 + k);
  EvtS(read);
  EXPECT_EQ(GlobalVars[700], Text("\x93\xFA\x96\x7B"));
  EXPECT_EQ(GlobalVars[701], 0);
  EXPECT_EQ(Vars(702, 10), (std::vector<int32_t>{4, 10, 0x102, 6, 0, 3, 0, 2, 0, 5}));
  RndState = 12345;
  const uint32_t r = RndNext(7);
  const uint32_t seedAfter = RndState;
  EXPECT_EQ(GlobalVars[712], r < 2 ? 0 : 2);
  EXPECT_EQ(static_cast<uint32_t>(GlobalVars[714]), seedAfter);
  EXPECT_EQ(GlobalVars[713], 0);
  // The common generator did not move.
  RndState = 999;
  EvtS({0x20, 720, 0});
  EXPECT_EQ(GlobalVars[720], 999);
  // Weights 0, 0, 0 pick -1; an index past the table reads nothing and gives -1.
  DefineEvent("z", 5, 10, 0);
  SetVars(713, {1});
  EvtS(read);
  EXPECT_EQ(GlobalVars[712], -1);
  SetVars(713, {2});
  GlobalVars[702] = 55;
  EvtS(read);
  EXPECT_EQ(GlobalVars[713], -1);
  EXPECT_EQ(GlobalVars[702], 55);
  // Writing: every given field from its variable, the name cut to 31 bytes.
  EVTvarText(800, 10, "0123456789012345678901234567890123");
  SetVars(801 + 9, {8});
  SetVars(820, {11, 12});
  EvtS({0x22, 0, 800, 820, 821, -1, -1, -1, -1, -1, -1, -1, -1});
  EXPECT_EQ(std::string(EvtEvents[0].name), "0123456789012345678901234567890");
  EXPECT_EQ(EvtEvents[0].id, 11);
  EXPECT_EQ(EvtEvents[0].condVar, 12);
  EXPECT_EQ(EvtEvents[0].priority, 6);
  EvtS({0x22, 9, 800, 820});  // no such event
  EXPECT_EQ(EvtEvents[0].id, 11);
  // A name at the end of the bank is read no further than the bank.
  std::memset(&GlobalVars[4998], 'x', 8);
  EvtS({0x22, 1, 4998});
  EXPECT_EQ(std::string(EvtEvents[1].name), "xxxxxxxx");
}

TEST_F(Events, ResetClearsTheTablesNotTheSlots) {
  DefineEvent("a", 1, 10, 0);
  EVTslotAdd(0, 16, 0);
  Evt({0});
  EXPECT_EQ(EvtEventCount, 0);
  EXPECT_EQ(EvtSlots[0].count, 1);
  Evt({0x1f});
}
