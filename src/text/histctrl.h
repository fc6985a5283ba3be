// The backlog window's controls: a scroll track with its thumb, a range
// bar, close, voice, up and down buttons animated under the mouse. They are
// laid out from the scroll registers (script variables 180-183, 196, 197)
// and report the player's requests through register 181 and a status
// variable; the history itself is the script's business.
#pragma once
#include <cstdint>

struct VMargs;

constexpr int HIST_CTRL_SLOTS = 16;
constexpr int HIST_CTRL_WORDS = 16;

// Slot roles of the per-step update.
enum HistCtrlRole : int { HIST_TRACK = 0, HIST_RANGE, HIST_CLOSE, HIST_VOICE, HIST_UP, HIST_DOWN };

// Words of a slot: 0 flags, 1 cell object, 2 surface given at set-up, 3 base
// cell, 4 shape surface (track and bar: the track cell's surface), 5 shape
// cell (track and bar: the track cell).
extern int32_t HistoryCtrlSlots[HIST_CTRL_SLOTS][HIST_CTRL_WORDS];

// Run-time words of a slot (not saved): a button's state and the state last
// drawn; the values the track (r181, r180) and the bar (r182, r183, r180)
// were last laid out from.
struct HistCtrlRun {
  int32_t state, drawn;
  int32_t laid[3];
};
extern HistCtrlRun HistoryCtrlRun[HIST_CTRL_SLOTS];

// Status bits of the per-step requests.
constexpr uint32_t HIST_REQ_SCROLL = 0x40000000;
constexpr uint32_t HIST_REQ_CLOSE = 0x10000;
constexpr uint32_t HIST_REQ_VOICE = 0x20000;

void cmdHistoryCtrl(VMargs* a);
