// Script compile speed, in bytes of source per second, on a generated
// script of several megabytes: statements, folded and run-time
// expressions, blocks, labels and message text with escapes.
#include <benchmark/benchmark.h>

#include <string>

#include "script/compile_core.h"

namespace {

// Appends the pieces to s.
template <typename... T>
void Put(std::string& s, const T&... parts) {
  (s.append(parts), ...);
}

std::string MakeScript(size_t bytes) {
  std::string s;
  s.reserve(bytes + 512);
  for (int i = 0; s.size() < bytes; ++i) {
    const std::string n = std::to_string(i);
    const std::string small = std::to_string(i % 64);
    const std::string global = std::to_string(i % 4000);
    const std::string surf = std::to_string(i % 100);
    Put(s, ":scene", n, "\r\n// scene ", n, ": set up and talk\r\n");
    Put(s, "LoadPic ", surf, " \"bg\\\\room", n, "\"\r\nCMake 1 2 ", n, " 3\r\n");
    Put(s, "@@", small, " = (", n, " + 3) * 2 - @@1 / 4\r\n@", global, "[2] = %Random(6) + 1\r\n");
    Put(s, "If2 @@0 == ", n, " && @10 != 0\r\n");
    Put(s, "  {1 \\Name(\"Aki\" 1)Hello, this is line ", n, ".\\nIt goes on here\\w}\r\n");
    Put(s, "Else\r\n  Switch @@2\r\n  Case 1\r\n    Wait 3\r\n  Case 2\r\n    Wait %Sqrt(", n, ")\r\n");
    Put(s, "  EndSwitch\r\nEndIf\r\n");
  }
  return s;
}

void BM_CompileScript(benchmark::State& state) {
  const std::string src = MakeScript(static_cast<size_t>(state.range(0)) << 20);
  for (auto _ : state) {
    ScrCompile(0, src.data(), static_cast<uint32_t>(src.size()));
    benchmark::DoNotOptimize(ScrCompiled().code.data());
    if (ScrCompileErrors() != 0) state.SkipWithError("the generated script has errors");
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(src.size()));
  ScrCompilerReset();
}
BENCHMARK(BM_CompileScript)->Arg(4)->Unit(benchmark::kMillisecond);

}  // namespace
