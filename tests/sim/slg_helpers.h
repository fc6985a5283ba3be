// Runs SLGPrmCtrl as the interpreter would, and builds records and slots.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "script/args.h"
#include "script/vm.h"
#include "sim/slg.h"

// The variable that receives every result in these tests.
constexpr int32_t kResultVar = 1;

inline int32_t SlgRun(const std::vector<int32_t>& operands) {
  for (int32_t v : operands) VMpushInt(nullptr, v);
  VMargs a = VMtakeArgs(static_cast<int>(operands.size()), 407, 0);
  GlobalVars[kResultVar] = 12345;
  cmdSLGPrmCtrl(&a);
  return GlobalVars[kResultVar];
}

// Binds the result to kResultVar and the other bindings as given.
inline void SlgBind(int32_t state, int32_t done, int32_t picked, int32_t avail, int32_t rank = -1,
                    int32_t list6 = -1, int32_t list7 = -1) {
  SlgRun({1, kResultVar, state, done, picked, avail, rank, list6, list7});
}

// One record with keys (key1, 1), available by the usual rules: mask 1,
// every day from 0 to 10000, no scoring range. Returns its index.
inline int32_t SlgAddRecord(int32_t key1) {
  SlgRun({19, key1, 1, 1, 0, 0, 0, 0, 0, 0});
  SlgRun({23, key1, 1, 0, 0, 0, 27, 9, 10});
  return SLGfind(key1, 1);
}

// Fresh tables and variables for each test, also when the suite runs in
// one process.
class SlgFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    std::memset(GlobalVars, 0, sizeof GlobalVars);
    SLGCount = 0;
    for (int i = 0; i < 8; ++i) {
      SLGBindings[i] = SLGContext[i] = -1;
      for (int k = 0; k < 8; ++k) SLGSlots[i][k] = -1;
    }
    VM.opTop = 0;
  }
};
