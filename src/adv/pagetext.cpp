// The page flow's side of the text layer's page words. The speaker words
// (the page kind, the name-line flags and the page's first voice) are not
// built yet: the context is kept here and a page has no voice (listed in
// common/pending.h).
#include "adv/pageflow.h"
#include "text/msgwin.h"

namespace {
int32_t gContext = 0;
}  // namespace

int32_t PageContextNow() { return gContext; }

void PageContextSet(int32_t context) { gContext = context & 0xF; }

void PageTextWordsReset(int continuation) {
  if (!continuation) NameIndent = {};
}

int PageVoiceOf(int32_t out[4]) {
  out[0] = -1;
  return 0;
}
