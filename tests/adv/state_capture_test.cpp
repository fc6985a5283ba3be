// The capture at a page start: which regions each kind of page takes, the
// saved objects, the system frame, the chip leader and the key fix-up.
#include <cstddef>

#include "gfx/chips.h"
#include "gfx/cmd_surf.h"
#include "gfx/regsurf.h"
#include "state_fixture.h"

namespace {

// Checks what StateCapture writes into GameState for a given page and game. The block is cut at
// two field offsets into scene, history and the rest; filling it with 0xAB before a capture shows
// which parts were written. The other tests set up live objects, call frames, chips or surface
// layers, capture with flags 0 and compare the block with them, and where it matters also check
// the live tables.
constexpr size_t kHistBegin = offsetof(StateBlock, histKey), kHistEnd = offsetof(StateBlock, pageOffset);

// Byte ranges of the block that differ from a fill byte.
bool Changed(size_t begin, size_t end) {
  const uint8_t* p = reinterpret_cast<const uint8_t*>(&GameState);
  // The range is half-open, and one byte other than 0xAB is enough to show a write.
  for (size_t i = begin; i < end; ++i)
    if (p[i] != 0xAB) return true;
  return false;
}

// Writes two history fields, so the history range stops matching the fill whenever the capture
// calls the hook.
void HistoryHook(StateBlock* b) {
  b->histCount = 3;
  b->histKey[0] = 77;
}

TEST_F(StateGame, PageFlagsChooseTheRegionsTaken) {
  StateHooks.historyCapture = HistoryHook;
  GlobalVars[5] = 123;
  struct Case {
    int32_t flags;
    bool scene, history, rest;
  } cases[] = {
      {0x10000, false, false, false},
      {0x10001, false, false, false},
      {1, false, true, false},
      {0, true, true, true},
  };
  // Bit 0x10000 takes nothing, with or without bit 1; 1 alone takes the history, and 0 takes the
  // whole block and sets StateCaptured.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flags);
    std::memset(&GameState, 0xAB, sizeof GameState);
    StateCaptured = 0;
    StateCapture(c.flags);
    EXPECT_EQ(Changed(0, kHistBegin), c.scene);
    EXPECT_EQ(Changed(kHistBegin, kHistEnd), c.history);
    // The range stops at thumb2, which the capture zeroes instead of filling; that is checked
    // after the loop.
    EXPECT_EQ(Changed(kHistEnd, offsetof(StateBlock, thumb2)), c.rest);
    EXPECT_EQ(StateCaptured, c.rest ? 1 : 0);
  }
  // This relies on the flags 0 case being last in the table, so that GameState still holds a full
  // capture.
  EXPECT_EQ(GameState.globals[5], 123);
  for (uint8_t byte : GameState.thumb2) ASSERT_EQ(byte, 0);
}

TEST_F(StateGame, AFullSystemStackTakesNothing) {
  // The capture adds a frame for the system task's position; with the stack full there is no room,
  // and it must give up before its first write.
  CallDepth[CALL_SYSTEM_STACK] = CALL_DEPTH;
  std::memset(&GameState, 0xAB, sizeof GameState);
  StateCapture(0);
  EXPECT_FALSE(Changed(0, sizeof GameState));
  EXPECT_EQ(StateCaptured, 0);
}

TEST_F(StateGame, SavedObjectsEmptyUnloadedAndLoaded) {
  StateListSet(&SavedObjList, 10);  // a loaded script, mid-way
  StateListSet(&SavedObjList, 11);  // a script no slot holds
  StateListSet(&SavedObjList, 12);  // listed, never made
  CObj* w = Walker(10, 8 * 7);
  w->msgText = 40;
  w->effectHandle = CExtFind(10);
  CExtGet(w->effectHandle)->values[3] = 55;
  CObj* lost = Walker(11, 8 * 3);
  CObjSetTaskName(lost, "gone");
  lost->msgText = 16;
  StateCapture(0);
  const StateObject* o = GameState.objects;
  EXPECT_EQ(o[0].obj.taskPC, 8u * 7);
  EXPECT_EQ(o[0].obj.msgText, 40u);
  EXPECT_STREQ(o[0].obj.taskName, "walker");
  EXPECT_EQ(o[0].ext.values[3], 55);
  // No slot holds a script named gone, so the saved position and text offset would point into
  // nothing; both are dropped.
  EXPECT_EQ(o[1].obj.taskPC, COBJ_NOPOS);
  EXPECT_EQ(o[1].obj.msgText, 0u);
  // An object listed but never made (2) and unused entries (3, 79) share one empty form: source -1
  // and zeros elsewhere.
  for (int i : {2, 3, 79}) {
    SCOPED_TRACE(i);
    EXPECT_EQ(o[i].obj.source, -1);
    StateObject expect{};
    expect.obj.source = -1;
    EXPECT_EQ(std::memcmp(&o[i], &expect, sizeof expect), 0);
  }
}

