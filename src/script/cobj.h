// Cell objects: each is at once a sprite that the renderer draws and the
// holder of one script task. The table has 1501 entries: 0-1499 are the
// scripts' objects, 1500 the system task (never drawn). Records are 62
// 32-bit words saved byte for byte with the state, so every word is a
// fixed-width field and positions are byte offsets, not pointers.
#pragma once
#include <cstddef>
#include <cstdint>

struct ScrCode;

constexpr int COBJ_COUNT = 1501;     // entries 0..1500
constexpr int COBJ_SYSTEM = 1500;    // the system task's entry
constexpr int COBJ_TASK_MAX = 50;    // registered object tasks
constexpr uint32_t COBJ_NOPOS = 0xFFFFFFFFu;  // taskPC of a task without a position

struct CObj {
  int32_t target;        // 0: surface drawn into (1001: the back buffer)
  uint32_t groupBits;    // 1
  uint32_t redrawMask;   // 2
  int32_t source;        // 3: surface the picture comes from
  uint32_t drawMode;     // 4: bit 2 set ignores the source alpha
  int32_t unused5;       // 5
  int32_t x;             // 6
  int32_t y;             // 7
  int32_t z;             // 8: depth kept with the position
  int32_t order;         // 9: draw-order key
  float ratio;           // 10
  int32_t srcX;          // 11
  int32_t srcY;          // 12
  int32_t srcW;          // 13
  int32_t srcH;          // 14
  int32_t anchorX;       // 15
  int32_t anchorY;       // 16
  float scaleX;          // 17: negative mirrors
  float scaleY;          // 18
  float scaleZ;          // 19
  int32_t unused20[3];   // 20-22
  int32_t shown;         // 23
  int32_t changed;       // 24
  int32_t effectKind;    // 25: effect kind + 1, 0 none
  int32_t effectHandle;  // 26: effect record handle, 0 none
  int32_t clipIndex;     // 27
  int32_t tone;          // 28: 255 no tone
  int32_t alpha;         // 29
  int32_t alphaMode;     // 30: 1 blend, 2 add, 3 subtract
  uint32_t toneColour;   // 31: 0xRRGGBB
  uint32_t colourKey;    // 32: 0xFFFFFF none
  int32_t work[4];       // 33-36
  int32_t unused37[2];   // 37-38
  char taskName[32];     // 39-46: base name of the task's script
  int32_t taskSlot;      // 47: slot id of that script
  uint32_t taskPC;       // 48: byte offset into the slot's code, COBJ_NOPOS none
  int32_t unused49;      // 49
  uint32_t msgText;   // 50: text position of an unfinished MsgOut, 0 none
  int32_t msgWindow;     // 51
  int32_t waitCounter;   // 52: ms
  int32_t loopTarget;    // 53
  int32_t loopRemaining; // 54
  int32_t showDepth;     // 55
  int32_t showStack[3];  // 56-58
  int32_t unused59;      // 59
  int32_t overlayType;   // 60: 0 normal, 2 overlay, 3 overlay copying the back buffer
  int32_t overlayLink;   // 61
};
static_assert(sizeof(CObj) == 62 * 4);
static_assert(offsetof(CObj, ratio) == 10 * 4 && offsetof(CObj, scaleX) == 17 * 4);
static_assert(offsetof(CObj, shown) == 23 * 4 && offsetof(CObj, tone) == 28 * 4);
static_assert(offsetof(CObj, colourKey) == 32 * 4 && offsetof(CObj, work) == 33 * 4);
static_assert(offsetof(CObj, taskName) == 39 * 4 && offsetof(CObj, taskSlot) == 47 * 4);
static_assert(offsetof(CObj, taskPC) == 48 * 4 && offsetof(CObj, msgText) == 50 * 4);
static_assert(offsetof(CObj, waitCounter) == 52 * 4 && offsetof(CObj, showDepth) == 55 * 4);
static_assert(offsetof(CObj, overlayType) == 60 * 4 && offsetof(CObj, overlayLink) == 61 * 4);

// Word n (0-61) of a record, by number, as the state block and CCopy see it.
uint32_t CObjWord(const CObj* o, int n);
void CObjSetWord(CObj* o, int n, uint32_t v);

extern CObj* CObjTable[COBJ_COUNT];

// The registered object tasks in registration order; position i owns call
// stack i.
struct ObjTaskListRec {
  int32_t index[COBJ_TASK_MAX];
  int32_t count;
};
extern ObjTaskListRec ObjTaskList;

// Sets a record's taskName: at most 31 bytes of name (never half a
// double-byte character) and a terminator.
void CObjSetTaskName(CObj* o, const char* name);

// The record of entry n, or null (also for n outside 0-1500).
CObj* CObjGet(int32_t n);
// Frees entry n, then gives it a fresh record with the defaults; null for n
// outside 0-1500.
CObj* CObjAlloc(int32_t n);
// Zero-fills a record and sets the default words of a new object.
void CObjSetDefaults(CObj* o);
// Stops the task of entry n and frees its record.
void CObjFree(int32_t n);

// Position of object n in ObjTaskList, -1 when not registered.
int32_t CTaskListPos(int32_t n);
// Gives object n a task running `name` at code `position` of script slot
// VM.curSlot (null: no position). Keeps the list position of a registered
// task and empties its call stack. 1 when started; 0 for an empty entry or
// a 51st task.
int CTaskStart(int32_t n, const char* name, const ScrCode* position);
// Loads `file` (its extension replaced by .trs) and starts object n at
// `label`; the position, or null when nothing was started.
const ScrCode* CTaskStartFile(int32_t n, const char* file, const char* label, int showBox);
// Stops object n's task (every object 0-1499 for -1): clears its task
// words and removes it from the list, which closes up with its call stacks.
void CTaskStop(int32_t n);
