// How a loaded picture is matched to its file-registry record, and what is
// still missing of the registry.
#include <gtest/gtest.h>

#include "adv/filereg.h"
#include "gfx/imgload.h"

TEST(ImageRegistry, ARecordNamesAFileExactlyNotByPrefix) {
  struct Case {
    const char* record;
    const char* path;
    int match;
  } cases[] = {
      {"Graph\\bg1", "Graph\\bg1.png", 1},
      {"graph\\BG1.bmp", "Graph\\bg1.png", 1},  // its own extension, any case
      {"Graph\\bg1", "Graph\\bg1", 1},
      {"Graph\\bg1", "Graph\\bg10.png", 0},
      {"Graph\\bg10", "Graph\\bg1.png", 0},
      {"Graph\\bg", "Graph\\bg1.png", 0},
      {"Graph\\bg1x.png", "Graph\\bg1.png", 0},
      {"", "Graph\\bg1.png", 0},
      {"bg1", "Graph\\bg1.png", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(IMGnameMatches(c.record, c.path), c.match) << c.record << " / " << c.path;
  EXPECT_EQ(IMGnameMatches(nullptr, "a"), 0);
}

TEST(ImageRegistry, FileKeysComeFromTheRegistryOnceWired) {
  ASSERT_GE(IFileAdd(9, "Graph\\bg10.bmp"), 0);
  ASSERT_GE(IFileAdd(4, "Graph\\bg1.bmp"), 0);
  ASSERT_GE(IFileAdd(5, "Graph\\bg1"), 0);
  EXPECT_EQ(IMGfileKey("Graph\\bg1.png"), 0u);  // no lookup wired yet
  IMGsetFileKeyHook(IFileKeyOfPath);
  EXPECT_EQ(IMGfileKey("Graph\\bg1.png"), 5u);  // the first exact record, not bg10
  EXPECT_EQ(IMGfileKey("Graph\\bg2.png"), 0u);
  IFileRemove(4);
  EXPECT_EQ(IMGfileKey("Graph\\bg1.png"), 6u);  // the bare record is left
  IMGsetFileKeyHook(nullptr);
}
