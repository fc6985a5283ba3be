// MenuCtrl and the key commands run as the interpreter would, on fresh
// tables, and small builders of contexts and items.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "adv/adv.h"
#include "adv/menu.h"
#include "script/args.h"
#include "script/cobj.h"
#include "script/vm.h"

constexpr int32_t kMenuResult = 10;

// MenuCtrl v = kMenuResult, context m, sub-code, operands; the result.
inline int32_t Menu(int32_t m, int32_t sub, const std::vector<int32_t>& ops = {}) {
  VMpushInt(nullptr, kMenuResult);
  VMpushInt(nullptr, m);
  VMpushInt(nullptr, sub);
  for (int32_t v : ops) VMpushInt(nullptr, v);
  VMargs a = VMtakeArgs(3 + static_cast<int>(ops.size()), 402, 0);
  GlobalVars[kMenuResult] = 12345;
  VM.resultFlags = 0;
  cmdMenuCtrl(&a);
  return GlobalVars[kMenuResult];
}

class MenuFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    std::memset(MenuContext, 0, sizeof MenuContext);
    std::memset(&KeyInjectTable, 0, sizeof KeyInjectTable);
    std::memset(&CursorMove, 0, sizeof CursorMove);
    std::memset(&MenuInputView, 0, sizeof MenuInputView);
    std::memset(&ActionState, 0, sizeof ActionState);
    std::memset(&KeyState, 0, sizeof KeyState);
    std::memset(GlobalVars, 0, sizeof GlobalVars);
    VM.opTop = 0;
  }
  void TearDown() override {
    for (int n : objects_) CObjFree(n);
  }
  // Context m with input on (and looks when asked).
  void Context(int m, int32_t flags = 0x2) { Menu(m, 0, {0, flags, 0, 0, 0, 0, 0}); }
  // Item k with its own existing object 100 + 64 m + k.
  int32_t* Item(int m, int k, int32_t kind = 2, int32_t flags = 0x2) {
    const int32_t obj = 100 + 64 * m + k;
    if (!CObjGet(obj)) {
      CObjAlloc(obj);
      objects_.push_back(obj);
    }
    Menu(m, 0x1000, {k, kind, flags, obj, 0, 0, 0, 0});
    return MenuItem(m, k);
  }
  // Binding b of item k: action bytes and source bits in word 0, operands.
  void Bind(int m, int k, int b, uint32_t word, std::vector<int32_t> ops = {}) {
    int32_t* w = MenuItem(m, k) + MI_BINDINGS + 4 * b;
    w[0] = static_cast<int32_t>(word);
    for (size_t i = 0; i < ops.size() && i < 3; ++i) w[1 + i] = ops[i];
  }

 private:
  std::vector<int> objects_;
};
