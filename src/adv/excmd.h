// Button sets: panels of up to seven buttons that scripts define and the
// engine runs on its own, and the queue of requests (open, close, end the
// game) that drives them. A request word holds its code in the low byte and
// the set number in the second byte.
#pragma once
#include <cstdint>

struct VMargs;

constexpr int EXCMD_SETS = 16;
constexpr int EXCMD_RECORDS = 16;
constexpr int EXCMD_WORDS = 32;
constexpr int EXCMD_QUEUE = 16;
constexpr int EXCMD_BUTTONS = 7;

// Header words of a set (records 0 and 1).
enum : int {
  EXW_FLAGS = 0, EXW_COUNT = 1, EXW_DEFAULT = 2, EXW_OPEN_VOICE = 3, EXW_CANCEL_REQ = 4, EXW_CANCEL_VOICE = 5,
  EXW_BUTTON_REQ = 6,  // + 2k; the voice is the word after it
  EXW_SAVED_HIDE = 30, EXW_LAST_REQ = 31, EXW_PANEL = 32,  // the panel's look starts here
};

// Flag-word bits of a set.
enum : uint32_t {
  EXF_HOVER = 0xFF,
  EXF_SAVED_OVERLAYS = 1u << 9,
  EXF_SAVED_FORCED = 1u << 11,
  EXF_AT_MOUSE = 1u << 12,
  EXF_WARP_OPEN = 1u << 13,
  EXF_ON_PRESS = 1u << 16,
  EXF_SND_OK = 1u << 20,
  EXF_SND_CANCEL = 1u << 21,
  EXF_SND_MOVE = 1u << 22,
  EXF_ONE_REQUEST = 1u << 24,
  EXF_HOLD = 1u << 25,
  EXF_NO_HOVER_ABOVE = 1u << 26,
  EXF_HIDE_ABOVE = 1u << 27,
  EXF_OPEN = 1u << 30,
  EXF_ACTIVE = 1u << 31,
};

// Request codes.
enum : int {
  EXREQ_CLOSE = 0x00, EXREQ_OPEN = 0x01, EXREQ_CLOSE_ALL = 0xF0, EXREQ_EXIT_VOICE = 0xF1,
  EXREQ_THUMB = 0xF2, EXREQ_EXIT = 0xFF,
};

// 16 sets of 16 records of 32 words; set s word w is ExCmdSet[s][w].
extern int32_t ExCmdSet[EXCMD_SETS][EXCMD_RECORDS * EXCMD_WORDS];
struct ExCmdQueueRec {
  int32_t words[EXCMD_QUEUE];
  int32_t count;
};
extern ExCmdQueueRec ExCmdQueue;

inline int ExReqCode(int32_t w) { return w & 0xFF; }
inline int ExReqSet(int32_t w) { return (w >> 8) & 0xFF; }

// Inserts a request before the p-th request of set s (s < 0: any set); see
// ExCmdCtrlCore op 0x13. A full queue drops its last word when dropLast is
// set, else refuses the word (-1).
int32_t ExQueueInsert(int32_t s, int32_t p, int32_t word, bool dropLast);
// Plays a voice number of a set by the voice rule on channel 7.
void ExVoicePlay(int32_t v);
// The window's close button: opens set 1, or ends the game while it is
// open. Returns 0 when set 1 was never defined and the game is to end now.
int ExSystemClose();

void cmdExCmdCtrl(VMargs* a);
