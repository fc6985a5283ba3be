/*
 * Runs two threads that load and resolve the same thirteen names at once, twelve from one archive
 * and one loose. The archive is built and opened before the second thread starts. After that the
 * test's own shared data is the name and content tables, which are just read, and an atomic count
 * of wrong results, checked once both threads are done.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "fs/fs.h"
#include "fs/resolve.h"
#include "support/fs_fixtures.h"

// The main thread and a loader thread loading scrambled, packed and plain
// entries at once always get the right bytes.
TEST(FileLayerThreads, ConcurrentLoadsKeepTheirOwnOpenResults) {
  FsProgramFolder dir;
  std::vector<FpkFixtureEntry> entries;
  std::vector<std::string> names, contents;
  for (int i = 0; i < 12; ++i) {
    // Length and letter differ for every entry, so bytes or a size taken from another load cannot
    // pass unnoticed.
    std::string body(100 + i * 37, char('a' + i));
    std::string name = "e";
    name += std::to_string(i);
    name += i % 3 == 2 ? ".fbx" : ".bin";
    auto data = FsBytes(body);
    if (i % 3 == 1) {
      entries.push_back({name, ScrambledImage(data), FPK_ENTRY_SCRAMBLED});
    } else if (i % 3 == 2) {
      entries.push_back({name, FbxImage(data)});
    } else {
      entries.push_back({name, data});
    }
    names.push_back(name);
    contents.push_back(body);
  }
  dir.Write("VLMR_Sys.fpk", FpkImage("", entries));
  dir.Write("loose.bin", "loose bytes");
  names.push_back("LOOSE.BIN");
  contents.push_back("loose bytes");
  ASSERT_EQ(FPKopenGameArchives(), 1);

  std::atomic<int> wrong{0};
  auto worker = [&](int start) {
    for (int round = 0; round < 300; ++round) {
      // Steps of 5 through 13 names reach all of them in 13 rounds; index 12 is the loose file.
      size_t k = (start + round * 5) % names.size();
      uint32_t size = 0;
      FsOpenInfo info{};
      void* block = FSload(names[k].c_str(), 1, 0, 0, &size, 0, 0, &info);
      if (!block || std::string(static_cast<char*>(block), size) != contents[k] ||
          info.scrambled != int(k < 12 && k % 3 == 1) || info.fromArchive != int(k < 12))
        ++wrong;
      FSfree(block);
      char path[260];
      uint32_t bits = 0;
      if (!RESresolvePath(path, sizeof path, &bits, names[k].c_str(), "Dat", RES_FLAGS_DEFAULT) ||
          ((bits & RES_SCRAMBLED) != 0) != (k < 12 && k % 3 == 1))
        ++wrong;
    }
  };
  std::thread loader(worker, 3);
  worker(0);
  loader.join();
  EXPECT_EQ(wrong.load(), 0);
}