TEST_F(StateGame, TheSystemFrameIsInTheBlockOnly) {
  // Frames 0 and 1 are in use, so the added system frame is number 2, at offset 8 * 12 = 96, where
  // the fixture's task stands.
  CallDepth[CALL_SYSTEM_STACK] = 2;
  std::strcpy(CallStacks[CALL_SYSTEM_STACK][1].file, "menu.trs");
  StateCapture(0);
  EXPECT_EQ(GameState.depths[CALL_SYSTEM_STACK], 3u);
  EXPECT_STREQ(GameState.stacks[CALL_SYSTEM_STACK][1].file, "menu.trs");
  EXPECT_STREQ(GameState.stacks[CALL_SYSTEM_STACK][2].file, "sys.trs");
  EXPECT_EQ(GameState.stacks[CALL_SYSTEM_STACK][2].offset, 8 * 12);
  EXPECT_EQ(GameState.pageOffset, 8u * 12);
  // The live stack keeps its depth of 2; a frame left there would pile up with each page.
  EXPECT_EQ(CallDepth[CALL_SYSTEM_STACK], 2u);
  EXPECT_EQ(CallStacks[CALL_SYSTEM_STACK][2].file[0], 0);
}

TEST_F(StateGame, TheChipLeadingItsOwnGroup) {
  StateCapture(0);
  for (uint8_t byte : std::vector<uint8_t>(reinterpret_cast<uint8_t*>(&GameState.chip),
                                           reinterpret_cast<uint8_t*>(&GameState.chip) + sizeof(ChipRec)))
    ASSERT_EQ(byte, 0);
  // The member is made first, so a search stopping at the first chip of the group would find the
  // wrong one; the leader is the chip whose group is its own number.
  const int32_t member = CHIPalloc(0), leader = CHIPalloc(0);
  ASSERT_GT(member, 0);
  ASSERT_GT(leader, 0);
  CHIPget(member)->group = leader;  // a member first in number order
  CHIPget(leader)->group = leader;
  CHIPget(leader)->warmupSteps = 9;
  StateCapture(0);
  EXPECT_EQ(GameState.chip.number, leader);
  EXPECT_EQ(GameState.chip.warmupSteps, 9);
}

TEST_F(StateGame, LayersWithoutAKeyTakeItFromTheirPictureName) {
  const int idx = RegSurfSet(30);
  IFileAdd(40, "Graph\\other.png");  // not a BMP or FBX record
  // The match ignores folder and case, and number 41 is stored as key 42, since key 0 means none.
  IFileAdd(41, "Pics\\Shore.BMP");
  const uint32_t noKey[REGSURF_LAYER_WORDS] = {8, 6, 0, 0xFFFFFF, 0, 0};
  const uint32_t filter[REGSURF_LAYER_WORDS] = {0, 0, 0x0180, 0, 0, 0};
  RegSurfAddLayer(idx, 0, noKey);
  RegSurfAddLayer(idx, 0xFFFFFFFFu, filter);
  SurfNameSet(30, 0, "shore.bmp");
  SurfNameSet(30, 1, "shore.bmp");
  StateCapture(0);
  EXPECT_EQ(GameState.layerKey[idx][0], 42u);
  EXPECT_EQ(GameState.layerKey[idx][1], 0xFFFFFFFFu);  // a filter keeps its key
  // The key found is written to the live table as well as to the block.
  EXPECT_EQ(RegSurfLayerKey[idx][0], 42u);
  EXPECT_EQ(GameState.layerCount[idx], 2u);
}

}  // namespace
