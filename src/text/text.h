// Message-window and text settings that start-up fills.
#pragma once
#include <cstdint>

// Default style of the message windows.
extern int32_t MsgDefaultStyle;
// 1: message text is drawn without font smoothing.
extern int32_t TextSmoothOff;
