// Interpreter speed in commands per second: a loop of assignments and
// arithmetic on task-local and global variables, in the system task alone
// and with 50 object tasks running the same loop.
#include <benchmark/benchmark.h>

#include <vector>

#include "script/cobj.h"
#include "script/interp.h"
#include "script/slot.h"
#include "script/vm.h"
#include "shell/loop.h"
#include "support/trx_builder.h"

namespace {
int64_t gCommands = 0;
void countCommand(int32_t, const ScrCode*) { gCommands++; }

// "Loop:" then 50 statements of the kind
//   @@0 = @@0 + 1;     @@1 = @@1 * 3 + @@0;     @100 = @@1 - @100 / 7;
// then Wait(1) and Jump(Loop): every task yields once per logic step.
TrxBuilder loopScript() {
  TrxBuilder b;
  b.Label("Loop");
  for (int i = 0; i < 50; i++) {
    switch (i % 3) {
      case 0: b.LVar(0).LVar(0).Int(1).Row(19, 1).Row(34, 1).Row(3, 0); break;
      case 1: b.LVar(1).LVar(1).Int(3).Row(16, 1).LVar(0).Row(19, 1).Row(34, 1).Row(3, 0); break;
      default: b.GVar(100).LVar(1).GVar(100).Int(7).Row(17, 1).Row(20, 1).Row(34, 1).Row(3, 0); break;
    }
  }
  b.Int(1).Cmd("Wait").Str("Loop").Cmd("Jump");
  return b;
}

void setUp(int objectTasks) {
  EngineActive = 1;
  VMinit();
  const std::vector<uint8_t> bytes = loopScript().Bytes();
  const int32_t slot = ScrLoadImage(-1, "bench", bytes.data(), bytes.size());
  VM.curSlot = slot;
  const ScrCode* loop = VMfindLabel(slot, "Loop", 0);
  CObj* sys = CObjGet(COBJ_SYSTEM);
  sys->taskSlot = slot;
  sys->taskPC = ScrSlotCodeOffset(slot, loop);
  for (int n = 0; n < objectTasks; n++) {
    CObjAlloc(n);
    CTaskStart(n, "bench", loop);
  }
}

void BM_Interpreter(benchmark::State& state) {
  const int objectTasks = static_cast<int>(state.range(0));
  setUp(objectTasks);
  // Two steps make one full turn of every task's loop; count its commands.
  VMsetTrace(countCommand);
  gCommands = 0;
  VMrunTasks();
  VMrunTasks();
  VMsetTrace(nullptr);
  const int64_t perTwoSteps = gCommands;
  for (auto _ : state) {
    VMrunTasks();
    VMrunTasks();
  }
  state.SetItemsProcessed(state.iterations() * perTwoSteps);
  state.counters["commands/s"] =
      benchmark::Counter(static_cast<double>(state.iterations() * perTwoSteps), benchmark::Counter::kIsRate);
  for (int n = 0; n < objectTasks; n++) CObjFree(n);
  VMterm();
}
BENCHMARK(BM_Interpreter)->Arg(0)->Arg(50)->ArgName("objectTasks");
}  // namespace
