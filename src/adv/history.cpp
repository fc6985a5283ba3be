// The history list: entering a page (with the cut back to its last visit
// and the drop of the oldest group when full), the history commands, and
// the history and page words of the state block.
#include "adv/history.h"

#include <strings.h>

#include <cstring>

#include "adv/filereg.h"
#include "adv/pageflow.h"
#include "adv/pageindex.h"
#include "adv/statehooks.h"
#include "adv/stateblock.h"
#include "common/sjis.h"
#include "gfx/cmd_args.h"
#include "script/interp.h"
#include "script/slot.h"
#include "script/vm.h"

HistoryListRec HistoryList;
int32_t OpenPageKey = -1;
uint32_t PageInstrOffset = 0;
ReplayStateRec ReplayState = {0, -1, 0};
ReplayPageRec ReplayPageTable[REPLAY_PAGES];
int32_t PageAutoTimer = 0;
int32_t SkipRedrawCountdown = 0;

namespace {

HistoryListRec& H = HistoryList;

bool Continues(uint32_t key) { return (PageFlags(PageKeyId(key)) & PAGE_CONTINUES) != 0; }

// Removes entries [from, to) from both arrays, moving the later ones down.
void Remove(int from, int to) {
  if (to <= from) return;
  const int rest = H.count - to;
  std::memmove(&H.keys[from], &H.keys[to], sizeof H.keys[0] * rest);
  std::memmove(&H.options[from], &H.options[to], sizeof H.options[0] * rest);
  H.count -= to - from;
}

void CaptureHistory(StateBlock* b) {
  std::memcpy(b->histKey, H.keys, sizeof b->histKey);
  std::memcpy(b->histOpt, H.options, sizeof b->histOpt);
  b->histCount = static_cast<uint32_t>(H.count);
}

void CapturePage(StateBlock* b) {
  b->pageOffset = PageInstrOffset;
  b->pageContext = static_cast<uint32_t>(PageContextNow());
  b->openPageKey = OpenPageKey;
}

// The saved history and page words come back; the open page's entry is
// taken off again, since the page start that follows the load enters it anew.
void RestorePage(const StateBlock* b) {
  std::memcpy(H.keys, b->histKey, sizeof H.keys);
  std::memcpy(H.options, b->histOpt, sizeof H.options);
  H.count = static_cast<int32_t>(b->histCount);
  PageInstrOffset = b->pageOffset;
  PageContextSet(static_cast<int32_t>(b->pageContext & 0xF));
  OpenPageKey = b->openPageKey;
  const bool entered = !(PageFlags(PageKeyId(static_cast<uint32_t>(OpenPageKey))) & PAGE_NO_HISTORY);
  if (OpenPageKey != -1 && entered && H.count > 0) --H.count;
  H.viewCursor = H.count;
  H.replayOffset = 0;
}

}  // namespace

uint32_t PageOpenFlags() {
  return OpenPageKey == -1 ? 0 : PageFlags(PageKeyId(static_cast<uint32_t>(OpenPageKey)));
}

uint32_t HistScriptKey() {
  const ScrSlot* s = ScrSlotGet(VM.curSlot);
  if (!s || !s->givenName[0]) return 0;
  const char* name = s->givenName;
  const size_t len = strnlen(name, sizeof s->givenName);
  const long sep = SjisFindLast(name, len, '\\');
  const long dot = SjisFindLast(name, len, '.');
  const size_t prefix = dot > sep ? static_cast<size_t>(dot) + 1 : len;
  for (const IFileRec& r : IFileTable)
    if (r.key != 0 && strncasecmp(r.name, name, prefix) == 0) return r.key;
  return 0;
}

int HistFind(int32_t page, uint32_t fileKey, int from) {
  if (!PageIdValid(page) || PageIndex.fileKey[page] != fileKey) return -1;
  for (int i = from < H.count - 1 ? from : H.count - 1; i >= 0; --i)
    if (PageKeyId(H.keys[i]) == page) return i;
  return -1;
}

void HistEnter(uint32_t key, uint32_t fileKey) {
  const int i = HistFind(PageKeyId(key), fileKey, H.count - 1);
  if (i >= 0) {
    int j = i;
    while (j < H.count && !(PageFlags(PageKeyId(H.keys[j])) & PAGE_REWIND_STOP)) ++j;
    Remove(i, j < H.count ? j + 1 : H.count);
  }
  if (H.count >= HIST_ENTRIES) {
    int k = 1;
    while (k < H.count && Continues(H.keys[k])) ++k;
    Remove(0, k);
  }
  H.keys[H.count] = key;
  H.options[H.count] = HIST_NO_OPTION;
  ++H.count;
  H.viewCursor = H.count;
  H.replayOffset = 0;
}

void HistStateHooks() {
  PageIndexHook();
  StateHooks.historyCapture = CaptureHistory;
  StateHooks.pageCapture = CapturePage;
  StateHooks.pageRestore = RestorePage;
}

void cmdIHistReset(VMargs*) {
  if (VMreplayGuard()) return;
  H.count = 0;
}

void cmdIHistCntGet(VMargs* a) {
  const int32_t var = CmdInt(a, -1);
  if (VMreplayGuard()) return;
  VMvarSet(var, H.count);
}

// IHistGet index, page var, flags var: the backlog's view of one entry.
void cmdIHistGet(VMargs* a) {
  const int32_t index = CmdInt(a, -1);
  const int32_t pageVar = CmdInt(a, -1);
  const int32_t flagsVar = CmdInt(a, -1);
  if (VMreplayGuard() || index < 0 || index >= HIST_ENTRIES) return;
  H.viewCursor = index;
  H.replayOffset = 0;
  const uint32_t key = H.keys[index];
  VMvarSet(pageVar, PageKeyId(key));
  VMvarSet(flagsVar, static_cast<int32_t>(PageFlags(PageKeyId(key)) | ((key >> 28) << 12)));
}

// IHistRewind page: forgets the history from the last visit of the page on.
void cmdIHistRewind(VMargs* a) {
  const int32_t page = CmdInt(a, -1);
  if (VMreplayGuard()) return;
  PageInstrOffset = ScrSlotCodeOffset(VM.curSlot, VM.instrStart);
  OpenPageKey = page;
  const uint32_t fileKey = HistScriptKey();
  if (fileKey == 0 || OpenPageKey == -1) return;
  const int i = HistFind(page, fileKey, H.count - 1);
  if (i < 0) return;
  H.count = i;
  OpenPageKey = static_cast<int32_t>(H.keys[i]);
}

void cmdIHistChk(VMargs* a) {
  const int32_t var = CmdInt(a, -1);
  VMvarSet(var, VMreplayGuard());
}
