// The state lists (ISurfSet and friends) and the recorded music (ISoundLoad,
// IMPlay, IMStop).
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "adv/cmd_state.h"
#include "adv/filereg.h"
#include "adv/music_id.h"
#include "adv/reglists.h"
#include "adv_helpers.h"
#include "gfx/regsurf.h"
#include "script/vm.h"
#include "sound/bgm.h"
#include "sound/snd.h"
#include "support/fs_fixtures.h"

namespace {

// Tests three kinds of global tables: the lists of surfaces and objects, the record of the playing
// music, and the file registry. The lists and the registry store a number plus one, so 0 marks a
// free entry and -1 can be passed to reset everything. Music names pass through ISoundLoad, which
// finds the file, fills BgmState and looks up the file's registry key; IMPlay ends in the same
// record and IMStop clears part of it. Nothing is emptied between tests by itself, so each starts
// with a reset.
void EmptyLists() {
  RegSurfReset(-1);
  for (StateList* l : {&KeptSurfList, &SavedObjList, &KeptObjList}) StateListReset(l, -1);
}

TEST(StateLists, SetTwiceOneResetFreesBothAndTheEightyFirstIsIgnored) {
  struct Case {
    void (*set)(VMargs*);
    void (*reset)(VMargs*);
    // Pointers to the live table and count let the same steps run over the four lists and see each
    // change.
    const uint32_t* entries;
    const uint32_t* count;
  } cases[] = {
      {cmdISurfSet, cmdISurfReset, RegSurfList, &RegSurfCount},
      {cmdISSurfSet, cmdISSurfReset, KeptSurfList.entry, &KeptSurfList.count},
      {cmdIChrSet, cmdIChrReset, SavedObjList.entry, &SavedObjList.count},
      {cmdISChrSet, cmdISChrReset, KeptObjList.entry, &KeptObjList.count},
  };
  EmptyLists();
  for (const Case& c : cases) {
    RunCmd(c.set, {5});
    RunCmd(c.set, {7});
    RunCmd(c.set, {5});
    // A number may be listed twice: 5, 7, 5 is stored as 6, 8, 6.
    EXPECT_EQ(*c.count, 3u);
    EXPECT_EQ(c.entries[0], 6u);
    EXPECT_EQ(c.entries[2], 6u);
    RunCmd(c.reset, {5});
    // One reset removes both copies of 5 and leaves holes, with 7 still in entry 1. The count is
    // therefore the number of used entries, not the end of the list.
    EXPECT_EQ(*c.count, 1u);
    EXPECT_EQ(c.entries[0], 0u);
    EXPECT_EQ(c.entries[1], 8u);
    EXPECT_EQ(c.entries[2], 0u);
    RunCmd(c.set, {9});  // the first free entry, in table order
    EXPECT_EQ(c.entries[0], 10u);
    // With 9 and 7 in entries 0 and 1, the numbers 100 to 177 fill the other 78. The next, 178,
    // would be stored as 179 and finds no room.
    for (int i = 0; i < 100; ++i) RunCmd(c.set, {100 + i});
    EXPECT_EQ(*c.count, 80u);
    for (int i = 0; i < 80; ++i) EXPECT_NE(c.entries[i], 100u + 79u);  // the 81st never entered
    RunCmd(c.reset, {-1});
    EXPECT_EQ(*c.count, 0u);
    for (int i = 0; i < 80; ++i) EXPECT_EQ(c.entries[i], 0u);
  }
}

TEST(StateLists, SurfaceResetAllEmptiesTheLayerRows) {
  EmptyLists();
  // Surface 3 takes the first free entry, 0, which is the row the layers below are added to.
  RunCmd(cmdISurfSet, {3});
  const uint32_t words[6] = {640, 480, 0, 0xFFFFFF, 0, 0};
  ASSERT_TRUE(RegSurfAddLayer(0, 12, words));
  ASSERT_TRUE(RegSurfAddLayer(0, 13, words));
  RunCmd(cmdISurfReset, {-1});
  EXPECT_EQ(RegSurfLayerCount[0], 0u);
  EXPECT_EQ(RegSurfLayerKey[0][0], 0u);
  EXPECT_EQ(RegSurfLayerRec[0][0][0], 0u);
  // An emptied layer is not all zeros: word 0 goes from 640 to 0, but word 3 stands at 0xFFFFFF.
  EXPECT_EQ(RegSurfLayerRec[0][0][3], 0xFFFFFFu);
  EXPECT_EQ(RegSurfCount, 0u);
}

// Music files present in a program folder, looked up over each source mode.
class MusicId : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_.Write("Sound/bgm1.WAV", "RIFF");
    dir_.Write("Sound/bgm10.WAV", "RIFF");
    dir_.Write("theme.MID", "MThd");
    dir_.Write("Sound/track.DA", "da");
    dir_.Write("jingle.xyz", "?");
    BgmState = BgmStateRec{};
    IFileRemove(-1);
  }
  // The source mode lies outside BgmState, so SetUp does not reset it; a mode left behind would
  // change later lookups.
  void TearDown() override { SndSourceMode[SND_MUSIC] = 0; }
  FsProgramFolder dir_;
};

