// Message settings commands: the message-key masks and groups, the text
// smoothing choice, and script access to the text extents and the last face.
#pragma once
#include <cstdint>

struct VMargs;

void cmdMsgKeySet(VMargs* a);
void cmdMsgKeySts(VMargs* a);
void cmdMsgSmooth(VMargs* a);
void cmdMsgRect(VMargs* a);
void cmdMsgFace(VMargs* a);
void cmdMsgVoice(VMargs* a);

// The eight reading settings against eight script variables (negative:
// skipped): op 0 writes them into the variables, op 1 sets them from the
// variables (a bit from zero / non-zero), other ops do nothing. 0.
int SysSettingsAccess(int32_t op, const int32_t vars[8]);
