// The restore: a captured game rebuilt exactly after everything changed, and
// the blocks the check refuses with nothing changed.
#include <string>

#include "adv/adv.h"
#include "adv/cursor.h"
#include "adv/gblsave.h"
#include "cursorwrite.h"
#include "platform/headless/headless.h"
#include "platform/headless/hl_records.h"
#include "input/msgkeys.h"
#include "text/msghide.h"
#include "text/msgwin.h"
#include "input/modeword.h"
#include "gfx/blit/colour.h"
#include "gfx/regsurf.h"
#include "state_fixture.h"
#include "text/speaker.h"
#include "sim/sim.h"
#include "sim/stand.h"

namespace {

// Takes a game through capture, change and StateRestore, then compares the live tables with what
// they held at the capture. StateRestore checks a block before it changes anything, so the tests
// cover both an exact return and a refusal that leaves the game alone. Pixels gives the size and
// rows of a surface, or nothing if it does not exist, and Digest joins such copies with the raw
// bytes of other live tables to compare the game before and after a refused block.
std::vector<uint8_t> Pixels(int number) {
  std::vector<uint8_t> out;
  SurfRec* s = DXGLsurf(number);
  if (!s) return out;
  const uint8_t* p = DXGLlockSurf(s, 1);
  // Width and height take one byte each, enough for the small test surfaces; they are the 2 in the
  // size checks below.
  out.push_back(static_cast<uint8_t>(s->width));
  out.push_back(static_cast<uint8_t>(s->height));
  // Rows are copied one by one without the bytes between width * 4 and the pitch, which could
  // differ between equal pictures.
  for (int y = 0; y < s->height; ++y) out.insert(out.end(), p + y * s->pitch, p + y * s->pitch + s->width * 4);
  DXGLlockSurf(s, 0);
  return out;
}

// Adds a scene to the base game with a case for each way a restore treats things: rebuilt, kept as
// it is, or freed.
class StateRestoreTest : public StateGame {
 protected:
  // Surface 3: a whole picture with a composite over it; surface 4: made
  // empty, then colour-filtered; surface 5 kept, surface 6 on no list.
  void BuildScene() {
    // Listed in this order, surface 3 gets layer entry 0 and surface 4 entry 1, which the counts
    // at the end rely on.
    RegSurfSet(3);
    RegSurfSet(4);
    StateListSet(&KeptSurfList, 5);
    ASSERT_EQ(DXGLloadSurf(3, "bg", 0, 256), 1);
    ASSERT_EQ(DXGLloadSurfOver(3, 2, 1, "face", 0, 0xFFFFFF, 256), 1);
    ASSERT_EQ(DXGLcreateSurfNo(4, 5, 4, 0), 1);
    ASSERT_EQ(DXGLloadSurfOver(4, 0, 0, "face", 0, 0xFFFFFF, 256), 1);
    const int32_t curve[FILT_CURVE_VALUES] = {0, 0, 200, 255, 0, 30, 60, 255, 128, 0, 0, 90};
    ASSERT_EQ(FILTcolor(4, 4, 100, 0, curve), 1);
    ASSERT_EQ(DXGLloadSurf(5, "face", 0, 256), 1);
    ASSERT_EQ(DXGLcreateSurfNo(6, 2, 2, 0), 1);
    StateListSet(&SavedObjList, 10);
    StateListSet(&SavedObjList, 11);
    CObj* w = Walker(10, 8 * 9);
    w->x = 120;
    w->source = 3;
    w->effectHandle = CExtFind(10);
    CExtGet(w->effectHandle)->values[0] = 66;
    CObjAlloc(11)->y = 33;  // a still object without a task
    // The first 2000 variables come back with a load, so each gets its own value; variable 2500
    // lies beyond them and must keep what it holds.
    for (int i = 0; i < 2000; ++i) GlobalVars[i] = i * 3 + 1;
    GlobalVars[2500] = 9;
    MouseShown = 1;
    NamePlateSettings[1] = {4, 5, 2, 30, 12, 24};
    // Surface 3 has its picture and the composite; surface 4 has its creation, the composite and
    // the filter.
    ASSERT_EQ(RegSurfLayerCount[0], 2u);
    ASSERT_EQ(RegSurfLayerCount[1], 3u);
  }
};

TEST_F(StateRestoreTest, ACapturedGameComesBackWhole) {
  BuildScene();
  StateCapture(0);
  const std::vector<uint8_t> s3 = Pixels(3), s4 = Pixels(4), s5 = Pixels(5);
  uint32_t counts[REGSURF_ENTRIES], keys[REGSURF_ENTRIES][REGSURF_LAYERS];
  std::memcpy(counts, RegSurfLayerCount, sizeof counts);
  std::memcpy(keys, RegSurfLayerKey, sizeof keys);
  // The object is copied because object 10 is freed below and a pointer to it would no longer be
  // good.
  const CObj walker = *CObjGet(10);
  // An 8 by 6 picture at 4 bytes a pixel gives 2 + 192 bytes; a missing surface would give none,
  // and two missing ones would compare equal.
  ASSERT_EQ(s3.size(), 2u + 8 * 6 * 4);
  ASSERT_EQ(s4.size(), 2u + 5 * 4 * 4);
  ASSERT_EQ(walker.taskPC, 8u * 9);

  // Everything changes.
  DXGLcreateSurfNo(3, 1, 1, 0);
  DXGLreleaseSurfNo(4);
  DXGLcreateSurfNo(5, 9, 9, 0);
  CObjFree(10);
  // Object 12 is made after the capture and is on no list, so the restore has to remove it.
  CObjAlloc(12);
  for (int i = 0; i < 2000; ++i) GlobalVars[i] = -i;
  GlobalVars[2500] = 10;
  // These two bits are off at the capture; the restore must clear them.
  EngineModeWord |= 0x400u | 0x8000000u;
  NamePlateSettings[0].colour = 99;
  NamePlateSettings[1] = {};

  ASSERT_EQ(StateRestore(&GameState), 1);
  EXPECT_EQ(Pixels(3), s3);
  EXPECT_EQ(Pixels(4), s4);
  EXPECT_NE(Pixels(5), s5);  // kept as it was left, not rebuilt
  EXPECT_EQ(Pixels(5).size(), 2u + 9 * 9 * 4);
  EXPECT_EQ(DXGLsurf(6), nullptr);  // on no list: freed
  EXPECT_EQ(std::memcmp(counts, RegSurfLayerCount, sizeof counts), 0);
  EXPECT_EQ(std::memcmp(keys, RegSurfLayerKey, sizeof keys), 0);
  const CObj* w = CObjGet(10);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->x, 120);
  EXPECT_EQ(w->taskPC, walker.taskPC);
  EXPECT_STREQ(ScrSlotGet(w->taskSlot)->baseName, "walker");
  // The task must be back in the task list too, not just have its fields filled in.
  EXPECT_GE(CTaskListPos(10), 0);
  ASSERT_NE(w->effectHandle, 0);
  EXPECT_EQ(CExtGet(w->effectHandle)->values[0], 66);
  ASSERT_NE(CObjGet(11), nullptr);
  EXPECT_EQ(CObjGet(11)->y, 33);
  EXPECT_EQ(CObjGet(11)->taskPC, COBJ_NOPOS);
  EXPECT_EQ(CObjGet(12), nullptr);
  for (int i = 0; i < 2000; ++i) ASSERT_EQ(GlobalVars[i], i * 3 + 1);
  // The 10 was written after the capture; a load does not take the variable back to 9.
  EXPECT_EQ(GlobalVars[2500], 10);
  EXPECT_EQ(EngineModeWord & (0x400u | 0x8000000u), 0u);
  EXPECT_EQ(NamePlateSettings[0].colour, 11);
  EXPECT_EQ(NamePlateSettings[1].nameEntry, 2);
  EXPECT_EQ(NamePlateSettings[1].shiftY, 24);
  // The system task back on its page, the pushed frame gone.
  EXPECT_EQ(CObjGet(COBJ_SYSTEM)->taskPC, 8u * 12);
  EXPECT_STREQ(CObjGet(COBJ_SYSTEM)->taskName, "sys");
  // The block holds a system depth of 1, the frame added by the capture; the restore uses it to
  // place the task and takes it off again.
  EXPECT_EQ(CallDepth[CALL_SYSTEM_STACK], 0u);
}

