/*
 * Builds an operand cursor over given cells, discarding what the stack held, and prepares the
 * engine for script tests.
 */
#include "script_helpers.h"

#include "script/args.h"
#include "script/interp.h"
#include "shell/loop.h"

VMargs ArgsOver(const std::vector<ScrCode>& cells) {
  VM.opTop = 0;
  for (const ScrCode& c : cells) VM.opStack[VM.opTop++] = c;
  return VMtakeArgs(static_cast<int>(cells.size()), 0, 0);
}

void ScriptTestInit() {
  EngineActive = 1;
  VMinit();
}
