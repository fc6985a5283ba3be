/*
 * Checks how a resource name and a kind become an ordered list of candidate paths, and how the
 * resolver picks from that list. The first test compares whole lists. The second lays loose files
 * and one archive in a temporary program folder, opens the archive and resolves names against
 * both. The last covers output buffers that are too short and arguments that are refused. The
 * resolving tests run in both wide-name modes, since the results must not depend on the mode.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "fs/fs.h"
#include "fs/resolve.h"
#include "platform/codepage.h"
#include "shell/probe.h"
#include "support/fs_fixtures.h"

namespace {

std::vector<std::string> Names(const char* name, const char* kind) {
  std::vector<std::string> out;
  for (const ResCandidate& c : RESlistCandidates(name, kind)) out.push_back(c.name);
  return out;
}

using V = std::vector<std::string>;

}  // namespace

// The kind is matched without regard to case and picks both the extensions and the folder: "SOUND"
// and "Voice" both lead to Sound\. "start.trs" loses its extension before .FBX, .TRX and .IPT are
// put on, and an unknown kind such as "Pictures" leaves just the name as given. Repeated entries
// are part of the expected order.
TEST(Resolver, CandidateOrder) {
  struct Case {
    const char* name;
    const char* kind;
    V expect;
  } cases[] = {
      {"bg01", "Graph",
       {"bg01", "bg01", "bg01", "bg01.FBX", "bg01.BMP", "bg01.PNG", "bg01.DDS", "bg01", "Graph\\bg01",
        "Graph\\bg01.FBX", "Graph\\bg01.BMP", "Graph\\bg01.PNG", "Graph\\bg01.DDS"}},
      {"ev\\bg01.bmp", "graph",
       {"ev\\bg01.bmp", "ev\\bg01.bmp", "ev\\bg01.bmp", "ev\\bg01.FBX", "ev\\bg01.BMP", "ev\\bg01.PNG",
        "ev\\bg01.DDS", "ev\\bg01.bmp", "Graph\\ev\\bg01.bmp", "Graph\\ev\\bg01.FBX", "Graph\\ev\\bg01.BMP",
        "Graph\\ev\\bg01.PNG", "Graph\\ev\\bg01.DDS"}},
      {"start.trs", "ScrBin",
       {"start.trs", "start.FBX", "start.TRX", "start.IPT", "ScrBin\\start.FBX", "ScrBin\\start.TRX",
        "ScrBin\\start.IPT"}},
      {"se01", "SOUND",
       {"se01", "se01", "se01", "se01.WAV", "se01.OGG", "se01", "Sound\\se01", "Sound\\se01.WAV",
        "Sound\\se01.OGG"}},
      {"v\\a.ogg", "Voice",
       {"v\\a.ogg", "v\\a.ogg", "v\\a.ogg", "v\\a.WAV", "v\\a.OGG", "v\\a.ogg", "Sound\\v\\a.ogg",
        "Sound\\v\\a.WAV", "Sound\\v\\a.OGG"}},
      {"x.bmp", "Pictures", {"x.bmp"}},
      {"x.bmp", "", {"x.bmp", "x.bmp", "x.bmp"}},
  };
  for (const Case& c : cases) EXPECT_EQ(Names(c.name, c.kind), c.expect) << c.name << " " << c.kind;
  // Entry 0 is the name as given, so a hit there must not count as found by kind; the others carry
  // the mark even where their text is the same.
  auto graph = RESlistCandidates("bg01", "Graph");
  EXPECT_FALSE(graph[0].byKind);
  for (size_t i = 1; i < graph.size(); ++i) EXPECT_TRUE(graph[i].byKind) << i;
}

// Candidates decide before places: a loose file whose candidate comes first
// wins over an archive entry further down the list, and the other way.
TEST(Resolver, FindsTheFirstCandidateThatExistsWithItsInfoBits) {
  FsProgramFolder dir;
  dir.Write("VLMR_AD1.fpk", FpkImage("Graph\\", {{"arc.PNG", FsBytes("p")},
                                                 {"sc.png", ScrambledImage(FsBytes("s")), FPK_ENTRY_SCRAMBLED},
                                                 {"both.bmp", FsBytes("a")}}));
  dir.Write("Graph/Both.Fbx", "loose fbx");
  dir.Write("Graph/arc.bmp", "loose");
  dir.Write("ScrBin/start.trs", "compiled under its source name");
  dir.Write("ScrBin/start.TRX", "compiled");
  dir.Write("here.txt", "t");
  ASSERT_EQ(FPKopenGameArchives(), 1);

  struct Case {
    const char* name;
    const char* kind;
    uint32_t flags;
    int result;
    // The path has the candidate's spelling, not the stored one: "arc.jpg" tries Graph\arc.jpg,
    // then .FBX, then .BMP, and the loose arc.bmp answers as "Graph\arc.BMP" before the archived
    // arc.PNG is reached. A failed search leaves the last candidate, as in "Sound\gone.OGG".
    const char* path;
    uint32_t info;
  } cases[] = {
      {"arc.bmp", "Graph", RES_FLAGS_DEFAULT, 1, "Graph\\arc.bmp", RES_BY_KIND},
      {"arc.jpg", "Graph", RES_FLAGS_DEFAULT, 1, "Graph\\arc.BMP", RES_BY_KIND},  // stored under another extension
      {"arc.png", "Graph", RES_FLAGS_DEFAULT, 1, "Graph\\arc.png", RES_BY_KIND | RES_IN_ARCHIVE},
      {"sc", "Graph", RES_FLAGS_DEFAULT, 1, "Graph\\sc.PNG", RES_BY_KIND | RES_IN_ARCHIVE | RES_SCRAMBLED},
      {"both", "Graph", RES_FLAGS_DEFAULT, 1, "Graph\\both.FBX", RES_BY_KIND},  // .FBX before .BMP
      {"Graph\\both.bmp", "", RES_FLAGS_DEFAULT, 1, "Graph\\both.bmp", RES_IN_ARCHIVE},
      {"Graph\\both.bmp", "", 0, 0, "Graph\\both.bmp", 0},  // without archives
      {"start", "ScrBin", RES_FLAGS_DEFAULT, 1, "ScrBin\\start.TRX", RES_BY_KIND},
      {"ScrBin\\start.trs", "ScrBin", RES_FLAGS_DEFAULT, 1, "ScrBin\\start.trs", 0},
      {"here.txt", "Nothing", RES_FLAGS_DEFAULT, 1, "here.txt", 0},
      {"gone", "Sound", RES_FLAGS_DEFAULT, 0, "Sound\\gone.OGG", 0},
      {"C:\\here.txt", "Dat", RES_FLAGS_DEFAULT, 0, "C:\\here.txt", 0},
      {"\\here.txt", "Dat", RES_FLAGS_DEFAULT, 0, "\\here.txt", 0},
  };
  for (int wide = 0; wide < 2; ++wide) {
    WideNameMode = wide;
    for (const Case& c : cases) {
      // Both outputs start with values that no case expects, so a failed search must still write
      // its path and clear the bits.
      char out[260] = "junk";
      uint32_t info = 0xFFFF;
      EXPECT_EQ(RESresolvePath(out, sizeof out, &info, c.name, c.kind, c.flags), c.result) << c.name;
      EXPECT_STREQ(out, c.path) << c.name;
      EXPECT_EQ(info, c.info) << c.name;
    }
  }
}

TEST(Resolver, OutPathIsCutAndBadArgumentsWriteNothing) {
  FsProgramFolder dir;
  // 0x5C is also the backslash, so a byte-wise search for separators would break this name apart.
  dir.Write(PLATsjisToUtf8("Graph/\x83\x5C\x83\x5C.png"), "x");  // double-byte name, 0x5C trail bytes
  for (int wide = 0; wide < 2; ++wide) {
    WideNameMode = wide;
    char out[8] = "zzzzzzz";
    // One byte holds just the terminator. The result is still 1, because cutting the path does not
    // undo the find.
    EXPECT_EQ(RESresolvePath(out, 1, nullptr, "\x83\x5C\x83\x5C", "Graph", RES_FLAGS_DEFAULT), 1);
    EXPECT_STREQ(out, "");
    char cut[10];
    EXPECT_EQ(RESresolvePath(cut, 10, nullptr, "\x83\x5C\x83\x5C", "Graph", RES_FLAGS_DEFAULT), 1);
    EXPECT_STREQ(cut, "Graph\\\x83\x5C");  // 9 bytes would split the second character
    std::strcpy(out, "keep");
    EXPECT_EQ(RESresolvePath(out, 0, nullptr, "x", "Graph", RES_FLAGS_DEFAULT), 0);
    EXPECT_EQ(RESresolvePath(out, 8, nullptr, nullptr, "Graph", RES_FLAGS_DEFAULT), 0);
    EXPECT_EQ(RESresolvePath(nullptr, 8, nullptr, "x", "Graph", RES_FLAGS_DEFAULT), 0);
    EXPECT_STREQ(out, "keep");
  }
}
