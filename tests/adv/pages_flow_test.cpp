// Pages run by compiled scripts in the system task: the page start's
// history, capture, read flags and skip stops; the page end's waits; a
// history replay through a continuation page and back; the page-start
// hook; and a load that restores the page before the step's tasks run.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "adv/cmd_saves.h"
#include "adv/filereg.h"
#include "adv/gblsave.h"
#include "adv/history.h"
#include "adv/pageflow.h"
#include "adv/pageindex.h"
#include "adv/selmem.h"
#include "adv/slotsave.h"
#include "adv/snapring.h"
#include "adv/statehooks.h"
#include "adv/stateblock.h"
#include "adv_helpers.h"
#include "input/input.h"
#include "input/modeword.h"
#include "input/msgkeys.h"
#include "platform/headless/headless.h"
#include "script/callstack.h"
#include "script/cmdtable.h"
#include "script/cobj.h"
#include "script/compile_core.h"
#include "script/interp.h"
#include "script/slot.h"
#include "script/taskjump.h"
#include "script/vm.h"
#include "shell/loop.h"
#include "sound/channel.h"
#include "sound/snd.h"
#include "sound/sound.h"
#include "support/fs_fixtures.h"
#include "support/wav_fixtures.h"
#include "text/msgwin.h"
#include "text/text.h"
#include "text/txtout.h"

namespace {

class PageGame : public ::testing::Test {
 protected:
  void SetUp() override {
    std::memset(&HistoryList, 0, sizeof HistoryList);
    std::memset(PageReadBitmap, 0, sizeof PageReadBitmap);
    std::memset(SelectionMemory, 0, sizeof SelectionMemory);
    std::memset(MsgWin, 0, sizeof MsgWin);
    std::memset(GlobalVars, 0, sizeof GlobalVars);
    std::memset(&GameState, 0, sizeof GameState);
    std::memset(ReplayPageTable, 0, sizeof ReplayPageTable);
    for (int i = 0; i < CALL_STACKS; ++i) CallStackClear(i);
    StateCaptured = 0;
    SnapshotClear();
    IFileRemove(-1);
    OpenPageKey = -1;
    EngineModeWord = ENGINE_MODE_INITIAL;
    ReplayTask = -1;
    ColourTableInUse = 0;
    MsgKeyMasks = MSGKEY_DEFAULTS;
    MsgKeyEnable = MSGKEY_ENABLE_DEFAULT;
    ActionState = {};
    PageReadState = 0;
    PrevPageReadState = 1;
    PageModeFlags = 0;
    PageContextSet(0);
    GlobalSaveWriteEnabled = 0;
    SnapPageHookFile[0] = SnapPageHookLabel[0] = 0;
    JumpRequestBits = 0;
    HistStateHooks();
    SlotSaveWire();
  }
  void TearDown() override {
    StateHooks = StateHooksRec{};
    SlotSaveWire();
    JumpRequestBits = 0;
    // The next test's scripts of the same names must load afresh.
    CObjFree(COBJ_SYSTEM);
    VM.curSlot = 0;
    for (const std::string& n : names_) ScrSlotFree(ScrSlotFind(-1, (n + ".trs").c_str()));
  }

  // Compiles a script into the program folder and registers it as id.
  void Script(const std::string& name, const std::string& source, int32_t id) {
    ScrCompile(0, source.data(), static_cast<uint32_t>(source.size()));
    std::string diags;
    for (const ScrDiag& d : ScrCompileDiags()) diags += std::to_string(d.line) + ": " + d.text + "\n";
    ASSERT_EQ(ScrCompileErrors(), 0) << name << "\n" << diags;
    const std::vector<uint8_t> bytes = TRXwrite(ScrCompiled(), ScrStamp);
    dir_.Write("ScrBin/" + name + ".trx", std::vector<unsigned char>(bytes.begin(), bytes.end()));
    IFileAdd(id, (name + ".trs").c_str());
    names_.push_back(name);
  }
  // Indexes the pages and starts the system task in the script.
  void Start(const std::string& name) {
    ASSERT_EQ(PageIndexInit(), 1);
    EngineActive = 1;
    if (!CObjGet(COBJ_SYSTEM)) VMinit();
    else CObjAlloc(COBJ_SYSTEM);
    ASSERT_EQ(VMloadSystemTask((name + ".trs").c_str()), 1);
  }
  // Runs logic steps; 1 once the program has ended.
  static int Run(int steps) {
    for (int i = 0; i < steps; ++i)
      if (VMrunTasks()) return 1;
    return 0;
  }
  static std::vector<int32_t> Pages() {
    std::vector<int32_t> v;
    for (int i = 0; i < HistoryList.count; ++i) v.push_back(PageKeyId(HistoryList.keys[i]));
    return v;
  }

