// The mouse cursor: the search and load of cursor files, the choice of the
// system cursor, the sheet cursor of the render pass and the cursor commands.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "adv/adv.h"
#include "adv_helpers.h"
#include "adv/cmd_ui.h"
#include "adv/cursor.h"
#include "adv/gblsave.h"
#include "cursorwrite.h"
#include "fs/archive.h"
#include "fs/fs.h"
#include "input/input.h"
#include "input/modeword.h"
#include "input/msgkeys.h"
#include "platform/cursor.h"
#include "platform/headless/headless.h"
#include "platform/headless/hl_records.h"
#include "script/args.h"
#include "script/vm.h"
#include "shell/window.h"
#include "support/fs_fixtures.h"

namespace {

// The hot spot 2,3 and the 16x16 size reappear in the recorded calls that the archive test
// searches for.
std::vector<uint8_t> CurBytes(uint32_t colour = 0xFF2040FFu) {
  Picture p(16, 16, colour);
  return CurEncode(p, 32, 2, 3);
}

// Step 0 lasts 2 and step 1 lasts 3, so a full round takes 5 logic steps; the animation test
// counts on these numbers.
std::vector<uint8_t> AniBytes() {
  Picture a(16, 16, 0xFFFF0000u), b(16, 16, 0xFF00FF00u);
  return AniEncode({CurEncode(a, 32, 0, 0), CurEncode(b, 32, 0, 0)}, {2, 3}, {0, 1}, 2);
}

// The calls recorded since the last look, joined by '|'.
std::string Calls() {
  // Reading also clears the records, so each check sees just what happened since the one before,
  // and an empty string means that no cursor call was made.
  std::string out;
  for (const std::string& c : HLcursorCalls()) out += (out.empty() ? "" : "|") + c;
  HLclearRecords();
  return out;
}

class CursorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The cursor state is global and outlives a test, so it is put back before each one.
    CursorReset();
    CurHideWord = 0, MsgHidden = 0;
    // With this flag set the search tries all three extensions; a test that clears it would
    // otherwise change the search for the next.
    GblFlagSet(11);
    HLclearRecords();
    // RunCmd pushes its operands on the shared stack, so the stack starts empty.
    VM.opTop = 0;
  }
  FsProgramFolder dir;
};

}  // namespace

TEST_F(CursorTest, SearchFollowsGlobalFlag11) {
  char paths[6][CURSOR_NAME_BYTES];
  ASSERT_EQ(CursorCandidates("hand", paths), 6);
  // The extension is the outer order and the folder the inner one: for each extension the plain
  // name comes first, then the one under Cursor.
  const char* withFlag[] = {"hand.ANI", "Cursor\\hand.ANI", "hand.CUR", "Cursor\\hand.CUR", "hand.OVL",
                            "Cursor\\hand.OVL"};
  for (int i = 0; i < 6; ++i) EXPECT_STREQ(paths[i], withFlag[i]);
  ASSERT_EQ(CursorCandidates("hand.cur", paths), 6);
  EXPECT_STREQ(paths[0], "hand.ANI");  // the extension is replaced
  GblFlagClear(11);
  // With the flag clear only the OVL pair is left, in the same folder order.
  ASSERT_EQ(CursorCandidates("hand", paths), 2);
  EXPECT_STREQ(paths[0], "hand.OVL");
  EXPECT_STREQ(paths[1], "Cursor\\hand.OVL");
}

