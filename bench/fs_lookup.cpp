// Archive look-up cost in an index of 10,000 entries: the halving search of
// one slot, and a whole file-layer existence test that finds the entry.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "fs/fs.h"
#include "support/fs_fixtures.h"

namespace {

std::string EntryName(int i) {
  char name[16];
  std::snprintf(name, sizeof name, "E%05d.BMP", i);
  return name;
}

struct Archive {
  FsProgramFolder dir;
  std::vector<std::string> names;
  Archive() {
    std::vector<FpkFixtureEntry> entries;
    for (int i = 0; i < 10000; ++i) entries.push_back({EntryName(i), {uint8_t(i)}});
    dir.Write("VLMR_Grp.fpk", FpkImage("Graph\\", entries));
    FPKopenGameArchives();
    // An old folder keeps its cached listing, as the game's folder does.
    std::filesystem::last_write_time(dir.path(), std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
    for (int i = 0; i < 10000; i += 7) names.push_back("graph\\e" + std::to_string(10000 + i).substr(1) + ".bmp");
  }
};

Archive& Shared() {
  static Archive a;
  return a;
}

void BM_FpkFind(benchmark::State& state) {
  Archive& a = Shared();
  size_t k = 0;
  uint32_t index = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(FPKfindA(a.names[k].c_str(), &index, 0));
    k = (k + 1) % a.names.size();
  }
}

void BM_FsExistsInArchive(benchmark::State& state) {
  Archive& a = Shared();
  size_t k = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(FSexistsA(a.names[k].c_str(), 1, 0));
    k = (k + 1) % a.names.size();
  }
}

}  // namespace

BENCHMARK(BM_FpkFind);
BENCHMARK(BM_FsExistsInArchive);
