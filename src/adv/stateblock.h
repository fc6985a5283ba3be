// The state block: one image of the running game taken at every page start,
// written byte for byte into save files and turned back into the game by a
// load. Its layout is a file format: fixed-width little-endian fields at
// fixed offsets, no pointer, no bool, no padding, the same in every build.
#pragma once
#include <bit>
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "gfx/blit/cext.h"
#include "gfx/chips.h"
#include "gfx/regsurf.h"
#include "script/callstack.h"
#include "script/cobj.h"
#include "text/msghide.h"
#include "text/msgwin.h"

static_assert(std::endian::native == std::endian::little, "the state block is stored as the machine holds it");

constexpr int STATE_SURF_ENTRIES = 80;
constexpr int STATE_SURF_LAYERS = 4;
constexpr int STATE_LAYER_WORDS = 6;
constexpr int STATE_OBJECTS = 80;
constexpr int STATE_HISTORY = 6000;
constexpr int STATE_MSGWIN = 32;
constexpr int STATE_MSGWIN_WORDS = 149;  // one message window record, 596 bytes
constexpr int STATE_LINKS = 32;
constexpr int STATE_MENU = 32;
constexpr int STATE_GLOBALS = 2000;
constexpr int STATE_STANDS = 20;
constexpr int STATE_STAND_WORDS = 35;      // one stand slot, 140 bytes
constexpr int STATE_AUTODB = 20;
constexpr int STATE_AUTODB_BIND_WORDS = 2;     // 8 bytes
constexpr int STATE_AUTODB_PATTERN_WORDS = 17; // 68 bytes
constexpr int STATE_EVT_SLOTS = 5;
constexpr int STATE_MAP_OBJECTS = 64;
constexpr int STATE_MAP_OBJECT_WORDS = 11;  // 44 bytes
constexpr int STATE_THUMB_BYTES = 120 * 90 * 3;
constexpr uint32_t STATE_FILTER_KEY = 0xFFFFFFFFu;  // layer file key of a colour filter
constexpr int32_t STATE_CAPTURE_CONT = 0x1;         // page flag: continuation page
constexpr int32_t STATE_CAPTURE_NONE = 0x10000;     // page flag: capture nothing

// A saved cell object: the whole record, task position made relative to
// its script's code (-1: no loaded script of that name), then its effect
// record (zero when it has none).
struct StateObject {
  CObj obj;
  CExtRec ext;
};

struct StateBlock {
  uint32_t bgmFileId;                 // file-registry key of the music, 0 none
  uint32_t bgmFileKind;               // 0 none, 1 DA, 2 MID, 3 WAV, 4 ogg
  int32_t bgmFileParams[5];           // channel, loop start, loop end, left, right
  uint32_t layerCount[STATE_SURF_ENTRIES];
  uint32_t layerKey[STATE_SURF_ENTRIES][STATE_SURF_LAYERS];
  uint32_t layerRec[STATE_SURF_ENTRIES][STATE_SURF_LAYERS][STATE_LAYER_WORDS];
  StateObject objects[STATE_OBJECTS];
  ChipRec chip;                       // the first leader of its own group, or zero
  uint32_t histKey[STATE_HISTORY];
  uint8_t histOpt[STATE_HISTORY];
  uint32_t histCount;
  uint32_t pageOffset;                // page instruction offset of the open page
  uint32_t pageContext;               // 0..15
  int32_t openPageKey;
  MsgWinRec msgWin[STATE_MSGWIN];
  MsgLinkEntry msgLink[STATE_LINKS];  // {object number, show mode}
  int32_t msgLinkCount;
  uint32_t msgHideWords[4];           // hide request, show request, hidden, cursor hide
  uint32_t namePlate[12];             // the two name-line settings of \FaceConv(
  int32_t menuObject[STATE_MENU];
  uint32_t menuEnable[STATE_MENU];
  int32_t menuLinked[STATE_MENU];
  uint32_t menuLinkedCount;
  uint32_t menuFlags[STATE_MENU];
  int32_t menuRect[4];
  char cursorName[32];                // at most 31 bytes and a zero
  int32_t mouseShown;
  int32_t mouseForced;
  uint32_t reserved[4];
  int32_t overlaysOff;
  int32_t fastSkip;
  CallFrame stacks[CALL_STACKS][CALL_DEPTH];
  uint32_t depths[CALL_STACKS];
  int32_t globals[STATE_GLOBALS];
  uint32_t stand[STATE_STANDS][STATE_STAND_WORDS];
  uint32_t autoBind[STATE_AUTODB][STATE_AUTODB_BIND_WORDS];
  uint32_t autoPattern[STATE_AUTODB][STATE_AUTODB_PATTERN_WORDS];
  uint32_t evtEntries[STATE_EVT_SLOTS][16];
  uint32_t evtCount[STATE_EVT_SLOTS];
  uint32_t evtCategoryCount[STATE_EVT_SLOTS][64];
  uint32_t evtRemaining[STATE_EVT_SLOTS][16];
  uint32_t mapObjects[STATE_MAP_OBJECTS][STATE_MAP_OBJECT_WORDS];
  uint32_t mapObjectCount;
  int32_t captureSurface;
  uint8_t thumb[STATE_THUMB_BYTES];   // the page thumbnail, 120 x 90 blue-green-red
  uint8_t thumb2[STATE_THUMB_BYTES];  // never written by the capture
};

