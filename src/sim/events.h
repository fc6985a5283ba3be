// Places, items and events that the scripts describe through EvtCtrl, and
// the five event schedule slots. The tables are filled in index order and
// are not saved; the slots are part of the saved game state.
#pragma once
#include <cstdint>

#include "script/args.h"

struct StateBlock;

constexpr int EVT_PLACES = 16, EVT_ITEMS = 128, EVT_EVENTS = 1024;
constexpr int EVT_SLOTS = 5, EVT_SLOT_PLACES = 16, EVT_SLOT_MAX = 15, EVT_CATEGORIES = 64;

struct EvtFrame {
  int32_t cell;      // cell of the pin sheet, or (negative) a jump back by that many frames
  int32_t duration;  // logic steps (its absolute value)
};

struct EvtPlace {
  int32_t id;
  char name[32];
  EvtFrame frames[2][16];  // row 0 the normal pin, row 1 the pin under the cursor
};

struct EvtItem {
  int32_t id;
  char name[32];
  int32_t values[12];
};

struct EvtEvent {
  char name[32];
  int32_t id;
  int32_t condVar;        // the variable whose low byte (signed) enables the event
  int32_t slot;           // low byte: schedule slot 0..4
  int32_t priority;
  int32_t itemId;
  int32_t category;       // 0..63, else none
  int32_t categoryLimit;  // negative: none
  int32_t duration;       // 0 or negative: never runs out
  int32_t extra;
  int32_t chance;         // percent
  int32_t pinLimit;
  int32_t weights[3];
};

struct EvtSlot {
  int32_t entries[EVT_SLOT_PLACES];    // event indices
  int32_t remaining[EVT_SLOT_PLACES];  // 0 or negative: never runs out
  int32_t count;                       // 0..15
  int32_t categoryCount[EVT_CATEGORIES];
};

extern EvtPlace EvtPlaces[EVT_PLACES];
extern EvtItem EvtItems[EVT_ITEMS];
extern EvtEvent EvtEvents[EVT_EVENTS];
extern int32_t EvtPlaceCount, EvtItemCount, EvtEventCount;
extern EvtSlot EvtSlots[EVT_SLOTS];

// Empties the place, item and event tables (EvtCtrl's reset does it first).
void EVTclearTables();

// Index of the record with the id among those in use, or -1.
int32_t EVTfindPlace(int32_t id);
int32_t EVTfindItem(int32_t id);
int32_t EVTfindEvent(int32_t id);

// A draw of RndNext(n) that leaves the common generator where it was: the
// seed variable (when 0..4999) supplies the state and receives the state
// after the draw.
uint32_t EVTdraw(int32_t seedVar, uint32_t n);

// Variables as EvtCtrl uses them: a number outside 0..4999 is not given.
bool EVTvarGiven(int64_t var);
int32_t EVTvarGet(int32_t var, int32_t fallback);
void EVTvarSet(int32_t var, int32_t value);
// A text over `words` variables from var, zero-padded and cut to whole
// characters; nothing unless every variable lies in the bank.
void EVTvarText(int64_t var, int words, const char* text);
// Copies a name into 32 bytes, cut to 31 without half a character.
void EVTcopyName(char* dst, const char* src);

// Sub-code handlers of the tables and of the slots.
void EVTsubPlace(VMargs* a);      // 1
void EVTsubPlaceFrames(VMargs* a);  // 2
void EVTsubItem(VMargs* a);       // 3
void EVTsubEvent(VMargs* a);      // 4
void EVTsubRandom(VMargs* a);     // 0x20
void EVTsubReadEvent(VMargs* a);  // 0x21
void EVTsubWriteEvent(VMargs* a); // 0x22
void EVTsubPack(VMargs* a);       // 0x23
void EVTsubUnpack(VMargs* a);     // 0x24
void EVTsubPackEvents(VMargs* a); // 0x25
void EVTsubUnpackEvents(VMargs* a);  // 0x26
void EVTsubIdIndex(VMargs* a);    // 0x27
void EVTsubRank(VMargs* a);       // 0xf8

void EVTsubClearSlot(VMargs* a);     // 0x10
void EVTsubRemoveEntry(VMargs* a);   // 0x11
void EVTsubRemoveIndex(VMargs* a);   // 0x12
void EVTsubRemoveId(VMargs* a);      // 0x13
void EVTsubEntry(VMargs* a);         // 0x15
void EVTsubFindIndex(VMargs* a);     // 0x16
void EVTsubFindId(VMargs* a);        // 0x17
void EVTsubAppendIndex(VMargs* a);   // 0x18
void EVTsubAppendId(VMargs* a);      // 0x19
void EVTsubInsertIndex(VMargs* a);   // 0x1c
void EVTsubInsertId(VMargs* a);      // 0x1d
void EVTsubSchedule(VMargs* a);      // 0x30
void EVTsubSort(VMargs* a);          // 0x31
void EVTsubFirst(VMargs* a);         // 0x32
void EVTsubDropFirst(VMargs* a);     // 0x33

// Slot operations (also used by the state restore's checks and the tests).
int EVTslotAdd(int32_t slot, int32_t position, int32_t event);
void EVTslotRemove(int32_t slot, int32_t entry);
void EVTscheduleStep(int32_t seedVar, int32_t decay);
void EVTsortSlots();

// The slots' regions of the saved game state (the page-start capture and
// the restore call these).
void EVTslotsCapture(StateBlock* b);
void EVTslotsRestore(const StateBlock* b);

// The map screen's records: 0 the map picture, 1 the hit map, 2 the
// balloon, 3 the previous balloon, then the pins.
constexpr int EVT_MAP_OBJECTS = 64;
struct EvtMapObject {
  uint32_t type;  // 0x1100 map, 0x1200 hit map, 0x1300 balloon, 0x1400 previous balloon, 0x2100 + j pin j
  int32_t event;
  int32_t place;  // pins: the place index (the place count for none)
  int32_t item;   // pins: the item index (the item count for none); balloons: the item shown, -1 none
  int32_t cellObject;
  int32_t state;  // balloons: 0 idle, 0x100 growing, 0x200 shown, 0x300 shrinking
  int32_t step;   // balloons: 0..8
  int32_t row;    // pins: 0 normal, 1 under the pointer
  int32_t lastRow;
  int32_t frame;
  int32_t timer;
};
static_assert(sizeof(EvtMapObject) == 44);
extern EvtMapObject EvtMapObjects[EVT_MAP_OBJECTS];
extern int32_t EvtMapCount;
extern int32_t EvtMapDelay[EVT_MAP_OBJECTS];  // start delays of phase 0x200, not saved

// Loads picture "mppos%03d" of the number into the surface; 1.
int EVTmapPosName(int32_t surface, int32_t number, int32_t unused);
// 1 when a timed phase may end at once.
int EVTmaySkip();
void EVTmapBuild();
void EVTmapStep(int32_t stateVar, int32_t chosenPin);
void EVTmapPointer(int32_t modeVar, int32_t typeVar, int32_t eventVar, int32_t objectVar, int32_t xVar,
                   int32_t yVar);
void EVTsubMapBuild(VMargs* a);    // 0xf0
void EVTsubMapStep(VMargs* a);     // 0xf1
void EVTsubMapPointer(VMargs* a);  // 0xf2

// The map records' region of the saved game state (count clamped on restore;
// every index a record holds is checked where it is used).
void EVTmapCapture(StateBlock* b);
void EVTmapRestore(const StateBlock* b);
