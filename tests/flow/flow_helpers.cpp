/*
 * Takes script source through compiling, serialising and loading into a named slot, then starts
 * that name as the system task and steps it. A second path skips the compiler and lays operand
 * cells on the VM's stack for one direct handler call. Both work on the same global VM, so a
 * script has to be loaded before it is started.
 */
#include "flow_helpers.h"

#include <gtest/gtest.h>

#include <cstring>

#include "platform/headless/headless.h"
#include "script/cmdtable.h"
#include "script/cobj.h"
#include "script/compile_core.h"
#include "script/interp.h"
#include "script/slot.h"
#include "script/vm.h"
#include "shell/loop.h"

namespace {
std::string diagText() {
  std::string out;
  for (const ScrDiag& d : ScrCompileDiags()) out += std::to_string(d.line) + ": " + d.text + "\n";
  return out;
}
}  // namespace

int32_t FlowLoad(const std::string& name, const std::string& source) {
  ScrCompile(0, source.data(), static_cast<uint32_t>(source.size()));
  EXPECT_EQ(ScrCompileErrors(), 0) << diagText();
  const std::vector<uint8_t> bytes = TRXwrite(ScrCompiled(), ScrStamp);
  const int32_t slot = ScrLoadImage(-1, name.c_str(), bytes.data(), bytes.size());
  EXPECT_NE(slot, 0) << name;
  return slot;
}

void FlowStart(const std::string& name) {
  EngineActive = 1;
  // A fresh system record each time: no wait or loop left from a run before.
  if (!CObjGet(COBJ_SYSTEM)) VMinit();
  else CObjAlloc(COBJ_SYSTEM);
  EXPECT_EQ(VMloadSystemTask(name.c_str()), 1);
}

int FlowRun(int steps) {
  // Counting from 1 includes the ending step. A program that ends in the last step returns the
  // same number as one still running.
  for (int i = 1; i <= steps; ++i) {
    if (VMrunTasks()) return i;
  }
  return steps;
}

int FlowProgram(const std::string& source, int steps) {
  FlowLoad("main", source);
  FlowStart("main");
  return FlowRun(steps);
}

ScrCode FlowInt(int32_t v) { return ScrCode{0, 0, OP_INT, static_cast<uint32_t>(v)}; }

VMargs FlowArgs(const std::vector<ScrCode>& cells) {
  if (!CObjGet(COBJ_SYSTEM)) VMinit();
  VM.curTaskIndex = COBJ_SYSTEM;
  VM.curTask = CObjGet(COBJ_SYSTEM);
  // Leftover operands are dropped, so the cursor covers just these cells, with the last one on
  // top.
  VM.opTop = 0;
  for (const ScrCode& c : cells) VM.opStack[VM.opTop++] = c;
  return VMtakeArgs(static_cast<int>(cells.size()), 0, 0);
}

std::string FlowText(int32_t var) {
  const char* p = reinterpret_cast<const char*>(GlobalVars) + static_cast<size_t>(var) * 4;
  // The bound stops at the end of the bank when no terminator follows: from variable 4999 at most
  // 4 bytes are read.
  return std::string(p, strnlen(p, static_cast<size_t>(VM_GLOBALS - var) * 4));
}

std::string FlowBoxes() {
  std::string s;
  for (const HLMessageBoxRecord& r : HLmessageBoxes()) {
    if (!s.empty()) s += '|';
    s += r.text;
  }
  return s;
}
