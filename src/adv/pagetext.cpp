// The page flow's side of the text layer's page words: the page context is
// the page kind that \PageKind( last set, a page start resets the name-line
// and voice words, a replay sets the kind of the page it redraws, and a
// replayed page end keeps the page's first voice.
#include "adv/pageflow.h"
#include "text/msgwin.h"
#include "text/speaker.h"

int32_t PageContextNow() { return PageKind & 0xF; }

void PageContextSet(int32_t context) { PageKind = context & 0xF; }

void PageReplayKindSet(int32_t kind) { ReplayPageKind = kind & 0xF; }

void PageTextWordsReset(int continuation) {
  if (continuation) {
    PageNameFlags = (PageNameFlags & ~0xE0) | 0x10;
  } else {
    PageNameFlags = 1;
    NameIndent = {};
  }
  PageVoiceTaken = 0;
}

int PageVoiceOf(int32_t out[4]) {
  if (!PageVoiceTaken) {
    out[0] = -1;
    return 0;
  }
  out[0] = PageVoice.slot, out[1] = PageVoice.character, out[2] = PageVoice.number, out[3] = PageVoice.volume;
  return 1;
}