  FsProgramFolder dir_;
  std::vector<std::string> names_;
};

// Pages 10, 11 (continuing 10) and 12; the system task ends at "idle".
const char kStory[] = R"(:start
TSet 61, 0, 0, 0, 0, 0, 0, 0
TSet 62, 0, 0, 0, 0, 0, 0, 0
IPageStart 10
IGblSelSet 99, 0, @420
{61 \v 5, 7;}
IPageEnd 61, 0
IPageStart 11, 1
{61 \v 9, 3;\Voice(1, 3, 12, 80)}
IPageEnd 61, 0
IPageStart 12
IPageEnd 61, 0
@400 = 1
:idle
Wait 1
Jump "idle"
:backlog
IHistGet 0, 410, 411
IMsgDisp @410, 62, @412, @411
@401 = 1
IHistChk 402
Jump "idle"
)";

TEST_F(PageGame, PageStartsEnterTheHistoryAndCaptureTheirHeadPage) {
  Script("story", kStory, 0);
  Start("story");
  PageContextSet(2);
  Run(3);
  ASSERT_EQ(GlobalVars[400], 1);
  EXPECT_EQ(Pages(), (std::vector<int32_t>{10, 11, 12}));
  EXPECT_EQ(HistoryList.keys[0] >> 28, 2u);
  EXPECT_EQ(OpenPageKey, -1);  // the last page ended without a wait
  // Page 12's block: the whole history, its own page words.
  EXPECT_EQ(StateCaptured, 1);
  EXPECT_EQ(GameState.histCount, 3u);
  EXPECT_EQ(GameState.openPageKey, static_cast<int32_t>((2u << 28) | 12));
  EXPECT_EQ(GameState.pageOffset, PageIndex.codeOffset[12]);
  // Every page ended is read; the read state follows the page shown.
  for (int p : {10, 11, 12}) EXPECT_EQ(PageReadTest(p), 1) << p;
  EXPECT_EQ(PageReadState, 0);
  EXPECT_EQ(SnapshotRing.guard, 0);
}

TEST_F(PageGame, ReplayDrawsThePageAndItsContinuationThenReturns) {
  Script("story", kStory, 0);
  Start("story");
  GlobalVars[420] = 0;
  Run(3);
  ASSERT_EQ(GlobalVars[400], 1);
  ASSERT_GE(SelMemFind(99), 0);
  const uint32_t depth = CallDepth[CALL_SYSTEM_STACK];
  GlobalVars[420] = 5;   // the guarded IGblSelSet of page 10 must not take it
  GlobalVars[412] = 1;   // the continuation page is the target
  CObjGet(COBJ_SYSTEM)->taskPC = ScrSlotCodeOffset(CObjGet(COBJ_SYSTEM)->taskSlot,
                                                   ScrSlotLabel(CObjGet(COBJ_SYSTEM)->taskSlot, "backlog"));
  Run(1);
  EXPECT_EQ(GlobalVars[401], 1);
  EXPECT_EQ(GlobalVars[402], 0);  // back in the caller, out of replay mode
  EXPECT_EQ(EngineModeWord & MODE_REPLAY, 0u);
  EXPECT_EQ(ReplayTask, -1);
  EXPECT_EQ(MsgKeyEnable & 0xCC, 0xCC);
  EXPECT_EQ(ColourTableInUse, 0);
  EXPECT_EQ(CallDepth[CALL_SYSTEM_STACK], depth);
  EXPECT_EQ(SelectionMemory[SelMemFind(99)][1], 0u);
  // Both pages went into the replay window, each with its extents kept.
  EXPECT_EQ(ReplayPageTable[0].rect[0], 5);
  EXPECT_EQ(ReplayPageTable[0].rect[1], 7);
  EXPECT_EQ(ReplayPageTable[1].rect[0], 9);
  EXPECT_EQ(ReplayPageTable[1].rect[7], 3);
  EXPECT_EQ(ReplayPageTable[0].voice[0], -1);  // page 10 played no voice
  EXPECT_EQ(ReplayPageTable[1].voice[2], 12);
  EXPECT_EQ(ReplayPageTable[1].voice[3], 80);
  EXPECT_EQ(ReplayPageTable[2].rect[0], 0);  // page 12 does not continue 11
  EXPECT_EQ(MsgWin[1].id, 62);
  EXPECT_EQ(MsgWin[1].cursorX, 9);
  EXPECT_EQ(MsgWin[0].cursorX, 9);  // the story's window kept its own pen
  EXPECT_EQ(HistoryList.replayOffset, 1);
  // The replay added nothing to the history.
  EXPECT_EQ(Pages(), (std::vector<int32_t>{10, 11, 12}));
}