TEST_F(MusicId, KindsAndStepDownsBySourceMode) {
  struct Case {
    int mode;
    const char* name;
    // Kinds are 1 for DA, 2 for MID, 3 for WAV and 0 for no playable file.
    int kind;
    const char* path;
  } cases[] = {
      {0, "bgm1", 3, "Sound\\bgm1.WAV"},
      {3, "bgm1", 3, "Sound\\bgm1.WAV"},
      {2, "bgm1", 0, ""},               // WAV not allowed, nothing else there
      {1, "bgm1", 0, ""},               // only names with their own extension
      {1, "bgm1.WAV", 3, "Sound\\bgm1.WAV"},
      {0, "theme", 2, "theme.MID"},     // mode 0: every kind stays as found
      {2, "theme", 1, "theme.DA"},      // MID steps down to DA once, not twice
      {1, "track.DA", 0, "Sound\\track."},
      {0, "track.DA", 1, "Sound\\track.DA"},
      {0, "jingle.xyz", 0, ""},         // an extension of no kind
      {0, "nothing", 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " mode " + std::to_string(c.mode));
    // The record must be empty for each case, because a name already recorded changes the step
    // down, as the end of this test shows.
    BgmState = BgmStateRec{};
    SndSourceMode[SND_MUSIC] = c.mode;
    EXPECT_EQ(ISoundLoad(c.name, 2, 10, 20, 80, 90), c.kind);
    // The path decides, not the kind: track.DA in mode 1 steps down to kind 0 yet still records
    // its name without the extension.
    if (c.path[0]) {
      EXPECT_STRCASEEQ(BgmState.bgmName, c.path);
      EXPECT_EQ(BgmState.bgmKind, c.kind);
      EXPECT_EQ(BgmState.bgmParams[c.kind].channel, 2);
      EXPECT_EQ(BgmState.bgmParams[c.kind].right, 90);
    } else {
      EXPECT_EQ(BgmState.bgmName[0], 0);
    }
  }
  // The same MID again, already recorded as MID: no step down.
  SndSourceMode[SND_MUSIC] = 2;
  std::strcpy(BgmState.bgmName, "theme.MID");
  BgmState.bgmKind = 2;
  // The same name and mode gave kind 1 in the table above; only the record set by hand differs.
  EXPECT_EQ(ISoundLoad("theme", 0, 0, 0, 100, 100), 2);
}

