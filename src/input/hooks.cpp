// The screen-saver hooks: a message hook and a call hook, both wanted while
// the suppression is on. Nothing in the engine switches it on; the window
// asks for the hooks' removal when it closes.
#include "input/ime.h"
#include "platform/ime.h"
#include "platform/system.h"

namespace {
struct HookSet {
  uint32_t wantMessage, wantCall;
  int messageHook, callHook;
  uint32_t active;
};
HookSet gHooks = {};

constexpr int32_t kScreenSaveCommand = 0xF140;

void Reconcile() {
  if (gHooks.wantMessage && !gHooks.messageHook) gHooks.messageHook = PLAThookInstall(0);
  if (gHooks.wantCall && !gHooks.callHook) gHooks.callHook = PLAThookInstall(1);
  if (!gHooks.wantMessage && gHooks.messageHook && PLAThookRemove(gHooks.messageHook)) gHooks.messageHook = 0;
  if (!gHooks.wantCall && gHooks.callHook && PLAThookRemove(gHooks.callHook)) gHooks.callHook = 0;
}
}  // namespace

int HOOKenable(void*, int functions, int on) {
  if (!(functions & 1)) return 0;
  if (on) {
    gHooks.wantMessage |= 1;
    gHooks.wantCall |= 1;
  } else {
    gHooks.wantMessage &= ~1u;
    gHooks.wantCall &= ~1u;
  }
  Reconcile();
  if (on) {
    if (gHooks.messageHook && gHooks.callHook) {
      gHooks.active |= 1;
      return 1;
    }
    gHooks.wantMessage &= ~1u;
    gHooks.wantCall &= ~1u;
    Reconcile();
    return 0;
  }
  if ((!gHooks.wantMessage && gHooks.messageHook) || (!gHooks.wantCall && gHooks.callHook)) return 0;
  gHooks.active &= ~1u;
  return 1;
}

void HOOKsystemCommand(int kind, int code, int32_t* command) {
  if (code != 0 || !(gHooks.active & 1) || *command != kScreenSaveCommand) return;
  PLATdebugOutput(kind == 0 ? "MessageHook:SC_SCREENSAVE ignore" : "CallMessageHook:SC_SCREENSAVE ignore");
  *command = 0;
}

int HOOKactive() { return static_cast<int>(gHooks.active & 1); }
