// The page index: for every page id the registry key of the script holding
// the page, the byte offset of its IPageStart's first operand cell in the
// compiled code, and its flags; beside it one read bit per page id.
#pragma once
#include <cstddef>
#include <cstdint>

#include "adv/gblsave.h"

constexpr int32_t PAGE_IDS = 26000;
constexpr uint32_t PAGE_INFO_BYTES = 312008;  // stamp, then three tables

enum PageFlagBits : uint32_t {
  PAGE_CONTINUES = 0x1,        // continues the page one id lower
  PAGE_REWIND_STOP = 0x2,      // a history cut ends after this page
  PAGE_NO_CAPTURE = 0x10000,   // no state capture at this page
  PAGE_NO_HISTORY = 0x20000,   // the page is not entered into the history
};

struct PageIndexTables {
  uint32_t fileKey[PAGE_IDS];     // 0: unknown page
  uint32_t codeOffset[PAGE_IDS];
};
extern PageIndexTables PageIndex;
extern uint32_t PageFlagTable[PAGE_IDS];
// The read bits are PageReadBitmap, a block of the global save.

// 1 when the reading state of the page shown before was "read" (set by
// IPageReset for a new start).
extern int32_t PrevPageReadState;

inline bool PageIdValid(int32_t id) { return id >= 0 && id < PAGE_IDS; }

// Fills the index from "PageInfo" (kind ScrBin, exactly 312,008 bytes) or,
// when that is missing or of another size, rebuilds it by scanning the
// registered scripts for IPageStart. Returns 1.
int PageIndexInit();
// Registers the page lookup of the state block's head-page search.
void PageIndexHook();
// Takes the three tables from an index file's bytes; 0 (nothing changed)
// unless it is exactly 312,008 bytes. The stamp is not checked: PageLookup
// checks every entry against the code instead.
int PageIndexApply(const uint8_t* data, size_t size);
// Byte offset of the page's IPageStart in the code of a loaded slot, or -1
// unless the index knows the page and that offset really is where an
// IPageStart of this id begins (a stale index file sends nothing astray).
// flags (may be null) receives the page's flags on success.
int32_t PageLookup(int32_t slot, int32_t pageId, uint32_t* flags);
// 1 when an IPageStart of the page id begins at that byte offset of a
// loaded slot's code.
int PageStartAt(int32_t slot, uint32_t offset, int32_t pageId);
// The page's read bit (0 for ids outside the tables).
int PageReadTest(int32_t pageId);
// Sets the read bit; on a change from 0 to 1 the global save is written.
// 1 when the bit changed.
int PageReadMark(int32_t pageId);
// The page's flags, 0 for ids outside the tables.
uint32_t PageFlags(int32_t pageId);
// Resets the page and reading state for a new start; stops skip and auto.
void PageStateReset();

struct VMargs;
void cmdIPageInit(VMargs* a);
void cmdIPageReset(VMargs* a);
