/*
 * Exercises the file layer from the caller's side: loading, writing, deleting, file times, path
 * splitting and memory blocks. FsProgramFolder gives each test a folder to fill with loose files
 * and archives, and names are then looked up in it in any letter case. Opened archives are
 * searched before the loose files, so most tests call FPKopenGameArchives after writing and before
 * loading. Message boxes are recorded and answered by the headless platform, whose list the retry
 * test counts.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "fs/fs.h"
#include "platform/files.h"
#include "platform/headless/headless.h"
#include "platform/system.h"
#include "shell/appinfo.h"
#include "shell/probe.h"
#include "support/fs_fixtures.h"
#include "support/tempdir.h"

namespace {

// Returns "<null>" when the load fails, which keeps a missing file apart from an empty one. With
// info given, the caller also learns whether the bytes came from an archive.
std::string LoadText(const char* name, int useArchives = 1, FsOpenInfo* info = nullptr) {
  uint32_t size = 0;
  void* block = FSload(name, useArchives, 0, 0, &size, 0, 0, info);
  if (!block) return "<null>";
  std::string out(static_cast<char*>(block), size);
  FSfree(block);
  return out;
}

}  // namespace

// Archive before loose file; the lowest slot wins; the highest add-on comes
// first; names match in any letter case, in archives and in folders.
TEST(FileLayer, PrecedenceOfArchivesSlotsAndLooseFiles) {
  FsProgramFolder dir;
  dir.Write("VLMR_AD9.fpk", FpkImage("", {{"a.txt", FsBytes("ad9")}}));
  dir.Write("VLMR_AD2.fpk", FpkImage("", {{"a.txt", FsBytes("ad2")}, {"b.txt", FsBytes("ad2-b")}}));
  dir.Write("VLMR_Sys.fpk", FpkImage("Dat\\", {{"c.txt", FsBytes("sys-c")}, {"B.TXT", FsBytes("sys-b")}}));
  dir.Write("a.txt", "loose-a");
  dir.Write("b.txt", "loose-b");
  dir.Write("Dat/C.TXT", "loose-c");
  dir.Write("Dat/Sub/Only.Txt", "loose-only");
  // AD9 takes the lowest slot, then AD2, then Sys. So a.txt comes from AD9, while b.txt is not in
  // AD9 and falls through to AD2. Dat\b.txt comes from Sys, whose prefix is "Dat\".
  ASSERT_EQ(FPKopenGameArchives(), 3);

  struct Case {
    const char* name;
    int useArchives;
    const char* bytes;
    int fromArchive;
  } cases[] = {
      {"a.txt", 1, "ad9", 1},
      {"A.TXT", 1, "ad9", 1},
      {"b.txt", 1, "ad2-b", 1},
      {"dat\\C.txt", 1, "sys-c", 1},
      {"DAT\\b.txt", 1, "sys-b", 1},
      {"a.txt", 0, "loose-a", 0},
      {"Dat\\c.txt", 0, "loose-c", 0},
      {"dat\\sub\\only.TXT", 1, "loose-only", 0},
      {"dat/SUB/only.txt", 1, "loose-only", 0},
      {"missing.txt", 1, "<null>", 0},
  };
  for (const Case& c : cases) {
    // 9 is neither of the expected values, so a load that leaves the field unset fails the check.
    FsOpenInfo info{9, 9};
    EXPECT_EQ(LoadText(c.name, c.useArchives, &info), c.bytes) << c.name;
    if (std::strcmp(c.bytes, "<null>") != 0) {
      EXPECT_EQ(info.fromArchive, c.fromArchive) << c.name;
    }
  }
}

// Names that would leave the program folder are refused even when the file
// they name exists.
TEST(FileLayer, RefusesNamesOutsideTheProgramFolder) {
  FsProgramFolder dir;
  dir.Write("secret.txt", "secret");
  dir.Write("game/inside/file.txt", "in");
  // The program folder is moved one level down, so "..\secret.txt" names a file that really
  // exists. The refusal then comes from the name and not from a missing file.
  ProgramFolderNative = (dir.path() / "game").string();
  std::string abs = (dir.path() / "secret.txt").string();
  const std::string names[] = {
      "..\\secret.txt", "inside\\..\\..\\secret.txt", "inside/../../secret.txt", "\\secret.txt",
      "C:secret.txt",   "C:\\secret.txt",                abs,                        "",
  };
  for (const std::string& n : names) {
    EXPECT_EQ(FSexistsA(n.c_str(), 1, 0), 0) << n;
    EXPECT_EQ(LoadText(n.c_str()), "<null>") << n;
    EXPECT_EQ(FSwrite(n.c_str(), "x", 1), 0) << n;
    // FSmakeDirs makes the folders in front of the last name, so a part is added to turn the
    // refused name itself into a folder to make.
    EXPECT_EQ(FSmakeDirs((n + "\\x").c_str()), 0) << n;
  }
  EXPECT_EQ(LoadText("..\\secret.txt"), "<null>");
  // The two entries are secret.txt and game.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 2);  // nothing new outside
  EXPECT_EQ(LoadText("inside\\file.txt"), "in");
  // A single dot part is allowed, as it does not leave the folder.
  EXPECT_EQ(LoadText(".\\INSIDE\\.\\file.txt"), "in");
}

// Offsets and lengths count plain bytes, whatever way the file is stored. A length of 0 means up
// to the end, and a longer one is cut: 8 + 50 gives the two bytes "89". An offset of 10, right at
// the end, gives an empty block, while 11 fails.
TEST(FileLayer, WindowsOfLooseScrambledAndPackedData) {
  FsProgramFolder dir;
  const std::string text = "0123456789";
  dir.Write("VLMR_Sys.fpk", FpkImage("", {{"s.bin", ScrambledImage(FsBytes(text)), FPK_ENTRY_SCRAMBLED},
                                          {"p.fbx", FbxImage(FsBytes(text))}}));
  dir.Write("plain.bin", text);
  ASSERT_EQ(FPKopenGameArchives(), 1);
  struct Case {
    uint32_t offset, length;
    const char* bytes;
  } cases[] = {
      {0, 0, "0123456789"}, {3, 0, "3456789"}, {3, 4, "3456"}, {8, 50, "89"}, {10, 0, ""}, {11, 0, "<null>"},
  };
  for (const char* name : {"plain.bin", "s.bin", "P.FBX"}) {
    for (const Case& c : cases) {
      uint32_t size = 77;
      void* block = FSload(name, 1, 0, 0, &size, c.offset, c.length);
      std::string got = block ? std::string(static_cast<char*>(block), size) : "<null>";
      EXPECT_EQ(got, c.bytes) << name << " " << c.offset << "+" << c.length;
      if (block) {
        // The byte behind the data is part of the block but not of the size, so text can be used
        // as a C string without copying.
        EXPECT_EQ(static_cast<char*>(block)[size], 0) << name;  // the zero after the data
      }
      // Runs for the failed window too, so null is passed here.
      FSfree(block);
    }
  }
}

// An empty file gives a real block of size 0, which differs from the null of a missing file. The
// size starts at 5 to show that it is set. The scrambled and packed forms have to cope with no
// data at all.
TEST(FileLayer, EmptyFilesLoadAsEmptyBlocks) {
  FsProgramFolder dir;
  dir.Write("VLMR_Sys.fpk", FpkImage("", {{"e.bin", {}}, {"es.bin", ScrambledImage({}), FPK_ENTRY_SCRAMBLED},
                                          {"e.fbx", FbxImage({})}}));
  dir.Write("empty.txt", "");
  ASSERT_EQ(FPKopenGameArchives(), 1);
  for (const char* name : {"empty.txt", "e.bin", "es.bin", "e.fbx"}) {
    uint32_t size = 5;
    void* block = FSload(name, 1, 0, 0, &size);
    EXPECT_NE(block, nullptr) << name;
    EXPECT_EQ(size, 0u) << name;
    FSfree(block);
  }
}

TEST(FileLayer, LoadIntoChecksTheCapacity) {
  FsProgramFolder dir;
  dir.Write("VLMR_Sys.fpk", FpkImage("", {{"p.fbx", FbxImage(FsBytes("abcdefgh"))}}));
  dir.Write("plain.bin", "abcdefgh");
  ASSERT_EQ(FPKopenGameArchives(), 1);
  for (const char* name : {"plain.bin", "p.fbx"}) {
    char buf[16];
    // The filler makes any byte written past the capacity visible.
    std::memset(buf, '#', sizeof buf);
    uint32_t size = 0;
    EXPECT_EQ(FSloadInto(name, 1, 0, 0, buf, 7, &size), 0) << name;
    EXPECT_EQ(size, 0u);
    EXPECT_EQ(buf[7], '#') << name;  // nothing written past the capacity
    // Eight bytes fit a capacity of exactly 8, so no room is needed for a closing zero, unlike
    // with the blocks from FSload. For p.fbx it is the unpacked size that counts.
    EXPECT_EQ(FSloadInto(name, 1, 0, 0, buf, 8, &size), 1) << name;
    EXPECT_EQ(std::string(buf, size), "abcdefgh");
    // The capacity is compared with the window asked for: three bytes from offset 2 fit into 3
    // although the whole file does not.
    EXPECT_EQ(FSloadInto(name, 1, 0, 0, buf, 3, &size, 2, 3), 1) << name;
    EXPECT_EQ(std::string(buf, size), "cde");
  }
}

TEST(FileLayer, RetryBoxIsThePlayersWayOut) {
  FsProgramFolder dir;
  // Cancel (the answer where no box can be shown) ends the open.
  EXPECT_EQ(FSload("late.txt", 1, 0, 1, nullptr), nullptr);
  // The list of boxes grows through the whole test, so the later counts are totals: 1 here, 4
  // after Retry, Retry and Cancel, and 5 after gone.txt.
  ASSERT_EQ(HLmessageBoxes().size(), 1u);
  EXPECT_EQ(HLmessageBoxes()[0].text, "Cannot open file 'late.txt'");
  EXPECT_EQ(HLmessageBoxes()[0].kind, MSGBOX_RETRYCANCEL);
  EXPECT_EQ(HLmessageBoxes()[0].caption, kProductTitle);  // before the application strings are filled

  // Retry asks again; without a box nothing is shown, whatever the attempts.
  HLqueueMessageBoxAnswer(MSGBOX_ANS_RETRY);
  HLqueueMessageBoxAnswer(MSGBOX_ANS_RETRY);
  // The two queued answers are used up first, and the third box gets the default, Cancel, which
  // ends the open.
  EXPECT_EQ(FSopenA("late.txt", 1, 0, -1, 0, nullptr, nullptr), nullptr);  // Retry, Retry, Cancel
  EXPECT_EQ(HLmessageBoxes().size(), 4u);
  EXPECT_EQ(FSopenA("late.txt", 1, 0, 3, 0, nullptr, nullptr), nullptr);
  EXPECT_EQ(HLmessageBoxes().size(), 4u);

  AppInfoInit();
  // The title is changed after AppInfoInit has filled the strings. The next box must show it, so
  // the caption is looked up when the box is shown.
  std::strcpy(AppInfoString(0), "Renamed");  // the script's new title
  EXPECT_EQ(FSload("gone.txt", 1, 0, 1, nullptr), nullptr);
  EXPECT_EQ(HLmessageBoxes().back().caption, "Renamed");

  // A file put in place by someone else is seen at once.
  dir.Write("late.txt", "here");
  uint32_t size = 0;
  FsFile* f = FSopenA("late.txt", 1, 0, 1, 1, &size, nullptr);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(size, 4u);
  // Still 5, as an open that succeeds asks nothing.
  EXPECT_EQ(HLmessageBoxes().size(), 5u);
  FSclose(f);
}

TEST(FileLayer, WritesReplaceFilesAndAreSeenAtOnce) {
  FsProgramFolder dir;
  dir.Write("Save/VLMR_s00.DAT", "old");
  // Loading the old file first means the name has already been looked up once; the load after the
  // write must not return anything remembered from it.
  EXPECT_EQ(LoadText("save\\vlmr_s00.dat"), "old");
  EXPECT_EQ(FSwrite("SAVE\\vlmr_s00.dat", "new!", 4), 1);
  EXPECT_EQ(LoadText("save\\vlmr_s00.dat"), "new!");
  // One entry also shows that the write under another letter case replaced the file and did not
  // put a second one beside it.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path() / "Save"), {}), 1);  // no temp left

  EXPECT_EQ(FSwrite("Save\\New\\x.dat", "x", 1), 0);  // folders must exist
  // The last part counts as a file name and is not created; only the folders before it are.
  EXPECT_EQ(FSmakeDirs("Save\\New\\Deep\\x.dat"), 1);
  EXPECT_TRUE(std::filesystem::is_directory(dir.path() / "Save" / "New" / "Deep"));
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "Save" / "New" / "Deep" / "x.dat"));
  EXPECT_EQ(FSwrite("save\\new\\deep\\x.dat", "x", 1), 1);
  EXPECT_EQ(LoadText("Save\\New\\Deep\\X.DAT"), "x");
  EXPECT_EQ(FSmakeDirs("Save\\VLMR_s00.DAT\\y"), 0);  // a file is in the way
}

// Writing, plain reading, renaming and deleting go to the chosen save folder, while FSload keeps
// reading the program folder. Both places hold the same name with different text, so each result
// tells which one was used.
TEST(FileLayer, SaveFilesLiveInTheSaveFolderWhenOneIsChosen) {
  FsProgramFolder dir;
  TempDir saves;
  dir.Write("Save/VLMR_s01.dat", "program");
  SaveFolderNative = saves.path().string();
  // The chosen folder starts out empty, and FSwrite does not make folders, so Save has to be
  // created there first.
  EXPECT_EQ(FSmakeDirs("Save\\VLMR_s01.dat"), 1);
  EXPECT_EQ(FSwrite("Save\\VLMR_s01.dat", "user", 4), 1);
  std::vector<uint8_t> got;
  EXPECT_EQ(FSreadPlain("SAVE\\vlmr_s01.DAT", &got, 100), 1);
  EXPECT_EQ(std::string(got.begin(), got.end()), "user");
  EXPECT_EQ(FSrenameAside("Save\\VLMR_s01.dat", ".bad"), 1);
  EXPECT_TRUE(std::filesystem::exists(saves.path() / "Save" / "VLMR_s01.dat.bad"));
  EXPECT_EQ(FSdelete("Save\\VLMR_s01.dat.bad"), 1);
  EXPECT_EQ(LoadText("Save\\VLMR_s01.dat"), "program");  // game data still comes from the program folder
  // With no folder chosen, the same name leads back to the program folder.
  SaveFolderNative.clear();
  EXPECT_EQ(FSreadPlain("Save\\VLMR_s01.dat", &got, 100), 1);
  EXPECT_EQ(std::string(got.begin(), got.end()), "program");
}

TEST(FileLayer, AFileWrittenFromItsEndInPieces) {
  FsProgramFolder dir;
  dir.Write("big.dat", "old");
  std::vector<std::pair<uint64_t, uint32_t>> calls;
  // Each byte depends on its position in the file: offset 0 gives 'a' and offset 9 gives 'j'. A
  // piece stored at the wrong place would change the text. Returning 1 goes on, and 0 gives up the
  // write.
  const auto fill = [&](uint64_t offset, uint8_t* piece, uint32_t n) {
    calls.emplace_back(offset, n);
    for (uint32_t i = 0; i < n; ++i) piece[i] = static_cast<uint8_t>('a' + offset + i);
    return 1;
  };
  ASSERT_EQ(FSwriteFromEnd("big.dat", 10, 4, fill), 1);
  EXPECT_EQ(LoadText("big.dat"), "abcdefghij");
  // Ten bytes in pieces of 4 leave a short piece of 2, which is the tail and comes first, at
  // offset 8. The pieces at 4 and 0 are full.
  EXPECT_EQ(calls, (std::vector<std::pair<uint64_t, uint32_t>>{{8, 2}, {4, 4}, {0, 4}}));

  // A fill that gives up, and a full disk half-way: the last good file stays.
  EXPECT_EQ(FSwriteFromEnd("big.dat", 10, 4, [](uint64_t, uint8_t*, uint32_t) { return 0; }), 0);
  PLATfailNextReplace(REPLACE_FAIL_WRITE, 5);
  // Twelve bytes are asked for this time, so a file replaced in spite of the failure would not
  // read as the ten letters already there.
  EXPECT_EQ(FSwriteFromEnd("big.dat", 12, 4, fill), 0);
  EXPECT_EQ(LoadText("big.dat"), "abcdefghij");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);  // no temporary left
}

TEST(FileLayer, FileTimesComeFromTheFileOrItsArchive) {
  FsProgramFolder dir;
  dir.Write("VLMR_Sys.fpk", FpkImage("", {{"in.bin", FsBytes("x")}}));
  dir.Write("loose.bin", "y");
  ASSERT_EQ(FPKopenGameArchives(), 1);
  auto when = std::filesystem::file_time_type::clock::now() - std::chrono::hours(48);
  // The time is set after the archive was opened, so the check below holds only if the file time
  // is read when asked for.
  std::filesystem::last_write_time(dir.path() / "VLMR_Sys.fpk", when);
  FsFileTime archive{}, loose{};
  ASSERT_EQ(FSgetFileTime(&archive, "IN.BIN"), 1);
  ASSERT_EQ(FSgetFileTime(&loose, "loose.bin"), 1);
  uint64_t a = (uint64_t(archive.high) << 32) | archive.low, l = (uint64_t(loose.high) << 32) | loose.low;
  // The times count units of 100 nanoseconds, so dividing by 1e7 gives seconds and by 3600 hours.
  // The loose file was just written and is the later one, which keeps the unsigned difference from
  // wrapping. The tolerance of 0.1 hours is six minutes.
  EXPECT_NEAR(double(l - a) / 1e7 / 3600, 48.0, 0.1);
  EXPECT_EQ(FSgetFileTime(&loose, "none.bin"), 0);
}

// An extension starts after the last dot of the file name only: the dot in "dir.d\file" belongs to
// the folder, and a leading dot as in ".hidden" starts none. A colon separates like a backslash,
// so "C:" has an empty file name.
TEST(FileLayer, PathRoutines) {
  struct Case {
    const char* path;
    const char* ext;
    const char* file;
  } cases[] = {
      {"Graph\\bg01.BMP", "BMP", "bg01.BMP"},
      {"a.b.c", "c", "a.b.c"},
      {"dir.d\\file", "", "file"},
      {".hidden", "", ".hidden"},
      {"C:", "", ""},
      {"Graph\\", "", ""},
      {"", "", ""},
      {"\x83\x5C.txt", "txt", "\x83\x5C.txt"},  // a trail byte 0x5C is no separator
  };
  for (const Case& c : cases) {
    EXPECT_STREQ(FSgetExtA(c.path), c.ext) << c.path;
    EXPECT_STREQ(FSgetFileNameA(c.path), c.file) << c.path;
  }
  EXPECT_EQ(std::u16string(FSgetExtW(u"Graph\\x.png")), u"png");
  EXPECT_EQ(std::u16string(FSgetFileNameW(u"a:b\\c")), u"c");

  // The backslash is at index 2 and the dots are at 3, 4 and 7. The search runs backwards from
  // just before the given position, so starting at 7 does not find the dot at 7 itself.
  const char* p = "ab\\..cd.e";
  EXPECT_EQ(FSfindSepA(p + std::strlen(p), p), p + 7);  // the '.' before "e"
  EXPECT_EQ(FSfindSepA(p + 7, p), p + 4);               // the run "\.." ends at index 4
  EXPECT_EQ(FSfindSepA(p + 2, p), p);                   // no separator before position
  const char16_t* w = u"ab\\cd";
  EXPECT_EQ(FSfindSepW(w + 5, w), w + 2);
}

// The kind depends on the machine the test runs on, so only the range is checked. 0 is kept for a
// folder that does not exist.
TEST(FileLayer, DriveKindOfTheProgramFolder) {
  FsProgramFolder dir;
  int kind = FSgetDriveTypeA(dir.path().string().c_str());
  EXPECT_GE(kind, 1);
  EXPECT_LE(kind, 5);
  EXPECT_EQ(FSgetDriveTypeW(u"/no/such/folder/anywhere"), 0);
}

TEST(FileLayer, BlocksResizeKeepingTheirBytes) {
  FsProgramFolder dir;
  dir.Write("t.txt", "text");
  uint32_t size = 0;
  void* block = FSload("t.txt", 0, 0, 0, &size);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(MEMrealloc(block, size, 9, MEM_IN_PLACE), nullptr);  // cannot grow in place; still valid
  EXPECT_EQ(MEMrealloc(block, size, 2, MEM_IN_PLACE), block);
  // The earlier in-place calls left the block where it was, so its four bytes are still "text" and
  // the old size is passed again. Growing to 9 adds five zeros. From here on only the returned
  // pointer is used and freed.
  void* grown = MEMrealloc(block, size, 9, MEM_ZERO);
  ASSERT_NE(grown, nullptr);
  // The length is given because the text contains zeros and would otherwise end at the first one.
  EXPECT_EQ(std::string(static_cast<char*>(grown), 9), std::string("text\0\0\0\0\0", 9));
  // A null block with an old size of 0 works as a plain allocation, and all of it counts as new
  // and is zeroed.
  void* fresh = MEMrealloc(nullptr, 0, 3, MEM_ZERO);
  EXPECT_EQ(std::string(static_cast<char*>(fresh), 3), std::string(3, '\0'));
  FSfree(fresh);
  FSfree(grown);
}