TEST_F(CursorTest, LoadTakesTheFirstFileThatExists) {
  struct Case {
    // The files use mixed case, while the expected name is spelled as the candidate that matched,
    // not as the file on disk. The third case shows that an ANI under Cursor beats a CUR beside
    // the program, and the fourth that an existing ANI is passed over when the flag is clear.
    std::vector<const char*> files;
    bool flag;
    const char* name;
  } cases[] = {
      {{"Cursor/hand.CUR"}, true, "Cursor\\hand.CUR"},
      {{"hand.ani", "Cursor/hand.ANI", "hand.CUR"}, true, "hand.ANI"},
      {{"Cursor/hand.ANI", "hand.CUR"}, true, "Cursor\\hand.ANI"},
      {{"hand.OVL", "hand.ANI"}, false, "hand.OVL"},
      {{"Cursor/hand.ovl"}, true, "Cursor\\hand.OVL"},
  };
  for (const Case& c : cases) {
    // A folder of its own keeps one case's files from being found by the next.
    FsProgramFolder folder;
    for (const char* f : c.files) {
      // The contents have to match the extension, in either case of letters.
      const bool ani = std::strstr(f, "ANI") || std::strstr(f, "ani");
      folder.Write(f, ani ? AniBytes() : CurBytes());
    }
    // Without the reset the repeated name "hand" would count as already loaded and the new files
    // would not be looked for.
    CursorReset();
    if (c.flag) GblFlagSet(11); else GblFlagClear(11);
    CursorLoad("hand");
    EXPECT_STREQ(CursorName(), c.name) << c.files[0];
    EXPECT_GT(CursorFromFile, 0) << c.files[0];
  }
}

TEST_F(CursorTest, ArchivedCursorsLoadAndTheSameNameIsNotLoadedTwice) {
  dir.Write("VLMR_Sys.fpk", FpkImage("Cursor\\", {{"hand.CUR", CurBytes()}}));
  ASSERT_EQ(FPKopenGameArchives(), 1);
  CursorLoad("hand");
  EXPECT_STREQ(CursorName(), "Cursor\\hand.CUR");
  EXPECT_NE(Calls().find(" Cursor\\hand.CUR#0 16x16 hot 2,3"), std::string::npos);
  // The comparison with the loaded name ignores case.
  CursorLoad("HAND");
  EXPECT_EQ(Calls(), "");  // nothing made again
  FPKcloseAll();
}

TEST_F(CursorTest, FailedLoadsLeaveNoCursorOrTheArrow) {
  CursorLoad("nothing");
  EXPECT_EQ(CursorFromFile, 0);
  EXPECT_STREQ(CursorName(), "nothing.OVL");  // the last extension tried
  // This name stands for the system's arrow and needs no file.
  CursorLoad("_arrow_");
  EXPECT_EQ(CursorFromFile, PLAT_CURSOR_ARROW);
  EXPECT_STREQ(CursorName(), "_arrow_");

  // The file claims one 32x32 cursor but ends after 8 bytes, within the first directory entry, so
  // it is found but cannot be read.
  dir.Write("Cursor/bad.CUR", std::vector<uint8_t>{0, 0, 2, 0, 1, 0, 32, 32});
  CursorLoad("bad");
  EXPECT_EQ(CursorFromFile, 0);
  ASSERT_FALSE(HLdebugOutput().empty());
  // Only the start of the message is compared; the reason after it is free to vary.
  EXPECT_EQ(HLdebugOutput().back().rfind("Cursor Load Error:[Cursor\\bad.CUR]", 0), 0u) << HLdebugOutput().back();
}

TEST_F(CursorTest, ApplyShowsTheOwnCursorOnlyWhenWanted) {
  dir.Write("Cursor/hand.CUR", CurBytes());
  struct Case {
    bool loaded;
    int32_t forced, mode;
    uint32_t hideWord;
    int32_t hidden;
    int force;
    const char* call;
  } cases[] = {
      {true, 0, 1, 0, 0, 0, "show H"},
      {true, 0, 0, 0, 0, 0, "show none"},
      {true, 1, 0, 0, 0, 0, "show H"},
      {true, 0, 1, 0x01, 0, 0, "show none"},      // byte 0 of the cursor-hide word
      {true, 0, 1, 0x100, 0, 0, "show H"},        // other bytes do not hide it
      {true, 0, 1, 0, 1, 0, "show none"},         // hidden message windows
      {true, 1, 0, 0x01, 1, 0, "show H"},         // forced over both
      {false, 1, 1, 0, 0, 0, "show none"},
  };
  for (const Case& c : cases) {
    CursorReset();
    if (c.loaded) CursorLoad("hand");
    MouseForced = c.forced;
    MouseShown = c.mode;
    CurHideWord = c.hideWord, MsgHidden = c.hidden;
    // Drops the calls made by the reset and the load, so that only those of CursorApply are
    // compared.
    HLclearRecords();
    CursorApply(0);
    std::string want = c.call;
    // The handle is known only after the load, so "H" in the table is replaced by its number here.
    if (want == "show H") want = "show " + std::to_string(CursorFromFile);
    EXPECT_EQ(Calls(), want) << c.forced << c.mode << c.hideWord << c.hidden;
    // An unforced call compares with what was last set and stays silent when it is the same; the
    // argument 1 below skips that comparison.
    CursorApply(0);
    EXPECT_EQ(Calls(), "");  // nothing changed: nothing set
    CursorApply(1);
    EXPECT_EQ(Calls(), want);  // forced: set again
  }
}

