// The movie slots on the headless backend: loads from loose files and from
// an archive's temporary copy, the screen while a movie plays, the end of a
// movie at the poll, the state stack, mixed streams and the MovieS command.
#include "sound/movie.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "fs/archive.h"
#include "gfx/display.h"
#include "input/modeword.h"
#include "gfx/render.h"
#include "platform/audio.h"
#include "platform/headless/headless.h"
#include "platform/headless/hl_audio.h"
#include "platform/headless/hl_window.h"
#include "platform/movie.h"
#include "platform/window.h"
#include "script/args.h"
#include "script/vm.h"
#include "sound/cmd_snd.h"
#include "sound/snd.h"
#include "support/fs_fixtures.h"
#include "support/movie_fixtures.h"

namespace {

// Each test loads movies into numbered slots, moves the headless clock by hand and polls, then
// reads the slots, screen pixels, captured sound or debug output. The clock counts milliseconds
// while movie positions use finer units, so positions are compared through kMs. The fixture builds
// its files, archive, temporary folder and devices anew for each test, but slots, master volumes,
// script variables and the no-draw word are globals, so a test that changes them must restore them
// or leave that to SetUp and TearDown. RunMovieS drives the same slots through the script command
// instead of direct calls.
constexpr int64_t kMs = MOVIE_UNITS_PER_SECOND / 1000;
constexpr int32_t kShown = 1;

// The buffer is sized from the file system and then cut to the bytes really read, so a short read
// leaves no zero tail. A missing file makes file_size throw before anything is opened.
std::vector<uint8_t> ReadAll(const std::filesystem::path& p) {
  std::vector<uint8_t> out(std::filesystem::file_size(p));
  FILE* f = std::fopen(p.c_str(), "rb");
  if (f) {
    out.resize(std::fread(out.data(), 1, out.size(), f));
    std::fclose(f);
  }
  return out;
}

// Compares the three low bytes one by one and ignores the top one. A byte may be off by up to 28
// of 255, because the clip passes through lossy video coding and an exact match would be brittle.
void ExpectColour(uint32_t pixel, uint32_t rgb, const std::string& where) {
  for (int shift : {0, 8, 16}) {
    const int got = static_cast<int>((pixel >> shift) & 0xFF), want = static_cast<int>((rgb >> shift) & 0xFF);
    EXPECT_NEAR(got, want, 28) << where << std::hex << " pixel " << pixel << " want " << rgb;
  }
}

class MovieSlotsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    tmp = dir.path() / "tmp";
    std::filesystem::create_directories(tmp);
    // The temporary folder is redirected before any movie is loaded, so that TempFiles counts only
    // what the test itself caused to be copied.
    setenv("TMPDIR", tmp.c_str(), 1);
    ASSERT_EQ(PLATaudioOpen(), 1);
    ASSERT_EQ(PLATwindowCreate("movies", 0), 1);
    std::filesystem::create_directories(dir.path() / "Movie");
    ASSERT_TRUE(WriteTestClip(dir.path() / "Movie/clip.mpg"));
    // Both clips come from the same fixture and differ only in name, which lets later tests put a
    // difference down to the name alone.
    ASSERT_TRUE(WriteTestClip(dir.path() / "Movie/efclip.mpg"));
    dir.Write("Movie/notamovie.mpg", "words, not pictures");
    // The archive is built from the bytes of clip.mpg, so this must follow the WriteTestClip call
    // above. No loose arc.mpg exists: that name can be found in the archive only.
    dir.Write("VLMR_AD1.fpk", FpkImage("Movie\\", {{"arc.mpg", ReadAll(dir.path() / "Movie/clip.mpg")}}));
    ASSERT_EQ(FPKopenGameArchives(), 1);
    // The master volumes are globals, and one test lowers the effect master. Setting them all to
    // 100 here keeps that from reaching the next test.
    for (auto& side : SndMasterVolume) side[0] = side[1] = 100;
    MovieInit();
  }
  void TearDown() override {
    // The movies go first, while the archives, window and audio they were opened with still exist.
    MovieRelease();
    FPKcloseAll();
    PLATwindowDestroy();
    PLATaudioClose();
    unsetenv("TMPDIR");
  }
  int TempFiles() const {
    int n = 0;
    for (const auto& e : std::filesystem::directory_iterator(tmp)) n += e.is_regular_file() ? 1 : 0;
    return n;
  }
  int64_t Pos(int slot) const {
    // The -1 start value cannot be mistaken for a real position if the call writes nothing.
    int64_t p = -1;
    PLATmovieGetPos(MovieSlots[slot].movie, &p);
    return p;
  }
  FsProgramFolder dir;
  std::filesystem::path tmp;
};

