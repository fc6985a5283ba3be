#include "sim/evtctrl.h"

#include <cstring>

#include "script/interp.h"
#include "sim/calendar.h"

Calendar EvtCalendar;

namespace {

// Sub-code 0: empty tables, plans from "Dat", the calendar at its start dates.
void Reset(VMargs*) {
  EVTclearTables();
  std::strcpy(planSubFolder, "Dat");
  const SysTime window{2005, 3, 0, 31, 0, 0, 0, 0};
  const SysTime base{2005, 3, 0, 15, 0, 0, 0, 0};
  CALinit(&EvtCalendar, &window, &base);
}

void FreeCalendar(VMargs*) { CALterm(&EvtCalendar); }

const EvtSubCode kSubCodes[] = {
    {0x00, Reset},
    {0x1f, FreeCalendar},
    {0x40, EVTcalMove},
    {0x41, EVTcalWrite},
    {0x42, EVTcalRead},
};

}  // namespace

void cmdEvtCtrl(VMargs* a) {
  int32_t code = -1;
  VMgetInt(a, &code);
  if (VMreplayGuard()) return;
  for (const EvtSubCode& row : kSubCodes) {
    if (row.code == code) {
      row.run(a);
      return;
    }
  }
}
