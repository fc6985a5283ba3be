/*
 * Stores the shared message-key settings and combines the two hide states.
 */
#include "input/msgkeys.h"

MsgKeyMaskSet MsgKeyMasks = MSGKEY_DEFAULTS;
int32_t MsgKeyEnable = MSGKEY_ENABLE_DEFAULT;
uint32_t CurHideWord = 0;
int32_t MsgHidden = 0;

int MsgLayerShown() { return ((CurHideWord >> 16) & 0xFF) == 0 && MsgHidden == 0; }