TEST_F(MovieSlotsTest, AShownMovieCoversThePictureUntilItsEndClosesTheSlot) {
  // Width and height of -1 take the clip's own size. The edge checks below rely on it being 64
  // wide: x = 99 and x = 164 must be black.
  ASSERT_EQ(MovieLoad(0, "clip", 51, 100, 50, -1, -1, kShown, 0, 0, -1, -1), 1);
  EXPECT_STREQ(MovieSlots[0].streamNames[0], "Movie\\clip.MPG");
  EXPECT_EQ(MovieSlots[0].playing, 1);
  EXPECT_EQ(MovieFind(51), 0);
  EXPECT_EQ(MovieFind(52), -1);
  EXPECT_EQ(MovieAnyPlaying(), 1);
  EXPECT_NE(forceNoDraw & NODRAW_MOVIE, 0);
  EXPECT_EQ(DXGLpresent(0, nullptr, 0), 0);  // presentation is suspended

  // The first step is 100 ms and the others 400 ms, so the clock stands at 100, 500, 900 and 1300
  // ms after the load when each colour is checked.
  for (int64_t at : {100, 500, 900, 1300}) {
    HLsetClock(HLclock() + (at == 100 ? 100 : 400));
    EXPECT_EQ(MoviePoll(), 1);
    ExpectColour(HLwindowScreenPixel(100 + 32, 50 + 24), TestClipColourAt(at), "at " + std::to_string(at));
  }
  EXPECT_EQ(HLwindowScreenPixel(99, 50) & 0xFFFFFF, 0u);  // outside the movie's rectangle
  EXPECT_EQ(HLwindowScreenPixel(100 + 64, 50) & 0xFFFFFF, 0u);

  // 1300 + 500 = 1800 ms lies past the clip's end. The poll is what notices this, closes the slot,
  // lifts the suspension and leaves the picture black.
  HLsetClock(HLclock() + 500);
  EXPECT_EQ(MoviePoll(), 0);
  EXPECT_EQ(MovieSlots[0].movie, 0u);
  EXPECT_EQ(MovieFind(51), -1);
  EXPECT_EQ(MovieAnyPlaying(), 0);
  EXPECT_EQ(forceNoDraw & NODRAW_MOVIE, 0);
  EXPECT_EQ(HLwindowScreenPixel(100 + 32, 50 + 24) & 0xFFFFFF, 0u);
}

TEST_F(MovieSlotsTest, ALoopingMovieStartsAgainAndTheScriptsNoDrawReasonIsKept) {
  // A second no-draw reason is set beforehand so that closing the movie can be seen to clear its
  // own bit and no other.
  RENsetNoDraw(NODRAW_SCRIPT, 1);
  ASSERT_EQ(MovieLoad(1, "clip", 0, 0, 0, 64, 48, kShown, 1, 0, -1, -1), 1);
  HLsetClock(HLclock() + 1700);
  EXPECT_EQ(MoviePoll(), 1);
  EXPECT_EQ(MovieSlots[1].playing, 1);
  // The clock is at 1700 ms, yet the position is below 40 ms: the poll that finds the end starts
  // the clip from its beginning. That is why 500 ms later the colour for 500 is expected.
  EXPECT_LT(Pos(1), 40 * kMs);
  HLsetClock(HLclock() + 500);
  ExpectColour(HLwindowScreenPixel(10, 10), TestClipColourAt(500), "after the restart");
  MovieClose(1);
  EXPECT_EQ(forceNoDraw, NODRAW_SCRIPT);
  // The no-draw word outlives the test, and others expect it to be exactly 0.
  RENsetNoDraw(NODRAW_SCRIPT, 0);
}

