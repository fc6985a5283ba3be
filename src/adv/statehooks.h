// The parts of the page flow and the saves that the state block reaches
// through hooks their modules register (null: that part is absent; see
// common/pending.h).
#pragma once
#include <cstdint>

struct StateBlock;

struct StateHooksRec {
  // The page flow's regions: the history (keys, options, count) into the
  // block, and the page words (instruction offset, context, OpenPageKey).
  void (*historyCapture)(StateBlock* b);
  void (*pageCapture)(StateBlock* b);
  // Back into the live tables: history, count and page words (the count
  // lowered for a page that the coming page start enters again).
  void (*pageRestore)(const StateBlock* b);
  // The page index: the code offset of the page's IPageStart in the slot's
  // script and its page-table flags; -1 when the index has no such page.
  int32_t (*pageLookup)(int32_t slot, int32_t pageKey, uint32_t* flags);
  // The saves' after-load call: sends the system task into it when one is
  // set; 1 when it did.
  int (*afterLoad)();
};
extern StateHooksRec StateHooks;
