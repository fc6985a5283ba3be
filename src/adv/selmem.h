// The memory of choices (SelectionMemory, a block of the global save) and
// the page-mode flags OR-ed into every page's flags at its start.
#pragma once
#include <cstdint>

struct VMargs;

extern uint32_t PageModeFlags;  // 0 at start

// The entry index of a page id in SelectionMemory, or -1 (page 0 marks a free entry).
int SelMemFind(int32_t pageId);
// Takes the first free entry for the page with an empty mask; its index, or
// -1 when none is free (or for page 0).
int SelMemTake(int32_t pageId);

void cmdISelect(VMargs* a);
void cmdIGblSelSet(VMargs* a);
void cmdIGblSelDel(VMargs* a);
void cmdIGblPageMode(VMargs* a);