TEST_F(MovieSlotsTest, AHiddenMovieLeavesThePresentationAlone) {
  // Without the shown flag the movie still counts as playing, but it sets no no-draw reason.
  ASSERT_EQ(MovieLoad(2, "clip", 0, 0, 0, -1, -1, 0, 0, 0, -1, -1), 1);
  EXPECT_EQ(MovieAnyPlaying(), 1);
  EXPECT_EQ(forceNoDraw, 0);
  EXPECT_EQ(PLATmovieAnyVisible(), 0);
}

TEST_F(MovieSlotsTest, FailedLoadsShowNothingAndSuspendNothing) {
  const char* names[] = {"missing", "notamovie", "arc"};  // arc: archived without the copy flag
  for (const char* name : names) {
    SCOPED_TRACE(name);
    // The line count is taken before each load so that the error found at the back must be a new
    // one, not left over from the previous name.
    const size_t lines = HLdebugOutput().size();
    EXPECT_EQ(MovieLoad(0, name, 0, 0, 0, -1, -1, kShown, 0, 0, -1, -1), 0);
    EXPECT_EQ(MovieSlots[0].movie, 0u);
    EXPECT_EQ(forceNoDraw, 0);
    ASSERT_GT(HLdebugOutput().size(), lines);
    EXPECT_NE(HLdebugOutput().back().find("Movie Load Error:["), std::string::npos);
  }
  // After the loop the last line belongs to "arc", and the message carries the name with its
  // extension added.
  EXPECT_NE(HLdebugOutput().back().find("arc.MPG"), std::string::npos);
  EXPECT_EQ(TempFiles(), 0);
  // Valid slots are 0 to 7, so 8 and -1 are the nearest values outside on either side.
  EXPECT_EQ(MovieLoad(8, "clip", 0, 0, 0, -1, -1, kShown, 0, 0, -1, -1), 0);
  EXPECT_EQ(MovieLoad(-1, "clip", 0, 0, 0, -1, -1, kShown, 0, 0, -1, -1), 0);
}

TEST_F(MovieSlotsTest, AnArchivedMoviePlaysFromItsCopyWhichOutlivesAPushAndGoesAtClose) {
  ASSERT_EQ(MovieLoad(3, "arc", 0, 0, 0, -1, -1, kShown | MOVIE_COPY_OUT, 0, 0, -1, -1), 1);
  // The path is copied out of the slot now, because it is needed after the slot has been closed.
  const std::filesystem::path copy = MovieSlots[3].streamPaths[0];
  EXPECT_EQ(copy.parent_path(), tmp);
  EXPECT_EQ(copy.filename(), "VLM1.MPG");
  EXPECT_TRUE(std::filesystem::exists(copy));
  // A second copy takes the next free number.
  ASSERT_EQ(MovieLoad(4, "arc", 0, 0, 0, -1, -1, MOVIE_COPY_OUT, 0, 0, -1, -1), 1);
  EXPECT_EQ(std::filesystem::path(MovieSlots[4].streamPaths[0]).filename(), "VLM2.MPG");

  HLsetClock(HLclock() + 300);
  MoviePushState();
  EXPECT_EQ(MovieSlots[3].paused, 1);
  // These 800 ms pass while the movie is on the stack and must not count: after the pop the
  // position is still about 300 ms, not 1100.
  HLsetClock(HLclock() + 800);
  MoviePopState();
  EXPECT_TRUE(std::filesystem::exists(copy));
  EXPECT_EQ(MovieSlots[3].playing, 1);
  EXPECT_NEAR(static_cast<double>(Pos(3)), 300.0 * kMs, 40.0 * kMs);
  ASSERT_EQ(MovieClose(3), 1);
  EXPECT_FALSE(std::filesystem::exists(copy));
  // Closing slot 3 deletes its own copy only; the file left is that of slot 4, which MovieRelease
  // then removes. TearDown calls MovieRelease again, so a second call must be harmless.
  EXPECT_EQ(TempFiles(), 1);
  MovieRelease();
  EXPECT_EQ(TempFiles(), 0);
}