TEST_F(CursorTest, SheetCursorIsCollectedAtTheMouseWithoutAFileCursor) {
  // The request's kind is looked up in this map, so the 3 has to come back in req.kind.
  CursorKindMap[0] = 3;
  ActionState.mouseX = 120;
  ActionState.mouseY = 80;
  CursorReq req{};
  EXPECT_EQ(CursorCollect(&req), 0);  // mode 0
  MouseShown = 2;
  ASSERT_EQ(CursorCollect(&req), 1);
  EXPECT_EQ(req.kind, 3);
  EXPECT_EQ(req.x, 120);
  EXPECT_EQ(req.y, 80);
  CurHideWord = 1;
  EXPECT_EQ(CursorCollect(&req), 0);
  // Forcing wins over the hide word set just above, as it does for file cursors.
  MouseForced = 1;
  EXPECT_EQ(CursorCollect(&req), 1);

  dir.Write("Cursor/hand.CUR", CurBytes());
  CursorLoad("hand");
  HLclearRecords();
  EXPECT_EQ(CursorCollect(&req), 0);  // the file cursor is the system's pointer
  // Although it collects nothing, the call itself brings the system's pointer up to date.
  EXPECT_EQ(Calls(), "show " + std::to_string(CursorFromFile));
}

TEST_F(CursorTest, AnimatedCursorStepsItsFramesByLogicSteps) {
  dir.Write("Cursor/busy.ANI", AniBytes());
  CursorLoad("busy");
  MouseShown = 1;
  // The current handle changes with the frame shown, so the first one is kept for comparison.
  const int32_t first = CursorFromFile;
  ASSERT_GT(first, 0);
  CursorAnimate(1);
  EXPECT_EQ(CursorFromFile, first);
  CursorAnimate(1);  // rate 2 of step 0 has passed
  const int32_t second = CursorFromFile;
  EXPECT_NE(second, first);
  // Two of step 1's three logic steps have passed, so the second frame stays.
  CursorAnimate(2);
  EXPECT_EQ(CursorFromFile, second);
  CursorAnimate(1);  // rate 3 of step 1: back to the first frame
  EXPECT_EQ(CursorFromFile, first);
}