// The windows, their linked objects and the hide words as the page started;
// a load after they changed puts them back, a block that was not taken
// from them is refused.
TEST_F(StateRestoreTest, MessageWindowsLinksAndHideWordsComeBack) {
  MsgWin[3].id = 60;
  MsgWin[3].style = 21;
  MsgWin[3].cursorX = 140;
  // Three bytes are copied: the two-byte mark and its terminator, without which the restore check
  // refuses the window.
  std::memcpy(MsgWin[3].rubyMark, "\x81\x9C", 3);
  MsgWin[3].pageWait = 1;
  MsgLinkList.entry[0] = {61, 1};
  MsgLinkList.entry[1] = {62, -1};
  MsgLinkList.count = 2;
  MsgHideRequest = 2, MsgShowRequest = 1, MsgHidden = 1, CurHideWord = 0x10100u;
  StateCapture(0);
  EXPECT_EQ(GameState.msgWin[3].cursorX, 140);
  EXPECT_EQ(GameState.msgLink[1].object, 62);
  EXPECT_EQ(GameState.msgLinkCount, 2);
  const uint32_t hide[4] = {2, 1, 1, 0x10100u};
  EXPECT_EQ(std::memcmp(GameState.msgHideWords, hide, sizeof hide), 0);
  const MsgWinRec saved = MsgWin[3];

  MsgWin[3] = MsgWinRec{};
  // Window 7 was empty at the capture, so a load has to clear it; putting back only the used
  // windows would leave id 99.
  MsgWin[7].id = 99;
  MsgLinkList = MsgLinkRec{};
  MsgHideRequest = MsgShowRequest = MsgHidden = 0;
  CurHideWord = 0;
  ASSERT_EQ(StateRestore(&GameState), 1);
  EXPECT_EQ(std::memcmp(&MsgWin[3], &saved, sizeof saved), 0);
  EXPECT_EQ(MsgWin[7].id, 0);
  EXPECT_EQ(MsgLinkList.count, 2);
  EXPECT_EQ(MsgLinkList.entry[0].object, 61);
  EXPECT_EQ(MsgLinkList.entry[0].mode, 1);
  EXPECT_EQ(MsgLinkList.entry[1].mode, -1);
  EXPECT_EQ(MsgHideRequest, 2);
  EXPECT_EQ(MsgShowRequest, 1);
  EXPECT_EQ(MsgHidden, 1);
  EXPECT_EQ(CurHideWord, 0x10100u);
}