TEST_F(PageGame, PageThatCannotBeReplayedLeavesNoFrame) {
  Script("story", kStory, 0);
  Start("story");
  Run(3);
  IFileAdd(30, "gone.trs");
  PageIndex.fileKey[500] = 31;  // names a script that is not there
  VM.curTaskIndex = COBJ_SYSTEM;
  VM.curTask = CObjGet(COBJ_SYSTEM);
  VM.curSlot = VM.curTask->taskSlot;
  const uint32_t depth = CallDepth[CALL_SYSTEM_STACK];
  for (int i = 0; i < 40; ++i)
    for (int32_t page : {500, 501, 26000, -1}) {
      VM.resultFlags = 0;
      RunCmd(cmdIMsgDisp, {page, 62});
      ASSERT_EQ(VM.resultFlags & VM_STOP, 0u);
    }
  EXPECT_EQ(CallDepth[CALL_SYSTEM_STACK], depth);
  EXPECT_EQ(EngineModeWord & MODE_REPLAY, 0u);
  EXPECT_EQ(HLmessageBoxes().size(), 0u);
}

// Page 20, then a page end that waits.
const char kWait[] = R"(:start
IPageStart 20
IPageEnd 0
@400 = @400 + 1
:idle
Wait 1
Jump "idle"
)";

TEST_F(PageGame, PageEndWaitsForAFreshAdvanceKey) {
  Script("wait", kWait, 0);
  Start("wait");
  ActionState.slowRepeat = MsgKeyMasks.kPage;  // held as the wait begins
  Run(3);
  EXPECT_EQ(GlobalVars[400], 0);
  EXPECT_EQ(OpenPageKey, 20);
  EXPECT_EQ(MsgWin[0].pageWait, 1);
  ActionState.slowRepeat = 0;
  Run(1);
  EXPECT_EQ(GlobalVars[400], 0);
  ActionState.slowRepeat = 0x10;
  GlobalVars[94] = 1;  // action 0x10 does not count then
  Run(2);
  EXPECT_EQ(GlobalVars[400], 0);
  GlobalVars[94] = 0;
  Run(1);  // the page ends and the command yields
  EXPECT_EQ(GlobalVars[400], 0);
  EXPECT_EQ(OpenPageKey, -1);
  EXPECT_EQ(MsgWin[0].pageWait, 0);
  Run(1);
  EXPECT_EQ(GlobalVars[400], 1);
  EXPECT_EQ(PageReadTest(20), 1);
}

TEST_F(PageGame, SkipEndsThePageAtOnceAndAutoWaitsForTimerAndVoice) {
  Script("wait", kWait, 0);
  Start("wait");
  ISkipSetBits(MODE_SKIP, SKIP_OP_SET);
  Run(2);
  EXPECT_EQ(GlobalVars[400], 1);

  Start("wait");
  ISkipSetBits(MODE_SKIP | MODE_TEXT_AT_ONCE, SKIP_OP_CLEAR);
  ISkipSetBits(MODE_AUTO, SKIP_OP_SET);
  ASSERT_NE(EngineModeWord & MODE_AUTO_IN_FORCE, 0u);
  ReadSettings.autoWait[1] = 16 * 5;  // page 20 is read now
  ASSERT_EQ(DSLcreate(0x800), 1);
  dir_.Write("Sound/va.wav", WavFile16(std::vector<int16_t>(2 * 44100, 1000), 2, 44100));
  ASSERT_EQ(SndPlay("va", 3, 0, 0, 100, 100), 3);
  VoiceChannels[0] = 3;
  voiceWaitBits = 3;
  Run(12);
  EXPECT_EQ(GlobalVars[400], 1);  // the voice still plays
  EXPECT_GE(PageAutoTimer, 16 * 5);
  SndStop(3);
  Run(2);
  EXPECT_EQ(GlobalVars[400], 2);
  VoiceChannels[0] = -1;
  DSLrelease();

  // A stop-auto key held at the wait stops auto; the page keeps waiting.
  Start("wait");
  ISkipSetBits(MODE_AUTO, SKIP_OP_SET);
  ActionState.current = MsgKeyMasks.kx & ~MsgKeyMasks.kPage;
  Run(3);
  EXPECT_EQ(EngineModeWord & (MODE_AUTO | MODE_AUTO_IN_FORCE), 0u);
  EXPECT_EQ(GlobalVars[400], 2);
  EXPECT_EQ(MsgWin[0].pageWait, 1);
}

