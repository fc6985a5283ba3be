// The block commands If2, Else, Switch, Case, Continue and Break. Each gets
// its block-table index as first operand and searches the running script's
// table for the entry of the same block id (nesting depth) to jump to.
#include <cstdint>
#include <vector>

#include "script/args.h"
#include "script/flow_cmds.h"
#include "script/flow_task.h"
#include "script/slot.h"
#include "script/vm.h"

int32_t SwitchValue;

namespace {

enum : uint16_t {
  KIND_IF2 = 1, KIND_ELSE = 2, KIND_ENDIF = 4, KIND_SWITCH = 0x10, KIND_CASE = 0x20, KIND_ENDSWITCH = 0x40,
};

const std::vector<ScrBlockEntry>* blocks() {
  const ScrSlot* s = ScrSlotGet(VM.curSlot);
  return s ? &s->image.blocks : nullptr;
}

// Entry index of the block command, -1 when it is not in the table.
int64_t entryOf(VMargs* a) {
  int32_t e = -1;
  VMgetInt(a, &e);
  const std::vector<ScrBlockEntry>* b = blocks();
  return b && e >= 0 && static_cast<size_t>(e) < b->size() ? e : -1;
}

// Jumps to the first entry from `from` on (step +1 or -1) with the id of
// entry e and a kind in `kinds`; nothing when there is none or its target
// is not a cell of the code.
void jumpTo(int64_t e, int64_t from, int step, uint16_t kinds) {
  const std::vector<ScrBlockEntry>& b = *blocks();
  const int16_t id = b[static_cast<size_t>(e)].id;
  for (int64_t i = from; i >= 0 && i < static_cast<int64_t>(b.size()); i += step) {
    const ScrBlockEntry& x = b[static_cast<size_t>(i)];
    if (x.id != id || !(x.kind & kinds)) continue;
    if (const ScrCode* target = FlowCodeAt(VM.curSlot, x.target)) FlowJumpTo(VM.curSlot, target);
    return;
  }
}

}  // namespace

void cmdIf2(VMargs* a) {
  const int64_t e = entryOf(a);
  int32_t cond = 0;
  VMgetInt(a, &cond);
  if (e >= 0 && cond == 0) jumpTo(e, e + 1, 1, KIND_ELSE | KIND_ENDIF);
}

void cmdElse(VMargs* a) {
  const int64_t e = entryOf(a);
  if (e >= 0) jumpTo(e, e + 1, 1, KIND_ENDIF);
}

void cmdSwitch(VMargs* a) {
  const int64_t e = entryOf(a);
  int32_t value = 0;
  VMgetInt(a, &value);
  SwitchValue = value;
  if (e >= 0) jumpTo(e, e + 1, 1, KIND_CASE | KIND_ENDSWITCH);
}

void cmdCase(VMargs* a) {
  const int64_t e = entryOf(a);
  int32_t value = 0;
  VMgetInt(a, &value);
  if (e >= 0 && value != SwitchValue) jumpTo(e, e + 1, 1, KIND_CASE | KIND_ENDSWITCH);
}

void cmdContinue(VMargs* a) {
  const int64_t e = entryOf(a);
  if (e >= 0) jumpTo(e, e - 1, -1, KIND_IF2 | KIND_SWITCH);
}

void cmdBreak(VMargs* a) {
  const int64_t e = entryOf(a);
  if (e >= 0) jumpTo(e, e, 1, KIND_ENDIF | KIND_ENDSWITCH);
}
