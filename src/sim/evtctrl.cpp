/*
 * Dispatches the EvtCtrl command: the first operand picks a row of a fixed table, and that row's
 * handler reads the remaining operands from the same argument list. A sub-code in no row does
 * nothing. The calendar that the calendar handlers share is defined here; sub-code 0 sets it up
 * and empties the tables, and 0x1f releases it.
 */
#include "sim/evtctrl.h"

#include <cstring>

#include "script/interp.h"
#include "sim/calendar.h"
#include "sim/events.h"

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
    {0x01, EVTsubPlace},
    {0x02, EVTsubPlaceFrames},
    {0x03, EVTsubItem},
    {0x04, EVTsubEvent},
    {0x10, EVTsubClearSlot},
    {0x11, EVTsubRemoveEntry},
    {0x12, EVTsubRemoveIndex},
    {0x13, EVTsubRemoveId},
    {0x15, EVTsubEntry},
    {0x16, EVTsubFindIndex},
    {0x17, EVTsubFindId},
    {0x18, EVTsubAppendIndex},
    {0x19, EVTsubAppendId},
    {0x1c, EVTsubInsertIndex},
    {0x1d, EVTsubInsertId},
    {0x1f, FreeCalendar},
    {0x20, EVTsubRandom},
    {0x21, EVTsubReadEvent},
    {0x22, EVTsubWriteEvent},
    {0x23, EVTsubPack},
    {0x24, EVTsubUnpack},
    {0x25, EVTsubPackEvents},
    {0x26, EVTsubUnpackEvents},
    {0x27, EVTsubIdIndex},
    {0x30, EVTsubSchedule},
    {0x31, EVTsubSort},
    {0x32, EVTsubFirst},
    {0x33, EVTsubDropFirst},
    {0x40, EVTcalMove},
    {0x41, EVTcalWrite},
    {0x42, EVTcalRead},
    {0xf0, EVTsubMapBuild},
    {0xf1, EVTsubMapStep},
    {0xf2, EVTsubMapPointer},
    {0xf8, EVTsubRank},
};

}  // namespace

void cmdEvtCtrl(VMargs* a) {
  // No row has -1, so when no sub-code is stored nothing runs.
  int32_t code = -1;
  VMgetInt(a, &code);
  // Tested before the table is searched, so when the guard holds no handler runs.
  if (VMreplayGuard()) return;
  for (const EvtSubCode& row : kSubCodes) {
    if (row.code == code) {
      row.run(a);
      return;
    }
  }
}