TEST_F(MovieSlotsTest, PushAndPopKeepPositionsPausesAndTheirDepthLimits) {
  ASSERT_EQ(MovieLoad(0, "clip", 0, 0, 0, -1, -1, kShown, 0, 0, -1, -1), 1);
  ASSERT_EQ(MovieLoad(5, "efclip", 0, 0, 0, -1, -1, 0, 1, 0, -1, -1), 1);
  HLsetClock(HLclock() + 200);
  // Slot 5 is paused at 200 ms by hand, before any push. The pops must bring it back paused at
  // that place, while slot 0, running until 400 ms, must resume.
  MoviePause(5, 1);
  HLsetClock(HLclock() + 200);
  EXPECT_EQ(MoviePopState(), 1);  // depth 0: nothing
  EXPECT_EQ(MovieSlots[0].paused, 0);

  MoviePushState();
  HLsetClock(HLclock() + 300);
  MoviePushState();  // the first saved position stays
  // These make five pushes in all, and the depth must then stand at MOVIE_STACK_LEVELS. The pops
  // below are counted by that constant, not by the number of pushes.
  for (int i = 0; i < 3; ++i) MoviePushState();
  EXPECT_EQ(MovieStackDepth, MOVIE_STACK_LEVELS);
  EXPECT_EQ(MovieSlots[0].savedPosition, MovieStateStack[0][0].savedPosition);
  EXPECT_NEAR(static_cast<double>(MovieSlots[0].savedPosition), 400.0 * kMs, 20.0 * kMs);
  // A poll result of 0 therefore does not prove that no slot is open.
  EXPECT_EQ(MoviePoll(), 0);  // every slot paused
  for (int i = 0; i < MOVIE_STACK_LEVELS; ++i) MoviePopState();
  EXPECT_EQ(MovieStackDepth, 0);

  EXPECT_EQ(MovieSlots[0].paused, 0);
  EXPECT_EQ(MovieSlots[5].paused, 1);
  EXPECT_EQ(MovieSlots[5].loop, 1);
  EXPECT_STREQ(MovieSlots[5].streamNames[0], "Movie\\efclip.MPG");  // carried into the rebuilt slot
  EXPECT_NEAR(static_cast<double>(Pos(0)), 400.0 * kMs, 40.0 * kMs);
  EXPECT_NEAR(static_cast<double>(Pos(5)), 200.0 * kMs, 40.0 * kMs);
  EXPECT_NE(forceNoDraw & NODRAW_MOVIE, 0);
  // Slot 0 resumed at about 400 ms, so 500 ms more gives the colour for 900. The 300 ms between
  // the pushes are not counted.
  HLsetClock(HLclock() + 500);
  ExpectColour(HLwindowScreenPixel(30, 20), TestClipColourAt(900), "resumed");
}

TEST_F(MovieSlotsTest, EffectMoviesFollowTheEffectMasterOthersTheMusicMaster) {
  HLaudioSetCapture(true);
  // Each percent below 100 is one decibel: 80 gives -20 dB, which is a tenth of the amplitude.
  SndMasterVolume[SND_EFFECT][0] = SndMasterVolume[SND_EFFECT][1] = 80;  // -20 dB
  // Finds the largest absolute sample from a given index on, so that a measurement can leave out
  // everything captured earlier, including the other clip's sound.
  const auto peak = [](size_t from) {
    int p = 0;
    const auto& cap = HLaudioCaptured();
    for (size_t i = from; i < cap.size(); ++i) p = std::max(p, std::abs(int{cap[i]}));
    return p;
  };
  ASSERT_EQ(MovieLoad(0, "clip", 0, 0, 0, -1, -1, 0, 0, 0, -1, -1), 1);
  HLsetClock(HLclock() + 200);
  // Measuring starts 200 ms into the clip and covers the next 400 ms. The second clip is measured
  // over the same stretch, which makes the two peaks comparable.
  size_t mark = HLaudioCaptured().size();
  HLsetClock(HLclock() + 400);
  const int music = peak(mark);
  MovieClose(0);
  ASSERT_EQ(MovieLoad(0, "efclip", 0, 0, 0, -1, -1, 0, 0, 0, -1, -1), 1);
  HLsetClock(HLclock() + 200);
  mark = HLaudioCaptured().size();
  HLsetClock(HLclock() + 400);
  const int effect = peak(mark);
  // The lower bound keeps the ratio check meaningful, since two silent clips would satisfy it too.
  // With a music peak of 8000 the effect must lie within 800 ± 200.
  EXPECT_GT(music, 6000);
  EXPECT_NEAR(effect, music / 10, music / 40);
}