TEST_F(StateRestoreTest, StandSlotsGoOnFromTheSavedStep) {
  // A move of 10 steps on the variables from 1000, and an idle loop on
  // those from 1100.
  StandInit();
  AutoDBsetBind(0, BIND_VARS, 1000);
  AutoDBsetBind(1, BIND_VARS, 1100);
  int32_t move[16] = {0, 100, 0, 0, 0, 100, 7}, idle[16] = {PAT_LOOP, 100, 0, 0, 0, 100, 7};
  AutoDBsetPat(5, 0x1010, move);
  AutoDBsetPat(6, 0x1010, idle);
  const int32_t one[8] = {5, -1, -1, -1, -1, -1, -1, -1}, loop[8] = {6, -1, -1, -1, -1, -1, -1, -1};
  const int32_t durs[8] = {10};
  GlobalVars[1006] = 600, GlobalVars[1008] = 200;
  ASSERT_EQ(StandAdd(0, one, durs), 1);
  ASSERT_EQ(StandAdd(1, loop, durs), 1);
  // Four draws bring the move to step 4 of 10, so the capture falls in the middle of it.
  for (int i = 0; i < 4; ++i) StandDraw(1, -1);
  StateCapture(0);
  EXPECT_EQ(static_cast<int32_t>(GameState.stand[0][SS_COUNTER]), 4);
  EXPECT_EQ(GameState.autoBind[0][1], 1000u);
  // Three more draws reach step 7, and the value there is the reference for the restored run.
  for (int i = 0; i < 3; ++i) StandDraw(1, -1);
  const int32_t x7 = GlobalVars[1006];

  StandInit();
  ASSERT_EQ(StateRestore(&GameState), 1);  // draws once: counter 5
  // The restore's own draw makes 5, and two more make 7, the step of the reference; a move started
  // afresh would stand elsewhere.
  for (int i = 0; i < 2; ++i) StandDraw(1, -1);
  EXPECT_EQ(GlobalVars[1006], x7);
  EXPECT_EQ(StandSlots[0].w[SS_COUNTER], 7);
  EXPECT_EQ(StandSlots[1].w[SS_FLAGS], 0);  // the idle loop ended with the load
  // The fixture does not reset the stand slots, so they are emptied here for the tests that
  // follow.
  StandInit();
}

