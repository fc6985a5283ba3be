// The page flow: pages opened and ended around message text, history
// replays, and the options of a choice coloured by what is known of them.
#pragma once
#include <cstdint>

struct VMargs;

void cmdIPageStart(VMargs* a);
void cmdIPageEnd(VMargs* a);
void cmdIMsgDisp(VMargs* a);
void cmdISelStart(VMargs* a);
void cmdISelEnd(VMargs* a);
void cmdISelSet(VMargs* a);

// The colour table of replayed text: 5 on the replay target, else 3.
int32_t ReplayColourTable();

// The text layer's page words that the page flow sets and keeps: the page
// context (the page kind 0-15 that \PageKind( last set), the name-line and
// voice words reset at every page start, the kind of the page a replay
// redraws, and the page's first voice ({slot, character, number, volume};
// 0 when the page played none).
int32_t PageContextNow();
void PageContextSet(int32_t context);
void PageReplayKindSet(int32_t kind);
void PageTextWordsReset(int continuation);
int PageVoiceOf(int32_t out[4]);