TEST_F(MusicId, RegistryKeyMatchesTheExactStem) {
  IFileAdd(9, "Sound\\bgm10.WAV");  // bgm1 must not take bgm10's key
  IFileAdd(0, "bgm1.WAV");          // without the folder: not the found path
  EXPECT_EQ(ISoundLoad("bgm1", 1, 0, 0, 100, 100), 3);
  EXPECT_EQ(BgmState.file.id, 0u);
  // Folder and stem match in any case and the extension is ignored, so the ogg record serves the
  // WAV file and gives id 4 + 1 = 5.
  IFileAdd(4, "sound\\BGM1.ogg");
  EXPECT_EQ(ISoundLoad("bgm1", 1, 5, 6, 70, 60), 3);
  EXPECT_EQ(BgmState.file.id, 5u);
  EXPECT_EQ(BgmState.file.kind, 3u);
  EXPECT_EQ(BgmState.file.params.channel, 1);
  EXPECT_EQ(BgmState.file.params.loopEnd, 6);
  EXPECT_EQ(BgmState.file.params.right, 60);
  EXPECT_EQ(ISoundLoad("bgm10", 3, 0, 0, 50, 50), 3);
  EXPECT_EQ(BgmState.file.id, 10u);
}

TEST_F(MusicId, IMPlayRecordsIMStopClearsOnlyTheTriple) {
  // A registry name without any extension matches as well.
  IFileAdd(4, "Sound\\bgm1");
  VMvarSetText(400, "bgm1");
  RunCmd(cmdIMPlay, {2, 400, 1, 2, 3, 4});  // the name is the text from variable 400
  EXPECT_EQ(BgmState.file.id, 5u);
  EXPECT_EQ(BgmState.file.params.channel, 2);
  EXPECT_EQ(BgmState.file.params.right, 4);
  EXPECT_EQ(ISoundLoad("missing", 2, 1, 2, 3, 4), 0);  // an unknown name keeps the record
  EXPECT_EQ(BgmState.file.id, 5u);
  // Id, kind and parameters go to 0, while the name and kind of the music found earlier stay.
  RunCmd(cmdIMStop, {0});
  EXPECT_EQ(BgmState.file.id, 0u);
  EXPECT_EQ(BgmState.file.kind, 0u);
  EXPECT_EQ(BgmState.file.params.channel, 0);
  EXPECT_STRCASEEQ(BgmState.bgmName, "Sound\\bgm1.WAV");
  EXPECT_EQ(BgmState.bgmKind, 3);
}

}  // namespace

namespace {

TEST(FileRegistry, SetTwiceResetOnceAndReuseKeepsOldAttributes) {
  IFileRemove(-1);
  VMvarSetText(410, "Graph\\a.bmp");
  VMvarSetText(420, "note");
  // The arguments are the number, the variable holding the name, eight attributes and the variable
  // holding a text.
  RunCmd(cmdIFileSet, {7, 410, 1, 2, 3, 4, 5, 6, 7, 8, 420});
  RunCmd(cmdIFileSet, {7, 410});
  // Setting number 7 again adds a second record instead of replacing the first, and the one reset
  // below frees both.
  EXPECT_EQ(IFileUsed, 2);
  EXPECT_EQ(IFileTable[0].key, 8u);
  EXPECT_EQ(IFileTable[1].key, 8u);
  EXPECT_EQ(IFileTable[0].attr[7], 8);
  EXPECT_STREQ(IFileTable[0].str[0], "note");
  EXPECT_STREQ(IFileName(8), "Graph\\a.bmp");
  // Key 0 marks a free record, so looking it up must not return one.
  EXPECT_EQ(IFileName(0), nullptr);
  RunCmd(cmdIFileReset, {7});
  EXPECT_EQ(IFileUsed, 0);
  EXPECT_EQ(IFileName(8), nullptr);
  RunCmd(cmdIFileSet, {9, 410});  // the freed record again, its attributes kept
  EXPECT_EQ(IFileTable[0].key, 10u);
  EXPECT_EQ(IFileTable[0].attr[2], 3);
  EXPECT_STREQ(IFileTable[0].str[0], "note");
}

}  // namespace
