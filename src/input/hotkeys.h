// The skip and auto hot keys: at most one rule per logic step changes the
// mode word, from the action words of the step and the message-key settings.
#pragma once
#include <cstdint>

// Runs the rules with the asynchronous action mask of the step.
void HOTKEYrun(uint32_t asyncMask);
// Script variable 150: non-zero keeps the stop rules from acting.
int32_t HOTKEYscriptVar150();