// The cursor by its name and its two words: a load makes the file cursor
// again and shows it at once.
TEST_F(StateRestoreTest, TheCursorComesBackByItsName) {
  GblFlagSet(11);
  dir_.Write("Cursor/hand.CUR", CurEncode(::Picture(16, 16, 0xFF2040FFu), 32, 2, 3));
  CursorLoad("hand");
  MouseShown = 1;
  MouseForced = 0;
  CursorApply(1);
  ASSERT_STREQ(CursorName(), "Cursor\\hand.CUR");
  StateCapture(0);
  EXPECT_STREQ(GameState.cursorName, "Cursor\\hand.CUR");
  EXPECT_EQ(GameState.mouseShown, 1);

  // Without this reset the name would still be set, and finding it after the load would prove
  // nothing.
  CursorReset();
  HLclearRecords();
  ASSERT_EQ(StateRestore(&GameState), 1);
  EXPECT_STREQ(CursorName(), "Cursor\\hand.CUR");
  EXPECT_EQ(MouseShown, 1);
  // A handle above 0 shows that the cursor was made from its file again, and the next check that
  // it is the one on screen.
  ASSERT_GT(CursorFromFile, 0);
  EXPECT_EQ(HLcursorShown(), CursorFromFile);
  CursorReset();
}

// A small page index: 7 stands at offset 160 and is flagged as a continuation, 6 stands at 128 and
// is not, and other keys give -1.
int32_t PageLookup(int32_t, int32_t key, uint32_t* flags) {
  *flags = key == 7 ? 1u : 0u;  // page 7 continues page 6
  return key == 7 ? 8 * 20 : key == 6 ? 8 * 16 : -1;
}

TEST_F(StateRestoreTest, AContinuationPageRestartsAtItsHeadPage) {
  StateCapture(0);
  // The key is changed in the block itself, so the saved offset still says 96; ending at 128 shows
  // that the index was used.
  GameState.openPageKey = 7;
  StateHooks.pageLookup = PageLookup;
  ASSERT_EQ(StateRestore(&GameState), 1);
  EXPECT_EQ(CObjGet(COBJ_SYSTEM)->taskPC, 8u * 16);
  // Unknown to the index, page 9 could restart only where its IPageStart
  // stands at the saved offset; the script has none there.
  GameState.openPageKey = 9;
  EXPECT_EQ(StateRestore(&GameState), 0);
  // The refused load leaves the task where the successful one put it.
  EXPECT_EQ(CObjGet(COBJ_SYSTEM)->taskPC, 8u * 16);
}

