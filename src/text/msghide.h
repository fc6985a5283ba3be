// The objects that hide and show with the message windows, and the hide
// and show requests. The hidden state and the cursor-hide word (MsgHidden,
// CurHideWord) live in input/msgkeys.h for the input poll.
#pragma once
#include <cstdint>

struct VMargs;

constexpr int MSGLINK_MAX = 32;
struct MsgLinkEntry {
  int32_t object, mode;  // mode 0 stays hidden, 1 shows, other: restores
};
struct MsgLinkRec {
  MsgLinkEntry entry[MSGLINK_MAX];
  int32_t count;
};
static_assert(sizeof(MsgLinkEntry[MSGLINK_MAX]) == 256);
extern MsgLinkRec MsgLinkList;
extern int32_t MsgHideRequest;  // 0 none, 1 hide and remember, 2 hide only
extern int32_t MsgShowRequest;  // 0 none, 1 show and restore, 2 show only

// The branches of MsgHideUpd: 1 when the pending request was carried out.
// `redraw` asks the renderer for a full redraw.
int MsgShowBranch(int redraw);
int MsgHideBranch(int redraw);

void cmdMsgCSet(VMargs* a);
void cmdMsgCReset(VMargs* a);
void cmdMsgHideGet(VMargs* a);
void cmdMsgHideSet(VMargs* a);
void cmdMsgHideUpd(VMargs* a);
void cmdMsgHideReset(VMargs* a);
void cmdCurHideGet(VMargs* a);
void cmdCurHideSet(VMargs* a);
