// The history list (cuts back to a page's last visit, the drop of the
// oldest group when full), the history commands and the choices' colours
// and memory, on hand-made page tables.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "adv/gblsave.h"
#include "adv/history.h"
#include "adv/pageflow.h"
#include "adv/pageindex.h"
#include "adv/selmem.h"
#include "adv/statehooks.h"
#include "adv/stateblock.h"
#include "adv_helpers.h"
#include "input/modeword.h"
#include "platform/files.h"
#include "script/cobj.h"
#include "script/vm.h"
#include "support/fs_fixtures.h"
#include "text/msgwin.h"
#include "text/speaker.h"
#include "text/txtout.h"

namespace {

constexpr uint32_t kStory = 7;  // registry key of the script of pages 1-40

struct History : ::testing::Test {
  void SetUp() override {
    std::memset(&HistoryList, 0, sizeof HistoryList);
    std::memset(&PageIndex, 0, sizeof PageIndex);
    std::memset(PageFlagTable, 0, sizeof PageFlagTable);
    std::memset(SelectionMemory, 0, sizeof SelectionMemory);
    for (int p = 1; p <= 40; ++p) PageIndex.fileKey[p] = kStory;
    OpenPageKey = -1;
    EngineModeWord = ENGINE_MODE_INITIAL;
    ReplayTask = -1;
    ColourTableInUse = 0;
    GlobalSaveWriteEnabled = 0;
    if (!CObjGet(COBJ_SYSTEM)) CObjAlloc(COBJ_SYSTEM);
    VM.curTaskIndex = COBJ_SYSTEM;
    VM.curTask = CObjGet(COBJ_SYSTEM);
  }
  void TearDown() override { StateHooks = StateHooksRec{}; }

