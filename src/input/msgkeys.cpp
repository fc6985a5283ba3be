#include "input/msgkeys.h"

MsgKeyMaskSet MsgKeyMasks = MSGKEY_DEFAULTS;
int32_t MsgKeyEnable = MSGKEY_ENABLE_DEFAULT;
MsgHideRec MsgHideState = {0, 0};

int MsgLayerShown() { return ((MsgHideState.word >> 16) & 0xFF) == 0 && MsgHideState.flag == 0; }