TEST_F(PageGame, UnreadPagesStopSkipAndFlagsKeepPagesOut) {
  Script("wait", R"(:start
IPageStart 1
IPageEnd 0, 0
IPageStart 2
IPageEnd 0, 0
IPageStart 3, 0x20000
IPageEnd 0, 0
IGblPageMode 0x10000
IPageStart 4
IPageEnd 0, 0
:idle
Wait 1
Jump "idle"
)", 0);
  struct Case {
    uint32_t mode;
    bool read1, read2, skipping;
  } cases[] = {
      {MODE_SKIP_KIND_A, true, true, true},    // every page read: skip goes on
      {MODE_SKIP_KIND_A, true, false, false},  // an unread page stops it
      {MODE_SKIP_KIND_B, false, false, true},  // kind B stops only on read -> unread
      {MODE_SKIP_KIND_B, true, false, false},
      {0, false, false, true},
  };
  for (const Case& c : cases) {
    std::memset(PageReadBitmap, 0, sizeof PageReadBitmap);
    HistoryList.count = 0;
    PageModeFlags = 0;
    PageReadState = 0;
    if (c.read1) PageReadBitmap[0] |= 1u << 1;
    if (c.read2) PageReadBitmap[0] |= 1u << 2;
    PageReadBitmap[0] |= (1u << 3) | (1u << 4);
    EngineModeWord = ENGINE_MODE_INITIAL | c.mode;
    Start("wait");
    ISkipSetBits(MODE_SKIP, SKIP_OP_SET);
    Run(1);
    EXPECT_EQ((EngineModeWord & MODE_SKIP) != 0, c.skipping) << c.mode << c.read1 << c.read2;
  }
  // Page 3 (0x20000) never enters the history but is captured; page 4
  // under the page mode's 0x10000 is entered and keeps the block of page 3.
  EXPECT_EQ(Pages(), (std::vector<int32_t>{1, 2, 4}));
  EXPECT_EQ(GameState.openPageKey, 3);
  EXPECT_EQ(GameState.histCount, 2u);
}

// Pages 7 (flags bits 24 and 25) and 8 (bit 24) under a hook on bit 24.
std::string HookStory(const char* label) {
  return std::string(":start\n@23 = 1\nIQSaveCtrl 128, \"hooks\", \"") + label +
         "\"\nIPageStart 7, 0x3000000\n@401 = 1\nIPageStart 8, 0x1000000\n@402 = 1\n"
         ":idle\nWait 1\nJump \"idle\"\n";
}

TEST_F(PageGame, PageStartHookCallsItsLabelOnFlaggedPages) {
  Script("hook", HookStory("seen"), 0);
  Script("hook2", HookStory("missing"), 2);
  Script("hooks", R"(:seen
@403 = @403 + 1
Return
)", 1);
  Start("hook");
  GlobalVars[24] = 2;  // page 7's bit 25 refuses the hook
  Run(2);
  EXPECT_EQ(GlobalVars[401], 1);
  EXPECT_EQ(GlobalVars[402], 1);
  EXPECT_EQ(GlobalVars[403], 1);  // page 8 only
  EXPECT_EQ(CallDepth[CALL_SYSTEM_STACK], 0u);
  // A hook label that is not there leaves no frame behind.
  GlobalVars[402] = GlobalVars[403] = 0;
  Start("hook2");
  Run(1);
  EXPECT_EQ(GlobalVars[402], 1);
  EXPECT_EQ(GlobalVars[403], 0);
  EXPECT_EQ(CallDepth[CALL_SYSTEM_STACK], 0u);
}

TEST_F(PageGame, LoadRestoresThePageBeforeTheStepsTasksRun) {
  Script("story", R"(:start
@400 = 0
@402 = 5
IPageStart 30
@400 = @400 + 1
IPageStart 31, 1
@401 = @401 + 1
ISave 0x800000
@402 = 6
:idle
If2 @410 != 0
  ILoad 0x800000
  @410 = 0
EndIf
Wait 1
Jump "idle"
)", 0);
  Start("story");
  PageContextSet(3);
  Run(2);
  ASSERT_EQ(SnapshotRing.count, 1);
  EXPECT_EQ(GlobalVars[402], 6);
  EXPECT_EQ(GlobalVars[400], 1);
  GlobalVars[410] = 1;
  Run(1);  // ILoad only arms the load
  EXPECT_EQ(JumpRequestBits & JUMP_REQ_LOAD, JUMP_REQ_LOAD);
  GlobalVars[400] = GlobalVars[401] = 77;
  GlobalVars[402] = 0;
  Run(1);
  // The restore ran first, then the system task went on from head page 30
  // in the same step: saved variables back, page 30 entered once again.
  EXPECT_EQ(GlobalVars[402], 6);
  EXPECT_EQ(GlobalVars[400], 1);
  EXPECT_EQ(GlobalVars[401], 1);
  EXPECT_EQ(Pages(), (std::vector<int32_t>{30, 31}));
  EXPECT_EQ(HistoryList.keys[0] >> 28, 3u);
  EXPECT_EQ(SnapshotRing.guard, 1);  // the loaded page start allows no push
}

}  // namespace