// A digest of the live tables a restore changes.
std::string Digest() {
  std::string d;
  auto add = [&d](const void* p, size_t n) { d.append(static_cast<const char*>(p), n); };
  for (int s = 0; s < 1000; ++s) {
    const std::vector<uint8_t> px = Pixels(s);
    // A bar follows each surface number, even a missing one, so a picture that moves to another
    // number changes the digest.
    d.append(px.begin(), px.end());
    d.push_back('|');
  }
  for (int n = 0; n < COBJ_COUNT; ++n)
    if (const CObj* o = CObjGet(n)) add(o, sizeof *o);
  add(RegSurfLayerCount, sizeof RegSurfLayerCount);
  add(RegSurfLayerKey, sizeof RegSurfLayerKey);
  add(RegSurfLayerRec, sizeof RegSurfLayerRec);
  add(CallStacks, sizeof CallStacks);
  add(CallDepth, sizeof CallDepth);
  add(GlobalVars, sizeof GlobalVars);
  add(&EngineModeWord, sizeof EngineModeWord);
  add(&MouseShown, sizeof MouseShown);
  add(MsgWin, sizeof MsgWin);
  add(&MsgLinkList, sizeof MsgLinkList);
  return d;
}

TEST_F(StateRestoreTest, BadBlocksAreRefusedWithNothingChanged) {
  BuildScene();
  StateCapture(0);
  // The sound block is kept apart, because the spoiled ones are made from it and it is loaded at
  // the end.
  const StateBlock good = GameState;
  struct Case {
    const char* what;
    void (*spoil)(StateBlock* b);
  } cases[] = {
      {"layer count 5", [](StateBlock* b) { b->layerCount[1] = 5; }},
      {"system depth 0", [](StateBlock* b) { b->depths[CALL_SYSTEM_STACK] = 0; }},
      {"depth 33", [](StateBlock* b) { b->depths[4] = 33; }},
      {"history 7000", [](StateBlock* b) { b->histCount = 7000; }},
      {"page key", [](StateBlock* b) { b->openPageKey = 26000; }},
      {"missing object script", [](StateBlock* b) { std::strcpy(b->objects[0].obj.taskName, "nowhere"); }},
      {"task outside its code", [](StateBlock* b) { b->objects[0].obj.taskPC = 8 * 31; }},
      {"unterminated cursor name", [](StateBlock* b) { std::memset(b->cursorName, 'a', sizeof b->cursorName); }},
      {"cursor name leaves the folder", [](StateBlock* b) { std::strcpy(b->cursorName, "..\\x.cur"); }},
      {"frame name absolute", [](StateBlock* b) { std::strcpy(b->stacks[CALL_SYSTEM_STACK][0].file, "/etc/x"); }},
      {"page offset outside the code", [](StateBlock* b) { b->stacks[CALL_SYSTEM_STACK][0].offset = 8 * 40; }},
      {"map objects", [](StateBlock* b) { b->mapObjectCount = 65; }},
      {"message links 33", [](StateBlock* b) { b->msgLinkCount = 33; }},
      {"message links -1", [](StateBlock* b) { b->msgLinkCount = -1; }},
      {"unterminated ruby mark", [](StateBlock* b) { std::memset(b->msgWin[5].rubyMark, 0x81, 4); }},
      {"window style 64", [](StateBlock* b) { b->msgWin[2].style = 64; }},
      {"ruby style -1", [](StateBlock* b) { b->msgWin[0].rubyStyle = -1; }},
  };
  // A case spoils one thing, often just past its limit: the walker script has 30 cells, so 8 * 31
  // = 248 lies beyond its 240 bytes, and the system script has 40, so 8 * 40 is already outside.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh copy for each case keeps one fault from hiding the next.
    StateBlock bad = good;
    c.spoil(&bad);
    const std::string before = Digest();
    EXPECT_EQ(StateRestore(&bad), 0);
    // Equal digests mean the refusal came before the first change to these tables. EXPECT_TRUE
    // keeps the raw bytes out of a failure message.
    EXPECT_TRUE(Digest() == before);
  }
  // The unspoiled block still loads, so the refusals came from the spoiled fields and not from the
  // scene.
  EXPECT_EQ(StateRestore(&good), 1);
}

}  // namespace