static_assert(std::is_trivially_copyable_v<StateBlock> && std::is_standard_layout_v<StateBlock>);
static_assert(sizeof(CObj) == 248 && sizeof(CExtRec) == 80 && sizeof(StateObject) == 328);
static_assert(sizeof(ChipRec) == 408 && sizeof(CallFrame) == 36);
static_assert(sizeof(StateBlock::msgWin[0]) == 596 && STATE_MSGWIN == MSGWIN_COUNT && STATE_LINKS == MSGLINK_MAX);
static_assert(sizeof(StateBlock::msgWin[0]) == STATE_MSGWIN_WORDS * 4 && sizeof(StateBlock::msgLink) == 256);
static_assert(sizeof(StateBlock::stand[0]) == 140 && sizeof(StateBlock::autoBind[0]) == 8);
static_assert(sizeof(StateBlock::autoPattern[0]) == 68 && sizeof(StateBlock::mapObjects[0]) == 44);
static_assert(STATE_SURF_ENTRIES == REGSURF_ENTRIES && STATE_SURF_LAYERS == REGSURF_LAYERS);
static_assert(STATE_LAYER_WORDS == REGSURF_LAYER_WORDS && STATE_THUMB_BYTES == 32400);
static_assert(offsetof(StateBlock, bgmFileKind) == 0x00004 && offsetof(StateBlock, bgmFileParams) == 0x00008);
static_assert(offsetof(StateBlock, layerCount) == 0x0001C && offsetof(StateBlock, layerKey) == 0x0015C);
static_assert(offsetof(StateBlock, layerRec) == 0x0065C && offsetof(StateBlock, objects) == 0x0245C);
static_assert(offsetof(StateBlock, chip) == 0x08ADC && offsetof(StateBlock, histKey) == 0x08C74);
static_assert(offsetof(StateBlock, histOpt) == 0x0EA34 && offsetof(StateBlock, histCount) == 0x101A4);
static_assert(offsetof(StateBlock, pageOffset) == 0x101A8 && offsetof(StateBlock, pageContext) == 0x101AC);
static_assert(offsetof(StateBlock, openPageKey) == 0x101B0 && offsetof(StateBlock, msgWin) == 0x101B4);
static_assert(offsetof(StateBlock, msgLink) == 0x14C34 && offsetof(StateBlock, msgLinkCount) == 0x14D34);
static_assert(offsetof(StateBlock, msgHideWords) == 0x14D38 && offsetof(StateBlock, namePlate) == 0x14D48);
static_assert(offsetof(StateBlock, menuObject) == 0x14D78 && offsetof(StateBlock, menuEnable) == 0x14DF8);
static_assert(offsetof(StateBlock, menuLinked) == 0x14E78 && offsetof(StateBlock, menuLinkedCount) == 0x14EF8);
static_assert(offsetof(StateBlock, menuFlags) == 0x14EFC && offsetof(StateBlock, menuRect) == 0x14F7C);
static_assert(offsetof(StateBlock, cursorName) == 0x14F8C && offsetof(StateBlock, mouseShown) == 0x14FAC);
static_assert(offsetof(StateBlock, reserved) == 0x14FB4 && offsetof(StateBlock, overlaysOff) == 0x14FC4);
static_assert(offsetof(StateBlock, fastSkip) == 0x14FC8 && offsetof(StateBlock, stacks) == 0x14FCC);
static_assert(offsetof(StateBlock, depths) == 0x2354C && offsetof(StateBlock, globals) == 0x23618);
static_assert(offsetof(StateBlock, stand) == 0x25558 && offsetof(StateBlock, autoBind) == 0x26048);
static_assert(offsetof(StateBlock, autoPattern) == 0x260E8 && offsetof(StateBlock, evtEntries) == 0x26638);
static_assert(offsetof(StateBlock, evtCount) == 0x26778 && offsetof(StateBlock, evtCategoryCount) == 0x2678C);
static_assert(offsetof(StateBlock, evtRemaining) == 0x26C8C && offsetof(StateBlock, mapObjects) == 0x26DCC);
static_assert(offsetof(StateBlock, mapObjectCount) == 0x278CC && offsetof(StateBlock, captureSurface) == 0x278D0);
static_assert(offsetof(StateBlock, thumb) == 0x278D4 && offsetof(StateBlock, thumb2) == 0x2F764);
static_assert(sizeof(StateBlock) == 226804 && sizeof(StateBlock) == 0x375F4);

// The block of the last page start, and 1 once a complete capture was made.
extern StateBlock GameState;
extern int32_t StateCaptured;

// Takes the running game into GameState at a page start with the page's
// flags F: bit 0 (a continuation page) refreshes only the history, 0x10000
// takes nothing. Nothing is taken while the calling task replays a page.
void StateCapture(int32_t F);
// 1 when a block can be restored: every count, depth, key and name in range,
// every script it needs loadable and its head page found. Changes nothing
// but the script slots it loads.
int StateBlockCheck(const StateBlock* b);
// Turns a block back into the running game; 1 when done, 0 (with the game
// untouched) when StateBlockCheck refuses it.
int StateRestore(const StateBlock* b);
