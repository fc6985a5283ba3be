/*
 * Defines the text settings other modules share, all starting at zero.
 */
#include "text/text.h"

int32_t TextSizeSetting = 0;
int32_t SmoothOffSetting = 0;
int32_t SmoothOffNow = 0;
int32_t SmoothOffSaved = 0;
int32_t CurrentStyle = 0;
ReadSettingsRec ReadSettings = {};
