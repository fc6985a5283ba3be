// Speed of the flow and variable commands: one logic step runs a while
// loop of 100 passes whose body picks, by a Switch, a subroutine call with
// a parameter, a formatted number, a printf-style text or a calculation.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "script/cmdtable.h"
#include "script/cobj.h"
#include "script/compile_core.h"
#include "script/interp.h"
#include "script/slot.h"
#include "script/vm.h"
#include "shell/loop.h"

namespace {
int64_t gCommands = 0;
void countCommand(int32_t, const ScrCode*) { gCommands++; }

const char kSource[] =
    ":Loop\n"
    "@@0 = 0\n"
    "If2 @@0 < 100\n"
    "  Switch @@0 % 4\n"
    "  Case 0\n"
    "    CallSub \"sub\", 2100, @@0\n"
    "  Case 1\n"
    "    RegSetNum 300, 4, 0, -6, 10, 0, @@0\n"
    "  Case 2\n"
    "    RegPrintf 310, 8, \"%d:%s\", @@0, 300\n"
    "  Case 3\n"
    "    RegCalc 320, @@0, 0x10\n"
    "  EndSwitch\n"
    "  @@0 = @@0 + 1\n"
    "  Continue\n"
    "EndIf\n"
    "Wait 1\n"
    "Jump \"Loop\"\n"
    ":sub\n"
    "@@1 = @@1 + @2100\n"
    "Return\n";

void BM_FlowCommands(benchmark::State& state) {
  EngineActive = 1;
  VMinit();
  ScrCompile(0, kSource, sizeof kSource - 1);
  const std::vector<uint8_t> bytes = TRXwrite(ScrCompiled(), ScrStamp);
  if (ScrCompileErrors() || !ScrLoadImage(-1, "flowbench", bytes.data(), bytes.size()) ||
      !VMloadSystemTask("flowbench")) {
    state.SkipWithError("the benchmark script did not load");
    return;
  }
  VMsetTrace(countCommand);
  gCommands = 0;
  VMrunTasks();
  VMsetTrace(nullptr);
  const int64_t perStep = gCommands;
  for (auto _ : state) VMrunTasks();
  state.SetItemsProcessed(state.iterations() * perStep);
  state.counters["commands/s"] =
      benchmark::Counter(static_cast<double>(state.iterations() * perStep), benchmark::Counter::kIsRate);
  VMterm();
}
BENCHMARK(BM_FlowCommands);
}  // namespace