  static void Enter(const std::vector<int>& pages) {
    for (int p : pages) HistEnter(static_cast<uint32_t>(p), kStory);
  }
  static std::string Pages() {
    std::string s;
    for (int i = 0; i < HistoryList.count; ++i) s += static_cast<char>('A' - 1 + PageKeyId(HistoryList.keys[i]));
    return s;
  }
};

TEST_F(History, EnteringAPageAgainCutsBackToItsLastVisit) {
  PageFlagTable[4] = PAGE_REWIND_STOP;
  struct Case {
    std::vector<int> before;
    int again;
    const char* want;
  } cases[] = {
      {{1, 2, 3, 4, 5, 6}, 2, "AEFB"},  // D stops the cut: D and what came before it go
      {{1, 2, 3}, 2, "AB"},             // no stop: C goes with the old B
      {{1, 2, 3}, 3, "ABC"},
      {{1, 2, 3}, 9, "ABCI"},
      {{}, 1, "A"},
  };
  for (const Case& c : cases) {
    HistoryList.count = 0;
    Enter(c.before);
    Enter({c.again});
    EXPECT_EQ(Pages(), c.want) << c.again;
    EXPECT_EQ(HistoryList.viewCursor, HistoryList.count);
    EXPECT_EQ(HistoryList.options[HistoryList.count - 1], HIST_NO_OPTION);
  }
  // Opened in another script, page 2 is not the page the index knows.
  HistoryList.count = 0;
  Enter({1, 2, 3});
  HistEnter(2, kStory + 1);
  EXPECT_EQ(Pages(), "ABCB");
  // The context bits above the page id do not take part.
  HistEnter((3u << 28) | 1, kStory);
  EXPECT_EQ(Pages(), "A");
  EXPECT_EQ(HistoryList.keys[0], (3u << 28) | 1);
}

TEST_F(History, AFullHistoryDropsItsOldestPageGroup) {
  PageFlagTable[2] = PAGE_CONTINUES;
  for (int i = 0; i < HIST_ENTRIES; ++i) HistoryList.keys[i] = 10 + i % 20;
  HistoryList.keys[1] = HistoryList.keys[2] = 2;  // entries 1 and 2 continue entry 0
  HistoryList.keys[3] = 5;
  HistoryList.count = HIST_ENTRIES;
  HistEnter(40, kStory);
  ASSERT_EQ(HistoryList.count, HIST_ENTRIES - 2);
  EXPECT_EQ(HistoryList.keys[0], 5u);
  EXPECT_EQ(HistoryList.keys[HistoryList.count - 1], 40u);
  // Without continuation pages only the oldest goes.
  while (HistoryList.count < HIST_ENTRIES) HistEnter(30, kStory + 1);  // another script's page 30: no cut
  const uint32_t second = HistoryList.keys[1];
  HistEnter(39, kStory + 1);
  EXPECT_EQ(HistoryList.count, HIST_ENTRIES);
  EXPECT_EQ(HistoryList.keys[0], second);
}

TEST_F(History, CommandsReadRewindAndResetTheList) {
  PageFlagTable[3] = 0x705;
  Enter({1, 2});
  HistEnter((2u << 28) | 3, kStory);
  RunCmd(cmdIHistCntGet, {100});
  EXPECT_EQ(GlobalVars[100], 3);
  HistoryList.replayOffset = 4;
  RunCmd(cmdIHistGet, {2, 101, 102});
  EXPECT_EQ(GlobalVars[101], 3);
  EXPECT_EQ(GlobalVars[102], 0x705 | (2 << 12));
  EXPECT_EQ(HistoryList.viewCursor, 2);
  EXPECT_EQ(HistoryList.replayOffset, 0);
  // Outside the list's room nothing is stored or moved.
  GlobalVars[101] = GlobalVars[102] = -9;
  for (int32_t bad : {-1, HIST_ENTRIES, 1 << 30}) RunCmd(cmdIHistGet, {bad, 101, 102});
  EXPECT_EQ(GlobalVars[101], -9);
  EXPECT_EQ(HistoryList.viewCursor, 2);

  // Rewinding needs the running script in the registry.
  RunCmd(cmdIHistRewind, {2});
  EXPECT_EQ(HistoryList.count, 3);
  EXPECT_EQ(OpenPageKey, 2);

  RunCmd(cmdIHistChk, {103});
  EXPECT_EQ(GlobalVars[103], 0);
  EngineModeWord |= MODE_REPLAY;
  ReplayTask = COBJ_SYSTEM;
  RunCmd(cmdIHistChk, {103});
  EXPECT_EQ(GlobalVars[103], 1);
  RunCmd(cmdIHistReset, {});  // guarded during the replay
  RunCmd(cmdIHistCntGet, {100});
  EXPECT_EQ(HistoryList.count, 3);
  EngineModeWord &= ~static_cast<uint32_t>(MODE_REPLAY);
  RunCmd(cmdIHistReset, {});
  EXPECT_EQ(HistoryList.count, 0);
}

TEST_F(History, StateBlockTakesAndGivesBackHistoryAndPageWords) {
  HistStateHooks();
  ASSERT_TRUE(StateHooks.historyCapture && StateHooks.pageCapture && StateHooks.pageRestore);
  Enter({1, 2, 3});
  HistoryList.options[1] = 4;
  OpenPageKey = static_cast<int32_t>((5u << 28) | 3);
  PageInstrOffset = 96;
  PageContextSet(5);
  StateBlock* b = new StateBlock{};
  StateHooks.historyCapture(b);
  StateHooks.pageCapture(b);
  EXPECT_EQ(b->histCount, 3u);
  EXPECT_EQ(b->histOpt[1], 4);
  EXPECT_EQ(b->pageOffset, 96u);
  EXPECT_EQ(b->pageContext, 5u);
  EXPECT_EQ(b->openPageKey, OpenPageKey);

  HistoryList.count = 0;
  OpenPageKey = -1;
  PageContextSet(0);
  StateHooks.pageRestore(b);
  // The open page's entry is left for the page start that follows the load.
  EXPECT_EQ(HistoryList.count, 2);
  EXPECT_EQ(HistoryList.options[1], 4);
  EXPECT_EQ(PageInstrOffset, 96u);
  EXPECT_EQ(PageContextNow(), 5);
  EXPECT_EQ(OpenPageKey, b->openPageKey);
  // A page kept out of the history keeps the count.
  PageFlagTable[3] = PAGE_NO_HISTORY;
  StateHooks.pageRestore(b);
  EXPECT_EQ(HistoryList.count, 3);
  delete b;
}

TEST_F(History, PageStartsResetTheSpeakerWords) {
  PageFlagTable[3] = PAGE_CONTINUES;
  struct Case {
    int32_t page, before, want;
  } cases[] = {{2, 0x62, 1}, {3, 0x62, 0x12}, {3, 0xF3, 0x13}};
  for (const Case& c : cases) {
    PageNameFlags = c.before;
    PageVoiceTaken = 1;
    NameIndent = {4, 5};
    RunCmd(cmdIPageStart, {c.page});
    EXPECT_EQ(PageNameFlags, c.want) << c.page;
    EXPECT_EQ(PageVoiceTaken, 0);
    EXPECT_EQ(NameIndent.x, c.page == 3 ? 4 : 0);
  }
  // Also during a replay, where nothing else of the page start happens.
  EngineModeWord |= MODE_REPLAY;
  ReplayTask = COBJ_SYSTEM;
  PageVoiceTaken = 1;
  OpenPageKey = -1;
  RunCmd(cmdIPageStart, {2});
  EXPECT_EQ(PageVoiceTaken, 0);
  EXPECT_EQ(OpenPageKey, -1);
  EngineModeWord &= ~static_cast<uint32_t>(MODE_REPLAY);
  PageVoiceTaken = 1;
  PageNameFlags = 0x40;
  RunCmd(cmdIPageReset, {});
  EXPECT_EQ(PageNameFlags, 1);
  EXPECT_EQ(PageVoiceTaken, 0);
}

TEST_F(History, OptionsAreColouredByWhatIsKnownOfThem) {
  Enter({1, 2});
  OpenPageKey = 2;
  SelectionMemory[0][0] = 2;
  SelectionMemory[0][1] = 0x10000u | 0x2u | 0x20000u;  // 0 marked, 1 taken, 1 also marked
  struct Case {
    int32_t option, want;
  } open[] = {{0, 2}, {1, 2}, {2, 0}, {16, 0}, {-1, 0}};
  for (const Case& c : open) {
    ColourTableInUse = 0;
    RunCmd(cmdISelStart, {c.option, 60});
    EXPECT_EQ(ColourTableInUse, c.want) << c.option;
  }
  SelectionMemory[0][1] = 0x2u;
  RunCmd(cmdISelStart, {1, 60});
  EXPECT_EQ(ColourTableInUse, 1);
  RunCmd(cmdISelEnd, {});
  EXPECT_EQ(ColourTableInUse, 0);
  // No colour on a page kept out of the history, nor with an empty one.
  PageFlagTable[2] = PAGE_NO_HISTORY;
  RunCmd(cmdISelStart, {1, 60});
  EXPECT_EQ(ColourTableInUse, 0);
  PageFlagTable[2] = 0;
  HistoryList.viewCursor = 0;
  RunCmd(cmdISelStart, {1, 60});
  EXPECT_EQ(ColourTableInUse, 0);

  // In a replay: an option not taken that time, on the target page or not.
  HistoryList.options[1] = 1;
  HistoryList.viewCursor = 1;
  EngineModeWord |= MODE_REPLAY;
  ReplayTask = COBJ_SYSTEM;
  struct Replay {
    int32_t target, option, want;
  } replay[] = {{-1, 0, 4}, {-1, 1, 9}, {0, 0, 6}, {0, 1, 9}, {3, 0, 4}};
  for (const Replay& c : replay) {
    ReplayState.target = c.target;
    ColourTableInUse = 9;
    RunCmd(cmdISelStart, {c.option, 60});
    EXPECT_EQ(ColourTableInUse, c.want) << c.target << " " << c.option;
    RunCmd(cmdISelEnd, {});
    EXPECT_EQ(ColourTableInUse, c.target == 0 ? 5 : 3);
  }
}

TEST_F(History, TakenOptionsAreRememberedAndWrittenOnce) {
  FsProgramFolder dir;
  GlobalSaveWriteEnabled = 1;
  Enter({1, 2});
  SelectionMemory[5][0] = 2;
  SelectionMemory[5][1] = 0x30000u;  // marks end once the player chooses
  ISkipSetBits(MODE_STOP_AUTO | MODE_STOP_SKIP, SKIP_OP_SET);
  const uint64_t before = PLATreplaceCount();
  RunCmd(cmdISelSet, {3});
  EXPECT_EQ(HistoryList.options[1], 3);
  EXPECT_EQ(SelectionMemory[5][1], 0x8u);
  EXPECT_EQ(EngineModeWord & (MODE_STOP_AUTO | MODE_STOP_SKIP), 0u);
  RunCmd(cmdISelSet, {3});
  EXPECT_EQ(PLATreplaceCount(), before + 1);
  RunCmd(cmdISelSet, {0});  // a new option on the page writes again
  EXPECT_EQ(SelectionMemory[5][1], 0x9u);
  EXPECT_EQ(PLATreplaceCount(), before + 2);
  // A new page takes a free entry; options above 15 only drop the requests.
  Enter({9});
  RunCmd(cmdISelSet, {16});
  EXPECT_EQ(HistoryList.options[2], HIST_NO_OPTION);
  EXPECT_EQ(SelMemFind(9), -1);
  RunCmd(cmdISelSet, {2});
  ASSERT_EQ(SelMemFind(9), 0);
  EXPECT_EQ(SelectionMemory[0][1], 0x4u);
  EXPECT_EQ(PLATreplaceCount(), before + 3);
  // Memory full: the history still keeps the option.
  for (int i = 0; i < GBL_CHOICES; ++i)
    if (SelectionMemory[i][0] == 0) SelectionMemory[i][0] = 1000 + i;
  Enter({10});
  RunCmd(cmdISelSet, {1});
  EXPECT_EQ(HistoryList.options[3], 1);
  EXPECT_EQ(SelMemFind(10), -1);
  // An empty history: no entry is touched.
  HistoryList.count = 0;
  RunCmd(cmdISelSet, {1});
  EXPECT_EQ(PLATreplaceCount(), before + 3);
}

}  // namespace
