// The place, item and event tables are not built yet (see common/pending.h):
// with no tables there is nothing to empty.
#include "sim/evtctrl.h"

void EVTclearTables() {}
