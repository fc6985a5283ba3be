// A headless input set-up: devices created for a window and acquired, the
// pointer in the picture.
#pragma once
#include <gtest/gtest.h>

#include "input/input.h"
#include "platform/headless/hl_input.h"

class InputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    HLinputResetAll();
    INPinit(&window_);
    INPacquire(1);
  }
  void TearDown() override { INPrelease(); }

  // Runs n logic steps of input.
  void Steps(int n) {
    for (int i = 0; i < n; ++i) INPpoll();
  }

  int window_ = 0;
};

constexpr uint32_t Bit(int action) { return 1u << action; }
