// Calendar, event and simulation services that the frame function calls.
#pragma once

// The character-picture step: mode 1, slot -1 for all 20 stand slots.
void StandDraw(int mode, int slot);