TEST_F(CursorTest, CursorCommands) {
  dir.Write("Cursor/hand.CUR", CurBytes());
  // Commands take text by variable number, so the operand 100 below names this text.
  VMvarSetText(100, "hand");
  RunCmd(cmdMouse, {1, 100});
  EXPECT_EQ(MouseShown, 1);
  EXPECT_STREQ(CursorName(), "Cursor\\hand.CUR");
  EXPECT_EQ(HLcursorShown(), CursorFromFile);
  // 255 and -255 switch only the forced state on and off; the mode set by the earlier call stays
  // 1.
  RunCmd(cmdMouse, {255});
  EXPECT_EQ(MouseForced, 1);
  EXPECT_EQ(MouseShown, 1);
  RunCmd(cmdMouse, {-255});
  EXPECT_EQ(MouseForced, 0);

  RunCmd(cmdMouseReset, {});
  EXPECT_EQ(MouseShown, 0);
  EXPECT_EQ(CursorFromFile, 0);
  EXPECT_STREQ(CursorName(), "");
  EXPECT_EQ(HLcursorShown(), PLAT_CURSOR_NONE);

  // The third and fourth operands pick the entry [2][5], and the rest fill its fields: 10 is the
  // sheet's x, 40 the height, 4 the hot spot's y, 6 the duration and 1 the skip.
  RunCmd(cmdCurCtrl, {0, 0x103, 2, 5, 10, 20, 30, 40, 3, 4, 6, 1});
  const CursorFrame& f = CursorFrames[2][5];
  EXPECT_EQ(f.duration, 6);
  EXPECT_EQ(f.skip, 1);
  EXPECT_EQ(f.sheetX, 10);
  EXPECT_EQ(f.height, 40);
  EXPECT_EQ(f.hotY, 4);
  // Copied beforehand to show that the out-of-range pairs below are dropped, not clamped to the
  // highest entry.
  const CursorFrame before = CursorFrames[15][15];
  for (auto kf : {std::pair{16, 0}, std::pair{0, 16}, std::pair{-1, 0}}) {
    RunCmd(cmdCurCtrl, {0, 0x103, kf.first, kf.second, 1, 1, 1, 1, 1, 1, 1, 1});
  }
  EXPECT_EQ(std::memcmp(&before, &CursorFrames[15][15], sizeof before), 0);
  // 32 is the last valid index of the map.
  RunCmd(cmdCurCtrl, {0, 0x203, 32, 7});
  EXPECT_EQ(CursorKindMap[32], 7);
  RunCmd(cmdCurCtrl, {0, 0x203, 33, 7});  // past the table: nothing
  RunCmd(cmdCurCtrl, {0, 0x203, -1, 7});

  HLclearRecords();
  RunCmd(cmdMPos, {30, 40});
  EXPECT_EQ(Calls(), "warp 30 40");
  FullScreen = 0;
  RunCmd(cmdMClip, {100, 50, 200, 100});
  EXPECT_EQ(Calls(), "");  // in a window: nothing
  FullScreen = 1;
  RunCmd(cmdMClip, {100, 50, 200, 100});
  // The operands are a corner and a size, while the clip call takes edges: 100 + 200 = 300 and 50
  // + 100 = 150. The pointer is then moved inside, to the middle across and 8 below the top edge.
  EXPECT_EQ(Calls(), "clip 100 50 300 150|warp 200 58");
  EXPECT_EQ(CursorClip.enabled, 1);
  EXPECT_EQ(CursorClip.width, 200);
  // SetUp does not touch this, so it is put back for the tests that follow.
  FullScreen = 0;
}

// While a history page is replayed in the replay task the cursor commands
// change nothing, except MouseReset.
TEST_F(CursorTest, ReplayTaskLeavesTheCursorAlone) {
  EngineModeWord |= MODE_REPLAY;
  // The mode bit alone is not enough: the running task must also be the replay task, so the
  // current one is named as such.
  ReplayTask = VM.curTaskIndex;
  // Shown mode and full screen are set so that the commands would have a visible effect if they
  // were not held back.
  MouseShown = 1;
  FullScreen = 1;
  HLclearRecords();
  RunCmd(cmdMouse, {0});
  RunCmd(cmdMouse, {255});
  RunCmd(cmdMPos, {30, 40});
  RunCmd(cmdMClip, {100, 50, 200, 100});
  RunCmd(cmdCurCtrl, {0, 0x203, 3, 9});
  EXPECT_EQ(MouseShown, 1);
  EXPECT_EQ(MouseForced, 0);
  EXPECT_EQ(CursorKindMap[3], 0);
  EXPECT_EQ(CursorClip.enabled, 0);
  EXPECT_EQ(Calls(), "");
  // The reset is let through even now and turns the cursor off.
  RunCmd(cmdMouseReset, {});
  EXPECT_EQ(MouseShown, 0);
  FullScreen = 0;
  // The replay state is global as well and would hold back the commands of later tests.
  EngineModeWord &= ~MODE_REPLAY;
  ReplayTask = -1;
}
