#include "text/text.h"

int32_t MsgDefaultStyle = 0;
int32_t TextSmoothOff = 0;
