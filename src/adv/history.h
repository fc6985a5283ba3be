// The history of pages: the keys of the last 6000 pages opened and the
// option taken on each, the open page, and the state of a history replay
// (the backlog shows an old page again by running its script in replay
// mode). The page commands and the state block read and change it.
#pragma once
#include <cstdint>

struct VMargs;

constexpr int HIST_ENTRIES = 6000;
constexpr int REPLAY_PAGES = 128;
constexpr uint32_t PAGE_KEY_ID_MASK = 0x0FFFFFFFu;  // a key is (context << 28) | page id
constexpr uint8_t HIST_NO_OPTION = 0xFF;

struct HistoryListRec {
  uint32_t keys[HIST_ENTRIES];
  uint8_t options[HIST_ENTRIES];
  int32_t count;         // entries, oldest first
  int32_t viewCursor;    // the entry the backlog last asked for
  int32_t replayOffset;  // continuation pages a replay has gone past the view cursor
};
extern HistoryListRec HistoryList;

// Key of the open page, -1 between a page end and the next page start.
extern int32_t OpenPageKey;
// Byte offset of the open page's IPageStart from the start of its script's code.
extern uint32_t PageInstrOffset;

// The replay: its task is ReplayTask (input/modeword.h), the mode is the
// mode word's replay bit.
struct ReplayStateRec {
  int32_t window;  // cell of the message window the replayed text goes to
  int32_t target;  // replay offset of the page shown as the current one; -1 none
  int32_t kind;    // page kind 0-15 of the replayed page
};
extern ReplayStateRec ReplayState;

// What a replay drew of each page, by replay offset: the text extents and
// the page's first voice (voice[0] -1: none).
struct ReplayPageRec {
  int32_t rect[8];
  int32_t voice[4];
};
extern ReplayPageRec ReplayPageTable[REPLAY_PAGES];

// Milliseconds waited at the open page in auto mode; pages left until the
// next redraw while skipping.
extern int32_t PageAutoTimer;
extern int32_t SkipRedrawCountdown;

inline int32_t PageKeyId(uint32_t key) { return static_cast<int32_t>(key & PAGE_KEY_ID_MASK); }
// The open page's flags in the page index, 0 when no page is open.
uint32_t PageOpenFlags();

// The registry key of the running script (the record whose name begins with
// its given name up to the extension's dot), 0 when none is registered.
uint32_t HistScriptKey();
// Enters a page opened in the script with registry key `fileKey`: cuts the
// history from the page's last visit, drops the oldest page group when full,
// appends the key with no option.
void HistEnter(uint32_t key, uint32_t fileKey);
// The newest entry at or before `from` (searching back) with page id `page`
// whose page lies in the script `fileKey`; -1 when there is none.
int HistFind(int32_t page, uint32_t fileKey, int from);
// Registers the history and page words with the state block.
void HistStateHooks();

void cmdIHistReset(VMargs* a);
void cmdIHistCntGet(VMargs* a);
void cmdIHistGet(VMargs* a);
void cmdIHistRewind(VMargs* a);
void cmdIHistChk(VMargs* a);
