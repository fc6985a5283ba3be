// The FPK index reader on arbitrary archive files: the image is written to
// a temporary program folder, opened into the slots, and a few of its
// entries are looked up and read through the file layer (which unscrambles
// flagged entries and unpacks FBX ones).
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "fs/archive.h"
#include "fs/fs.h"
#include "platform/headless/hl_records.h"
#include "support/fs_fixtures.h"

namespace {
void writeFile(const std::string& path, const uint8_t* data, size_t size) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return;
  if (size) std::fwrite(data, 1, size, f);
  std::fclose(f);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static FsProgramFolder* folder = new FsProgramFolder();
  writeFile((folder->path() / "game.fpk").string(), data, size);
  FPKcloseAll();
  FSflushNameCache();
  const int slots = FPKopen("GAME.FPK", 0, 0);
  for (int s = 0; s < slots && s < 4; ++s) {
    ArchiveSlot info;
    if (!FPKslotInfo(s, &info)) continue;
    for (uint32_t i = 0; i < info.count && i < 6; ++i) {
      char name[300];
      std::snprintf(name, sizeof name, "%s%.12s", info.prefix, info.entries[i].name);
      uint32_t index = 0;
      FPKfindA(name, &index, s);
      uint32_t got = 0;
      if (void* block = FSload(name, 1, 0, 0, &got)) FSfree(block);
      if (void* block = FSload(name, 1, 0, 0, &got, 3, 5)) FSfree(block);
    }
  }
  FPKfindA("missing.txt", nullptr, 0);
  FPKcloseAll();
  HLclearRecords();
  return 0;
}
