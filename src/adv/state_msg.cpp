// The message windows' regions of the state block: the 32 window records,
// the objects linked to them and the four hide words, taken and put back
// as they stand.
#include <cstring>

#include "adv/state_internal.h"
#include "adv/stateblock.h"
#include "input/msgkeys.h"
#include "text/msghide.h"
#include "text/msgwin.h"

void StateMsgCapture(StateBlock* b) {
  std::memcpy(b->msgWin, MsgWin, sizeof b->msgWin);
  std::memcpy(b->msgLink, MsgLinkList.entry, sizeof b->msgLink);
  b->msgLinkCount = MsgLinkList.count;
  b->msgHideWords[0] = static_cast<uint32_t>(MsgHideRequest);
  b->msgHideWords[1] = static_cast<uint32_t>(MsgShowRequest);
  b->msgHideWords[2] = static_cast<uint32_t>(MsgHidden);
  b->msgHideWords[3] = CurHideWord;
}

int StateMsgValid(const StateBlock* b) {
  if (b->msgLinkCount < 0 || b->msgLinkCount > STATE_LINKS) return 0;
  for (const MsgWinRec& w : b->msgWin)
    if (!MsgWinRecSafe(&w)) return 0;
  return 1;
}

void StateMsgRestore(const StateBlock* b) {
  std::memcpy(MsgWin, b->msgWin, sizeof MsgWin);
  std::memcpy(MsgLinkList.entry, b->msgLink, sizeof MsgLinkList.entry);
  MsgLinkList.count = b->msgLinkCount;
  MsgHideRequest = static_cast<int32_t>(b->msgHideWords[0]);
  MsgShowRequest = static_cast<int32_t>(b->msgHideWords[1]);
  MsgHidden = static_cast<int32_t>(b->msgHideWords[2]);
  CurHideWord = b->msgHideWords[3];
}
