/*
 * Tests the input method layer, with the HLime calls acting as the user and the system, and the
 * suppression of the screen saver by hooks. The engine states wishes in globals, and IMEupdate
 * enforces them and takes in the composition, so most tests set something up, update, and then
 * look at both ImeComposition and the platform side. Message handling, the length limit and a
 * missing input context have tests of their own. The Hooks tests at the end use no input method.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "input/ime.h"
#include "platform/headless/headless.h"
#include "platform/headless/hl_input.h"
#include "platform/ime.h"
#include "shell/frame.h"
#include "shell/probe.h"

namespace {
// Attaches with the narrow mode and start-up wishes, under which the input method is disabled and
// closed; a test of compositions has to call AllowInput first.
class Ime : public ::testing::Test {
 protected:
  void SetUp() override {
    ImeWideMode = 0;
    IMEattach(&window_);
    IMEresetWishes();
  }
  void TearDown() override { IMEdetach(); }
  // Lets the IME command's wishes through for a test of the composition.
  void AllowInput() {
    ImeEnableWish = 1;
    ImeOpenWish = 1;
    // The wishes are plain globals and reach the input method only through this update.
    IMEupdate();
  }
  // Only its address is used, as the window handle.
  int window_ = 0;
};

std::string Segment(int s) {
  const ImePart& p = ImeComposition.segment[s];
  // The length counts bytes in narrow mode and 16-bit units in wide mode, so wide text takes twice
  // as many bytes.
  int unit = ImeWideMode ? 2 : 1;
  return std::string(reinterpret_cast<const char*>(p.data), static_cast<size_t>(p.length * unit));
}

TEST_F(Ime, StartUpWishesKeepItDisabledAndClosedWhateverTheUserDoes) {
  HLimeUserSetEnabled(true);
  HLimeUserSetOpen(true);
  IMEupdate();
  EXPECT_EQ(PLATimeEnabled(), 0);
  EXPECT_EQ(PLATimeOpen(), 0);
  EXPECT_EQ(IMEenable(1), 0);  // the setter obeys the wish
  EXPECT_EQ(PLATimeEnabled(), 0);
}

TEST_F(Ime, WishesAreEnforcedAtTheNextUpdate) {
  struct Case {
    int32_t enable, open, ui;
    bool userEnabled, userOpen;
    int enabled, opened, showUi;
  };
  // A wish of 0 or 1 overrides the user, and 2 leaves the setting alone. In the fourth row the
  // user's closed state therefore survives, while in the fifth the wish to show the windows opens
  // it all the same.
  const Case cases[] = {
      {1, 1, 0, false, false, 1, 1, 0},
      {1, 0, 0, true, true, 1, 0, 0},
      {1, 2, 2, true, true, 1, 1, 0},   // left to the user
      {1, 2, 2, true, false, 1, 0, 0},
      {1, 2, 1, true, false, 1, 1, 1},  // showing its own windows opens it
      {0, 1, 1, true, true, 0, 0, 0},   // disabled wins
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.enable << c.open << c.ui << c.userEnabled << c.userOpen);
    // A row whose ui wish is 2 keeps the flag it finds, so the flag must not carry over from the
    // row before.
    IMEsetThirdFlag(0);
    ImeState.showUi = 0;
    ImeEnableWish = c.enable;
    ImeOpenWish = c.open;
    ImeUiWish = c.ui;
    HLimeUserSetEnabled(c.userEnabled);
    HLimeUserSetOpen(c.userOpen);
    IMEupdate();
    EXPECT_EQ(PLATimeEnabled(), c.enabled);
    EXPECT_EQ(PLATimeOpen(), c.opened);
    EXPECT_EQ(IMEgetThirdFlag(), c.showUi);
  }
}

TEST_F(Ime, ShowingItsOwnWindowsPassesEveryMessageOn) {
  ImeEnableWish = 1;
  ImeOpenWish = 2;
  ImeUiWish = 1;
  IMEupdate();
  ASSERT_EQ(IMEgetThirdFlag(), 1);
  EXPECT_EQ(PLATimeOpen(), 1);
  void* w = &window_;
  int32_t result = 0;
  for (int kind : {PIME_START_COMPOSITION, PIME_COMPOSITION, PIME_END_COMPOSITION, PIME_CHAR, PIME_KEYDOWN,
                   PIME_SELECT, PIME_CONTROL}) {
    uint32_t wp = 0, lp = 0;
    // A return of 0 passes the message on to the default handling; 1 means the engine took it.
    EXPECT_EQ(IMEonMessage(&w, &kind, &wp, &lp, &result), 0) << kind;
  }
  int ctx = PIME_SET_CONTEXT;
  uint32_t wp = 1, lp = 0xC000000F | 0x100;
  IMEonMessage(&w, &ctx, &wp, &lp, &result);
  EXPECT_EQ(lp, 0xC000010Fu);  // left as it was
  ImeUiWish = 0;
  IMEupdate();
  EXPECT_EQ(IMEgetThirdFlag(), 0);
  int start = PIME_START_COMPOSITION;
  EXPECT_EQ(IMEonMessage(&w, &start, &wp, &lp, &result), 1);
  IMEonMessage(&w, &ctx, &wp, &lp, &result);
  // The same lp went in as 0xC000010F: the bits of 0xC000000F are removed and the unrelated 0x100
  // survives.
  EXPECT_EQ(lp, 0x100u);  // the default handling runs without its windows
}

TEST_F(Ime, NotificationsOfItsWindowsAskForARedraw) {
  void* w = &window_;
  int32_t result = 0;
  for (uint32_t n : {1u, 2u, 3u, 4u, 5u, 13u, 6u}) {
    ImeState.redraw = ImeLatchClear = 0;
    int kind = PIME_NOTIFY;
    uint32_t wp = n, lp = 0;
    int handled = IMEonMessage(&w, &kind, &wp, &lp, &result);
    // Of the numbers tried, 6 stands for a notification the engine does not know.
    bool known = n != 6;
    EXPECT_EQ(handled, 1) << n;  // unknown ones are still taken while the engine draws
    EXPECT_EQ(ImeState.redraw, known ? 1 : 0) << n;
    EXPECT_EQ(ImeLatchClear, known ? 1 : 0) << n;
  }
}

TEST_F(Ime, ConversionWishTableLaterEntriesWin) {
  struct Case {
    uint32_t wish, mode;
  };
  // The matching entries are not combined; the last one replaces the mode. For 0x4001, bit 0x4000
  // gives 0x19 and bit 0x1 then gives 0x00, where an OR would have left 0x19.
  for (Case c : {Case{0x4000, 0x19}, Case{0x2000, 0x1B}, Case{0x400, 0x09}, Case{0x200, 0x0B}, Case{0x100, 0x08},
                 Case{0x20, 0x13}, Case{0x2, 0x03}, Case{0x1, 0x00}, Case{0x4001, 0x00}, Case{0x6000, 0x1B}})
    EXPECT_EQ(IMEconversionOfWish(c.wish), c.mode) << std::hex << c.wish;
  for (Case c : {Case{0x10, 0x08}, Case{0x8, 0x01}, Case{0x4, 0x10}, Case{0x2, 0x04}, Case{0x1, 0x00},
                 Case{0x12, 0x04}})
    EXPECT_EQ(IMEsentenceOfWish(c.wish), c.mode) << std::hex << c.wish;
  AllowInput();
  // Starts from modes that differ from the expected ones, so a wish that did nothing would be
  // noticed.
  PLATimeSetConversion(0x19, 0x08);
  ImeConvWish = 0x4000 | 0x1;
  ImeSentWish = 0x4;
  IMEupdate();
  EXPECT_EQ(HLimeConversion(), 0x00u);
  EXPECT_EQ(HLimeSentence(), 0x10u);
  ImeConvWish = 0;
  IMEupdate();
  EXPECT_EQ(HLimeConversion(), 0x00u);  // no wish: left as it is
}

TEST_F(Ime, SegmentTable) {
  AllowInput();
  struct Case {
    std::string text, attrs;
    std::vector<std::string> segments;  // 0..6
  };
  const std::string a = "\x82\xa0";  // a double-byte character counts as one
  // The place of an attribute matters as well as its value. A 2 before the target goes to segment
  // 0 and after it to segment 4. A 1 normally goes to segment 2 and a 3 to segment 1, but a 1
  // after a 0, or a 3 after a 1, falls into segment 5.
  const Case cases[] = {
      {"abc", "210", {"a", "", "b", "c", "", "", ""}},
      {"abc", "213", {"a", "", "b", "", "", "c", ""}},
      {"abc", "230", {"a", "b", "", "c", "", "", ""}},
      {"abc", "212", {"a", "", "b", "", "c", "", ""}},
      {"ab", "33", {"", "ab", "", "", "", "", ""}},
      {"ab", "11", {"", "", "ab", "", "", "", ""}},
      {"ab", "01", {"", "", "", "a", "", "b", ""}},
      {"ab", "45", {"", "", "", "", "", "a", "b"}},
      {"abc", "232", {"a", "b", "", "", "c", "", ""}},
      {"ab", "92", {"b", "", "", "", "", "a", ""}},  // the first takes segment 5, state 0 carries on
      {"ab", "29", {"ab", "", "", "", "", "", ""}},  // an unknown attribute follows the character before
      {a + "b" + a, "212", {a, "", "b", "", a, "", ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text + " / " + c.attrs);
    HLimeCompose(c.text, c.attrs, "", 0);
    IMEupdate();
    // A bit marks a segment that holds text, not one that differs from the last update: "213"
    // fills segments 0, 2 and 5 and gives 0x25, though segment 0 held the same "a" in the row
    // before.
    uint32_t mask = 0;
    for (int s = 0; s < IME_SEGMENTS; ++s) {
      EXPECT_EQ(Segment(s), c.segments[static_cast<size_t>(s)]) << "segment " << s;
      if (!c.segments[static_cast<size_t>(s)].empty()) mask |= 1u << s;
    }
    EXPECT_EQ(ImeComposition.changed, mask);
  }
}

TEST_F(Ime, SegmentsInWideModeCountCharacters) {
  ImeWideMode = 1;
  AllowInput();
  HLimeCompose("a\x82\xa0" "c", "213", "", 2);
  IMEupdate();
  // Four bytes of input make three characters. The middle one has attribute 1, so it lands in
  // segment 2 and is read back low byte first.
  EXPECT_EQ(ImeComposition.comp.length, 3);
  EXPECT_EQ(ImeComposition.segment[2].length, 1);
  EXPECT_EQ(ImeComposition.segment[2].data[0] | (ImeComposition.segment[2].data[1] << 8), 0x3042);
  EXPECT_EQ(ImeComposition.cursor, 2);
}

TEST_F(Ime, ResultAndEmptiedCompositionAskForTheLatchClear) {
  AllowInput();
  HLimeCompose("ab", "00", "", 2);
  HLimeCommit("AB");
  IMEupdate();
  // Bits 0 to 6 belong to the segments; bit 7 reports a result.
  EXPECT_EQ(ImeComposition.changed, 0x80u);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(ImeComposition.result.data), 2), "AB");
  EXPECT_EQ(ImeComposition.comp.length, 0);
  ImeLatchClear = 0;
  // A composition message with no text behind it is what an emptied composition looks like.
  HLimeQueue(PIME_COMPOSITION, 0, 0);
  IMEupdate();
  EXPECT_EQ(ImeLatchClear, 1);
}

struct LimitCase {
  const char* name;
  bool wide;
  std::string comp, reading;
  int limit;
  int compUnits, readUnits;
};

std::string Repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

TEST_F(Ime, LengthLimitCutsWithoutSplittingAndTrimsTheReading) {
  const std::string kana = "\xb1";            // half-width katakana: one byte
  const std::string wideA = "\x82\xa0";       // two bytes
  const std::string voiced = "\xde";          // half-width voiced mark
  // The reading loses one unit for each character cut, two for a voiced mark, and stops at zero.
  // With 199 letters and a double-byte character, a cut at 200 would split the character, so 199
  // remain and the reading drops from 10 to 9. In wide mode the limit still counts double-byte
  // characters as two: that text has only 200 units, yet it is cut as well.
  const LimitCase cases[] = {
      {"201 single-byte at 200", false, Repeat("a", 201), Repeat(kana, 201), 200, 200, 200},
      {"double-byte at the cut", false, Repeat("a", 199) + wideA, Repeat(kana, 10), 200, 199, 9},
      {"voiced mark cut", false, Repeat("a", 200) + voiced, Repeat(kana, 10), 200, 200, 8},
      {"empty reading", false, Repeat("a", 201), "", 200, 200, 0},
      {"reading shorter than the cut", false, Repeat("a", 205), Repeat(kana, 3), 200, 200, 0},
      {"wide: 201 at 200", true, Repeat("a", 201), Repeat(kana, 201), 200, 200, 200},
      {"wide: double-byte counts two", true, Repeat("a", 199) + wideA, Repeat(kana, 10), 200, 199, 9},
      {"wide: voiced mark", true, Repeat("a", 200) + voiced, Repeat(kana, 10), 200, 200, 8},
  };
  for (const LimitCase& c : cases) {
    SCOPED_TRACE(c.name);
    ImeWideMode = c.wide ? 1 : 0;
    // Without this, a composition kept from the previous row could be brought back in place of the
    // cut the row expects.
    HLimeCompose("", "", "", 0);  // nothing kept from before
    IMEupdate();
    AllowInput();
    ImeCompLimit = c.limit;
    // The counter runs on through the loop, so only its difference says that this row cancelled
    // once.
    int cancels = HLimeCancelCount();
    HLimeCompose(c.comp, std::string(c.comp.size(), '0'), c.reading, 0);
    IMEupdate();
    EXPECT_EQ(ImeComposition.comp.length, c.compUnits);
    EXPECT_EQ(ImeComposition.read.length, c.readUnits);
    EXPECT_EQ(HLimeCancelCount(), cancels + 1);
    // The input method holds the cut composition too.
    EXPECT_LE(HLimeCompositionSjis().size(), static_cast<size_t>(c.limit));
  }
}

TEST_F(Ime, GrowingPastTheLimitGoesBackToTheKeptComposition) {
  AllowInput();
  HLimeCompose(Repeat("a", 200), std::string(200, '0'), Repeat("\xb1", 200), 200);
  IMEupdate();
  ASSERT_EQ(ImeComposition.comp.length, 200);
  HLimeCompose(Repeat("a", 200) + "b", std::string(201, '0'), Repeat("\xb1", 201), 201);
  IMEupdate();
  // The composition from before the extra letter returns whole, with its full reading. The lengths
  // alone would look the same after a cut; the revert count tells the two apart.
  EXPECT_EQ(HLimeCompositionSjis(), Repeat("a", 200));
  EXPECT_EQ(HLimeReadingSjis(), Repeat("\xb1", 200));
  EXPECT_EQ(HLimeRevertCount(), 1);
  EXPECT_EQ(HLimeWriteCount(), 3);
  EXPECT_EQ(ImeComposition.comp.length, 200);
  EXPECT_EQ(ImeComposition.segment[3].length, 200);
}

TEST_F(Ime, WithoutRewritingTheEngineKeepsACutCopy) {
  // The input method now refuses to be rewritten, so its own text stays at 12 while the engine's
  // copy, the cursor and later the result are held to 10.
  HLimeSetRewrite(false);
  AllowInput();
  ImeCompLimit = 10;
  HLimeCompose(Repeat("a", 12), std::string(12, '0'), Repeat("\xb1", 12), 12);
  IMEupdate();
  EXPECT_EQ(HLimeCancelCount(), 0);
  EXPECT_EQ(HLimeCompositionSjis().size(), 12u);
  EXPECT_EQ(ImeComposition.comp.length, 10);
  EXPECT_EQ(ImeComposition.read.length, 10);
  EXPECT_EQ(ImeComposition.cursor, 10);
  HLimeCommit(Repeat("z", 12));
  IMEupdate();
  EXPECT_EQ(ImeComposition.result.length, 10);
}

TEST_F(Ime, GetCompositionTerminatesWithinTheBuffer) {
  AllowInput();
  HLimeCompose("abc", "000", "", 3);
  IMEupdate();
  char narrow[3] = {'x', 'x', 'x'};
  // The return value is in bytes and leaves out the terminator, which always gets room: three
  // bytes hold "ab" and a zero.
  EXPECT_EQ(IMEgetComposition(PIME_GCS_COMPSTR, narrow, 3), 2);
  EXPECT_EQ(std::string(narrow), "ab");
  ImeWideMode = 1;
  char16_t wide[3] = {u'x', u'x', u'x'};
  // Five bytes hold one 16-bit character and its terminator; the odd byte is left over, and 2 is
  // returned for the one character.
  EXPECT_EQ(IMEgetComposition(PIME_GCS_COMPSTR, wide, 5), 2);
  EXPECT_EQ(wide[0], u'a');
  EXPECT_EQ(wide[1], 0);
  IMEdetach();
  // Without a context the answer is -1, which keeps it apart from an empty composition.
  EXPECT_EQ(IMEgetComposition(PIME_GCS_COMPSTR, narrow, 3), -1);
  EXPECT_EQ(IMEupdate(), 0);
  EXPECT_EQ(IMEgetThirdFlag(), 0);
}

TEST_F(Ime, CandidateWindowFollowsTheField) {
  EXPECT_EQ(IMEsetCandidateRect(120, 500, 300, 24), 1);
  EXPECT_EQ(HLimeCandidateX(), 120);
  EXPECT_EQ(HLimeCandidateY(), 500);
}

TEST_F(Ime, WithoutAnInputContextEverythingIsANoOp) {
  // The fixture has already attached, so the context must be given up before an attach can fail to
  // get one.
  IMEdetach();
  HLimeSetAvailable(false);
  IMEattach(&window_);
  EXPECT_EQ(ImeState.context, 0);
  EXPECT_EQ(IMEenable(1), 0);
  EXPECT_EQ(IMEsetOpen(1), 0);
  EXPECT_EQ(IMEsetThirdFlag(1), 0);
  EXPECT_EQ(IMEsetConversion(1, 1), 0);
  EXPECT_EQ(IMEsetCandidateRect(0, 0, 1, 1), 0);
  void* w = &window_;
  int kind = PIME_START_COMPOSITION;
  uint32_t wp = 0, lp = 0;
  int32_t r = 0;
  EXPECT_EQ(IMEonMessage(&w, &kind, &wp, &lp, &r), 0);
}

TEST(Hooks, RemovalAtCloseAndTheSuppression) {
  // Removing hooks when none are installed counts as success.
  EXPECT_EQ(HOOKenable(nullptr, 1, 0), 1);  // what the window asks when it closes
  EXPECT_EQ(HLhooksInstalled(), 0);
  EXPECT_EQ(HOOKenable(nullptr, 2, 1), 0);  // no such function
  EXPECT_EQ(HOOKenable(nullptr, 1, 1), 1);
  // One request installs two hooks.
  EXPECT_EQ(HLhooksInstalled(), 2);
  EXPECT_EQ(HOOKactive(), 1);
  int32_t command = 0xF140;
  HOOKsystemCommand(0, 0, &command);
  // Clearing the command to 0 is how the screen saver request is swallowed.
  EXPECT_EQ(command, 0);
  command = 0xF140;
  HOOKsystemCommand(1, -1, &command);  // negative codes pass straight on
  EXPECT_EQ(command, 0xF140);
  // The command is still 0xF140 here, because the negative code left it alone. The first argument
  // selects which of the two hooks is named in the debug text.
  HOOKsystemCommand(1, 0, &command);
  ASSERT_GE(HLdebugOutput().size(), 2u);
  EXPECT_EQ(HLdebugOutput()[0], "MessageHook:SC_SCREENSAVE ignore");
  EXPECT_EQ(HLdebugOutput()[1], "CallMessageHook:SC_SCREENSAVE ignore");
  EXPECT_EQ(HOOKenable(nullptr, 1, 0), 1);
  EXPECT_EQ(HLhooksInstalled(), 0);
  EXPECT_EQ(HOOKactive(), 0);
  command = 0xF140;
  // Once the hooks are removed, the same call leaves the command untouched.
  HOOKsystemCommand(0, 0, &command);
  EXPECT_EQ(command, 0xF140);
}

TEST(Hooks, FailedInstallLeavesNothingInstalled) {
  HLhookFailInstall(true);
  // The two hooks stand or fall together: a failure returns 0 and neither stays behind.
  EXPECT_EQ(HOOKenable(nullptr, 1, 1), 0);
  EXPECT_EQ(HLhooksInstalled(), 0);
  EXPECT_EQ(HOOKactive(), 0);
}
}  // namespace
