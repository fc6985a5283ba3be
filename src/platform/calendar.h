// Shared helper of both backends: calendar fields from seconds since the epoch.
#pragma once
#include <cstdint>

#include "platform/clock.h"

void PLATfillSysTime(int64_t epochSeconds, uint16_t milliseconds, bool local, SysTime* out);
