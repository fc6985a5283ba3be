// Chips: 3-D particles drawn with cell objects. A leader owns a range of
// cell objects and spawns members; each member moves in 24.8 fixed point and
// is projected through the 3-D view onto its object once per logic step.
#pragma once
#include <cstddef>
#include <cstdint>

struct CObj;

constexpr int32_t CHIP_COUNT = 4096;  // records 1..4096
constexpr int32_t CHIP_WORDS = 102;
constexpr int32_t CHIP_NO_DEPTH = INT32_MIN;  // CHIPproject of a chip without objects

// One chip: 102 words, kept by the state block as bytes (a copy of the first
// leader), so every word is a fixed-width field.
struct ChipRec {
  int32_t number;            // 0
  int32_t group;             // 1: leader's number (own number for a leader); 0 free
  int32_t spawnKind;         // 2
  int32_t spawnPeriod;       // 3
  int32_t spawnTimer;        // 4
  int32_t spawnCount;        // 5
  int32_t warmupSteps;       // 6
  int32_t memberInitKind;    // 7
  int32_t leaderUpdateKind;  // 8
  int32_t memberUpdateKind;  // 9
  int32_t curObject;         // 10: leader: last object handed out; member: its object
  int32_t objFirst;          // 11
  int32_t objStep;           // 12
  int32_t objEnd;            // 13: exclusive
  int32_t unused14;          // 14
  int32_t zMid;              // 15: object z at projected depth 0
  int32_t unused16[2];       // 16-17
  int32_t zFar;              // 18: z at depth +1
  int32_t unused19[2];       // 19-20
  int32_t zNear;             // 21: z at depth -1
  int32_t screenBox[4];      // 22-25: left, right, top, bottom
  int32_t worldBox[6];       // 26-31: x min, x max, y min, y max, z min, z max
  int32_t emitShape;         // 32
  int32_t emitMin[3];        // 33-35
  int32_t emitMax[3];        // 36-38
  int32_t worldPos[3];       // 39-41: the position projected
  int32_t worldDirFlags;     // 42
  int32_t pos[3];            // 43-45
  int32_t ang[3];            // 46-48
  int32_t radius;            // 49
  int32_t groupOffset[3];    // 50-52
  int32_t unused53[2];       // 53-54
  int32_t posDirFlags;       // 55
  int32_t vel[3];            // 56-58
  int32_t angVel[3];         // 59-61
  int32_t radSpeed;          // 62
  int32_t posJitter[3];      // 63-65
  int32_t angJitter[3];      // 66-68
  int32_t radJitter;         // 69
  int32_t groupDrift[3];     // 70-72
  int32_t unused73[2];       // 73-74
  int32_t velDirFlags;       // 75
  int32_t acc[3];            // 76-78
  int32_t angAcc[3];         // 79-81
  int32_t radAcc;            // 82
  int32_t velJitter[3];      // 83-85
  int32_t angVelJitter[3];   // 86-88
  int32_t radSpeedJitter;    // 89
  int32_t groupForce[3];     // 90-92
  int32_t unused93[2];       // 93-94
  int32_t spriteSurf;        // 95
  int32_t spriteCell;        // 96
  int32_t unused97[3];       // 97-99
  int32_t twinklePhase;      // 100
  int32_t sizeScale;         // 101: 65536 = 1.0 at the full viewport
};
static_assert(sizeof(ChipRec) == CHIP_WORDS * 4);
static_assert(offsetof(ChipRec, curObject) == 10 * 4 && offsetof(ChipRec, zNear) == 21 * 4);
static_assert(offsetof(ChipRec, worldPos) == 39 * 4 && offsetof(ChipRec, posDirFlags) == 55 * 4);
static_assert(offsetof(ChipRec, velDirFlags) == 75 * 4 && offsetof(ChipRec, groupForce) == 90 * 4);
static_assert(offsetof(ChipRec, spriteSurf) == 95 * 4 && offsetof(ChipRec, sizeScale) == 101 * 4);

struct ChipTableRec {
  ChipRec rec[CHIP_COUNT + 1];  // rec[0] is never used
  int32_t nextFree;             // lowest number that may be free; 4097 when full
  int32_t activeChips;
  int32_t chipMode;             // 1: chip objects stay hidden, their state pushed
};
extern ChipTableRec ChipTable;

// Word n (0-101) of a record.
int32_t CHIPword(const ChipRec* r, int n);
void CHIPsetWord(ChipRec* r, int n, int32_t v);

// The record of a number in use, or null.
ChipRec* CHIPget(int32_t n);
// The number of a record of the table.
int32_t CHIPindex(const ChipRec* r);
// The leader record of a number, or null when it names no leader in use.
ChipRec* CHIPleader(int32_t n);

// A new chip in the group (0: it leads its own); its number, 0 when full.
int32_t CHIPalloc(int32_t group);
// Frees a chip, a whole group for a leader's number, every chip for 0;
// members free their cell objects.
void CHIPfree(int32_t n);
// The next free cell object of the leader's range, allocated; -1 when none.
int32_t CHIPnextObject(int32_t leader);
// One update of every chip; the OR of the update results.
int32_t CHIPupdateAll();
// The chips' default view.
void CHIPsetCamera();
// Projects the chip's objects; the projected depth of the first x 65536, or
// CHIP_NO_DEPTH when none was projected.
int32_t CHIPproject(ChipRec* r);
// One motion step of a member.
void CHIPmove(ChipRec* m);
// The 3-D camera from a leader.
void CHIPdirection(const ChipRec* leader);
// Where a chip object's visibility has been decided: chipMode 1 pushes its
// state onto its show stack (at most three deep) and hides it.
void CHIPapplyMode(CObj* o);

// The spawn and update tables (index 0 does nothing); kinds outside 0-4 run
// nothing and give 0.
int32_t CHIPrunSpawn(int32_t kind, ChipRec* r);
int32_t CHIPrunUpdate(int32_t kind, ChipRec* r);
int32_t CHIPspawn(ChipRec* leader);
int32_t CHIPinitSprite(ChipRec* m);
int32_t CHIPinitTrail(ChipRec* m);
int32_t CHIPinitSprite2(ChipRec* m);
int32_t CHIPupdateLeader(ChipRec* leader);
int32_t CHIPupdateSprite(ChipRec* m);
int32_t CHIPupdateTrail(ChipRec* m);
int32_t CHIPupdateSprite2(ChipRec* m);

// A leader of preset 0 (sprite fountain), 1 (trail burst) or 2 (twinkling
// sprites) over objects first, first + step, ... below end; any other preset
// only allocates. The number, 0 when the table is full.
int32_t CHIPmakePreset(int32_t preset, int32_t first, int32_t step, int32_t end, int32_t surface, int32_t scale);

// For the state block: copies the first leader in number order into *out
// (zeroed when there is none); 1 when one was copied.
int CHIPcopyFirstLeader(ChipRec* out);
// For the state restore: frees every chip, re-creates the saved leader under
// a new number, sets the default view and runs its warmupSteps updates (at
// most CHIP_WARMUP_MAX). The new number, 0 when nothing was re-created.
constexpr int32_t CHIP_WARMUP_MAX = 4096;
int32_t CHIPrecreateLeader(const ChipRec* saved);