TEST_F(MovieSlotsTest, StreamsAreAddedToAnOpenSlotUpToFour) {
  // Opened by the first, not played.
  ASSERT_EQ(MovieLoadAdd(6, "clip", 53, 0, 0, 64, 48, kShown, 0, 1.f), 1);
  EXPECT_EQ(MovieSlots[6].playing, 0);
  // MovieFind passes over a slot that is open but not playing; the same id is found once MoviePlay
  // has run.
  EXPECT_EQ(MovieFind(53), -1);
  ASSERT_EQ(MovieLoadAdd(6, "efclip", 0, 32, 0, 32, 48, 0, 0, 0.5f), 1);
  // Rectangles are stored as fractions of the first stream's 64 by 48 window: x = 32 gives 32 / 64
  // = 0.5, and the right edge (32 + 32) / 64 = 1. Index 2 is thus an edge, not a width.
  EXPECT_FLOAT_EQ(MovieSlots[6].streamRects[1][0], 0.5f);
  EXPECT_FLOAT_EQ(MovieSlots[6].streamRects[1][2], 1.f);
  EXPECT_FLOAT_EQ(MovieSlots[6].streamAlpha[1], 0.5f);
  ASSERT_EQ(MovieLoadAdd(6, "clip", 0, 0, 24, 32, 24, 0, 0, 1.f), 1);
  ASSERT_EQ(MovieLoadAdd(6, "clip", 0, 0, 24, 32, 24, 0, 0, 1.f), 1);
  EXPECT_EQ(MovieLoadAdd(6, "clip", 0, 0, 0, 8, 8, 0, 0, 1.f), 0);  // a fifth
  EXPECT_EQ(MovieSlots[6].streamCount, 4);
  EXPECT_STREQ(MovieSlots[6].streamPaths[0], (dir.path() / "Movie/clip.mpg").c_str());

  ASSERT_EQ(MoviePlay(6, -1, -1), 1);
  EXPECT_EQ(MovieFind(53), 6);
  EXPECT_EQ(PLATmovieStreamCount(MovieSlots[6].movie), 4);
  HLsetClock(HLclock() + 500);
  // Point (50, 10) lies under the first stream and the half-transparent second one. Both show the
  // same picture at the same time, so their mix keeps the clip's colour.
  ExpectColour(HLwindowScreenPixel(50, 10), TestClipColourAt(500), "the mix");
}

// Runs MovieS with its operands; the name goes through a text in the
// global variables (operand 3 names its index).
void RunMovieS(std::vector<int32_t> ops, const char* name = "") {
  constexpr int32_t kText = 4000;
  // Clears 64 variables, 256 bytes, so no earlier name lingers. Copying at most 255 bytes keeps
  // the last byte as the terminator.
  std::memset(&GlobalVars[kText], 0, 64 * 4);
  std::strncpy(reinterpret_cast<char*>(&GlobalVars[kText]), name, 255);
  // The third operand is replaced whatever the caller wrote, which is why the calls below pass 0
  // there. Shorter lists are left short on purpose, to test missing operands.
  if (ops.size() >= 3) ops[2] = kText;
  for (int32_t v : ops) VMpushInt(nullptr, v);
  VMargs args = VMtakeArgs(static_cast<int>(ops.size()), 301, 0);
  cmdMovieS(&args);
}

