// EvtCtrl: the controller command of places, items, events, the schedule
// slots, the map screen and the calendar. Its first operand is a sub-code;
// the sub-code table names the handler of each.
#pragma once
#include <cstdint>

#include "script/args.h"
#include "sim/calendar.h"

void cmdEvtCtrl(VMargs* a);

// One row of the sub-code table.
struct EvtSubCode {
  int32_t code;
  void (*run)(VMargs* a);
};

// The game's one calendar, owned by EvtCtrl.
extern Calendar EvtCalendar;

// Calendar sub-codes 0x40 (write, move, rebuild, read), 0x41 (write,
// rebuild, read) and 0x42 (read).
void EVTcalMove(VMargs* a);
void EVTcalWrite(VMargs* a);
void EVTcalRead(VMargs* a);
