// Save files beside their yardsticks in the same folder and run: ISave
// beside an atomic replace of the same 226,836 bytes and beside a plain
// write and fsync; a checked slot read beside a plain read and unscramble;
// the ring file's write beside an atomic replace of its 10,887,392 bytes.
// The counters give our time over the yardstick's ("ratio").
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <vector>

#include "adv/adv.h"
#include "adv/adv_helpers.h"
#include "adv/cmd_saves.h"
#include "adv/savenames.h"
#include "adv/slotsave.h"
#include "adv/snapring.h"
#include "fs/fs.h"
#include "fs/scramble.h"
#include "platform/files.h"
#include "support/fs_fixtures.h"

namespace {
// A program folder and a filled global game state are prepared once and shared by all the
// benchmarks, which is why each begins by calling Shared(). Every pass then times the engine's
// operation and its yardstick one after the other, so both meet much the same disk conditions.
// Only the engine's time is reported as the iteration time; the yardstick appears in the ratio
// alone. Yardstick files go into the same folder, and so onto the same file system.
struct Setup {
  FsProgramFolder dir;
  Setup() {
    SaveNamesReset();
    // Every 97th byte gets the low byte of its offset, for example 35 at offset 291, so the saved
    // block isn't blank. The bytes between keep their values.
    for (size_t i = 0; i < sizeof GameState; i += 97) reinterpret_cast<uint8_t*>(&GameState)[i] = uint8_t(i);
    StateCaptured = 1;
  }
  std::string Native(const char* name) const { return (dir.path() / name).string(); }
};
Setup& Shared() {
  // Built on the first call and kept until exit, so files written by one benchmark are still there
  // for the next.
  static Setup s;
  return s;
}

template <typename F>
double Seconds(F f) {
  const auto t0 = std::chrono::steady_clock::now();
  f();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

template <typename Ours, typename Yard>
void Beside(benchmark::State& state, Ours ours, Yard yard) {
  double oursTotal = 0, yardTotal = 0;
  for (auto _ : state) {
    const double t = Seconds(ours);
    oursTotal += t;
    yardTotal += Seconds(yard);
    // With UseManualTime the library counts only what is handed over here, so the yardstick run
    // above doesn't enter the reported time.
    state.SetIterationTime(t);
  }
  // This is a ratio of sums, not a mean of ratios: passes of 2 and 4 ms against 1 and 3 ms give 6
  // / 4 = 1.5. Long passes therefore weigh more.
  state.counters["ratio"] = oursTotal / yardTotal;
}

void PlainWriteSync(const std::string& path, const std::vector<uint8_t>& bytes) {
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  // A short write ends the program, so a partial file is never timed as a full one. A failed open
  // ends here too, since write returns -1 for a bad descriptor.
  if (write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) std::abort();
  // Without fsync the yardstick would mostly measure a copy into the page cache.
  fsync(fd);
  close(fd);
}

void BM_ISaveBesideAtomicReplace(benchmark::State& state) {
  Setup& s = Shared();
  const std::vector<uint8_t> bytes(sizeof(SlotSaveFile), 0x5A);
  const std::string other = s.Native("other.dat");
  Beside(state, [] { RunCmd(cmdISave, {1}); }, [&] { PLATwriteFileReplace(other, bytes.data(), bytes.size()); });
}

void BM_ISaveBesidePlainWriteSync(benchmark::State& state) {
  Setup& s = Shared();
  const std::vector<uint8_t> bytes(sizeof(SlotSaveFile), 0x5A);
  const std::string other = s.Native("plain.dat");
  Beside(state, [] { RunCmd(cmdISave, {1}); }, [&] { PlainWriteSync(other, bytes); });
}

void BM_SlotReadBesidePlainRead(benchmark::State& state) {
  Setup& s = Shared();
  // Slot 1 is saved first so that both readers have the same existing file to read.
  RunCmd(cmdISave, {1});
  const std::string native = (s.dir.path() / "Save" / "VLMR_s01.dat").string();
  std::vector<uint8_t> bytes;
  Beside(
      state, [&] { benchmark::DoNotOptimize(SlotRead(1, &bytes)); },
      [&] {
        // The file is read afresh in each pass because FSunscramble is handed these bytes and
        // their size by pointer; the reading belongs to the measured work.
        std::vector<uint8_t> raw;
        PLATreadFile(native, &raw, 1 << 20);
        uint32_t size = static_cast<uint32_t>(raw.size());
        benchmark::DoNotOptimize(FSunscramble(raw.data(), &size));
      });
}

void BM_ISnapWriteBesideAtomicReplace(benchmark::State& state) {
  Setup& s = Shared();
  // Snapshots are pushed before timing starts, so the ring already has content when it is written.
  for (int i = 0; i < 10; ++i) {
    SnapshotRing.guard = 0;
    SnapshotPush();
  }
  const std::vector<uint8_t> bytes(SNAP_FILE_BYTES, 0x5A);
  const std::string other = s.Native("ring.dat");
  Beside(state, [] { ISnapWrite(); }, [&] { PLATwriteFileReplace(other, bytes.data(), bytes.size()); });
}
}  // namespace

// Iteration counts are fixed instead of being chosen by the library, which bounds the disk
// traffic; the ring file, by far the largest, gets only 3 passes.
BENCHMARK(BM_ISaveBesideAtomicReplace)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_ISaveBesidePlainWriteSync)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_SlotReadBesidePlainRead)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(50);
BENCHMARK(BM_ISnapWriteBesideAtomicReplace)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