TEST_F(MovieSlotsTest, TheMovieCommandDispatchesOnItsSubCode) {
  // Sub-code 16 adds a stream. Its last operand has two meanings: on an empty slot it is the loop
  // flag, as here, and on an open slot it divides the alpha, so 4 gives 1 / 4 = 0.25.
  RunMovieS({16, 2, 0, 55, 0, 0, 64, 48, kShown, 1}, "clip");
  ASSERT_NE(MovieSlots[2].movie, 0u);
  EXPECT_EQ(MovieSlots[2].loop, 1);
  RunMovieS({128, 2, 0, 300});
  EXPECT_EQ(GlobalVars[300], 0);  // open, not playing
  struct AlphaCase {
    int32_t divisor;
    float alpha;
  } alphas[] = {{1, 1.f}, {2, 0.5f}, {4, 0.25f}, {0, 1.f}};
  // Only three divisors fit, since the slot already holds one of its four streams. The fourth
  // case, divisor 0 read as alpha 1, needs the slot closed and opened again.
  for (int i = 0; i < 3; ++i) {
    RunMovieS({16, 2, 0, 0, 0, 0, 32, 24, 0, alphas[i].divisor}, "efclip");
    EXPECT_FLOAT_EQ(MovieSlots[2].streamAlpha[i + 1], alphas[i].alpha);
  }
  MovieClose(2);
  RunMovieS({16, 2, 0, 55, 0, 0, 64, 48, kShown, 0}, "clip");
  RunMovieS({16, 2, 0, 0, 0, 0, 32, 24, 0, alphas[3].divisor}, "efclip");
  EXPECT_FLOAT_EQ(MovieSlots[2].streamAlpha[1], alphas[3].alpha);

  RunMovieS({32, 2});
  // Sub-code 3 sets the loop flag, and the 7 is stored as 1, as the check further down shows.
  // Sub-code 4 then pauses the movie.
  RunMovieS({3, 2, 0, 7});
  RunMovieS({4, 2, 0, 1});
  // The three query sub-codes write to variables 300, 301 and 302 in turn.
  for (int32_t sub : {128, 129, 130}) RunMovieS({sub, 2, 0, 300 + sub - 128});
  EXPECT_EQ(GlobalVars[300], 1);
  EXPECT_EQ(GlobalVars[301], 1);
  EXPECT_EQ(GlobalVars[302], 1);
  // Sub-code 2 changes the id, window and shown flag of a slot that is already open.
  RunMovieS({2, 2, 0, 56, 10, 20, 30, 40, 0});
  EXPECT_EQ(MovieSlots[2].id, 56);
  EXPECT_EQ(MovieSlots[2].x, 10);
  EXPECT_EQ(MovieSlots[2].shown, 0);
  EXPECT_NE(forceNoDraw & NODRAW_MOVIE, 0);  // the window keeps its state until played again

  // Sub-codes that are not operations, slots outside 0..7 and -1 where the
  // sub-code does not take it: nothing changes.
  for (int32_t sub : {-1, 5, 15, 17, 31, 33, 127, 131})
    RunMovieS({sub, 2, 0, 0});
  RunMovieS({3, -1, 0, 0});
  RunMovieS({2, -1, 0, 0, 0, 0, 0, 0, 0});
  GlobalVars[303] = 0;
  RunMovieS({129, -1, 0, 303});
  for (int32_t slot : {8, -2}) {
    RunMovieS({4, slot, 0, 0});
    RunMovieS({1, slot});
    RunMovieS({128, slot, 0, 303});
  }
  EXPECT_EQ(MovieSlots[2].paused, 1);
  EXPECT_EQ(MovieSlots[2].loop, 1);
  EXPECT_EQ(MovieSlots[2].playing, 1);
  EXPECT_EQ(GlobalVars[303], 0);

  RunMovieS({4, -1, 0, 0});  // every slot resumes
  EXPECT_EQ(MovieSlots[2].paused, 0);
  // Opens a second slot, so that stopping with slot -1 has more than one movie to close.
  RunMovieS({0, 4, 0, 0, 0, 0, -1, -1, kShown, 0}, "clip");
  RunMovieS({1, -1});  // every slot stops and closes
  EXPECT_EQ(MovieAnyPlaying(), 0);
  EXPECT_EQ(forceNoDraw, 0);
  for (int32_t sub : {128, 129, 130}) RunMovieS({sub, 2, 0, 300 + sub - 128});
  // The three variables held 1 from the earlier queries, so zeros here prove that a query on a
  // closed slot does write its answer.
  EXPECT_EQ(GlobalVars[300] | GlobalVars[301] | GlobalVars[302], 0);
  // A variable outside the bank is not written (and nothing breaks).
  RunMovieS({128, 2, 0, 5000});
  RunMovieS({128, 2, 0, -1});
}

