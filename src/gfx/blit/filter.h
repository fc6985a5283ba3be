// The horizontal smoothing row's lead-distance table: for each strength k,
// half the number of steps after which the one-pole filter keeps 2/3 of a
// value; the two-sided filter takes each pass's result that far ahead.
#pragma once
#include <cstdint>

enum : int32_t { BLT_FILTER_STRENGTHS = 2048 };

// Empty until the first call that smooths builds it; never changed after.
extern int32_t BLTfilterLead[BLT_FILTER_STRENGTHS];
void BLTfilterBuildLead();