TEST_F(MovieSlotsTest, MissingOperandsReadZeroAndAnEmptyName) {
  RunMovieS({0, 1});
  EXPECT_EQ(MovieSlots[1].movie, 0u);
  // The 9 makes the write visible: the query on the closed slot 0 must replace it with 0.
  GlobalVars[0] = 9;
  RunMovieS({128, 0, 0});  // operand 4 left out: variable 0
  EXPECT_EQ(GlobalVars[0], 0);
}

TEST_F(MovieSlotsTest, UnderTheHistoryReplayEverySubCodeDoesNothing) {
  ReplayTask = 3;
  VM.curTaskIndex = 3;
  // The command is held back while the mode bit is set and the current task is the replay task.
  // Only the bit changes below, so the same load failing and then succeeding shows what it
  // decides.
  EngineModeWord |= MODE_REPLAY;
  RunMovieS({0, 0, 0, 0, 0, 0, -1, -1, kShown, 0}, "clip");
  EXPECT_EQ(MovieSlots[0].movie, 0u);
  EngineModeWord &= ~MODE_REPLAY;
  RunMovieS({0, 0, 0, 0, 0, 0, -1, -1, kShown, 0}, "clip");
  ASSERT_NE(MovieSlots[0].movie, 0u);
  EngineModeWord |= MODE_REPLAY;
  // The queries answer 0 or 1, so a 7 that survives means none of them wrote.
  GlobalVars[300] = 7;
  for (int32_t sub : {1, 3, 4, 128, 129, 130}) RunMovieS({sub, 0, 0, 300});
  EXPECT_EQ(GlobalVars[300], 7);
  EXPECT_EQ(MovieSlots[0].playing, 1);
  EXPECT_EQ(MovieSlots[0].paused, 0);
  EngineModeWord &= ~MODE_REPLAY;
}

TEST_F(MovieSlotsTest, AFullListOfTemporaryFilesRefusesTheCopy) {
  // Only names are entered here and no files are made, which is why TempFiles can be 0 with the
  // list full.
  for (int i = 0; i < MOVIE_TEMP_FILES; ++i) ASSERT_EQ(MovieTempAdd((tmp / ("held" + std::to_string(i))).string()), 1);
  EXPECT_EQ(MovieTempAdd((tmp / "one more").string()), 0);
  EXPECT_EQ(MovieLoad(0, "arc", 0, 0, 0, -1, -1, MOVIE_COPY_OUT, 0, 0, -1, -1), 0);
  EXPECT_EQ(TempFiles(), 0);
  MovieTempRemove((tmp / "HELD7").string());  // names compare without case
  EXPECT_EQ(MovieTempCount(), MOVIE_TEMP_FILES - 1);
  // Removing one name freed one place, and the load that was refused before now gets its copy.
  EXPECT_EQ(MovieLoad(0, "arc", 0, 0, 0, -1, -1, MOVIE_COPY_OUT, 0, 0, -1, -1), 1);
  EXPECT_EQ(TempFiles(), 1);
}

// The copy's extension is the movie's, unless it could make a path: then the
// copy has none, and it still lands in the temporary folder.
TEST_F(MovieSlotsTest, TheCopyKeepsOnlyAPlainExtension) {
  const char data[] = "movie";
  struct Case {
    const char* ext;
    const char* suffix;
  } cases[] = {{"mpg", ".mpg"}, {"a/../../escape", ""}, {"..", ""}, {"dat\\x", ""}, {"toolongextension", ""}};
  for (const Case& c : cases) {
    // The size includes the terminating zero, so six bytes are written.
    const std::string path = MovieTempCopy(data, sizeof data, c.ext);
    ASSERT_FALSE(path.empty()) << c.ext;
    const std::filesystem::path made(path);
    EXPECT_EQ(made.parent_path(), tmp) << c.ext;
    // A plain extension is kept as given. One with separators or dots, or one that is too long, is
    // dropped whole instead of being shortened.
    EXPECT_EQ(made.extension().string(), c.suffix) << c.ext;
    MovieTempRemove(path);
    std::filesystem::remove(made);
  }
  EXPECT_EQ(TempFiles(), 0);
}

}  // namespace
