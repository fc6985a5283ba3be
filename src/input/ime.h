// IME control: the scripts' wishes for the input method, enforced every frame
// and before every input-method message; the composition kept for the
// text-input fields, split into segments and held under a length limit; and
// the screen-saver hooks.
//
// The input method's messages are queued by the platform; IMEupdate hands
// each waiting one to IMEonMessage. What the platform cannot do (force open
// or closed, conversion modes, clause attributes, writing a composition back)
// is listed in platform/ime.h; the engine then keeps the nearest behaviour:
// a composition over the limit is cut in the engine's own copy.
#pragma once
#include <cstdint>

struct ImeStateRec {
  void* window;        // ImeWindow (the one main window may be named by null)
  int32_t context;     // ImeContext: 1 while an input context is held
  int32_t enabled;     // ImeEnabled
  int32_t open;        // ImeOpen
  int32_t showUi;      // ImeShowUi
  int32_t redraw;      // ImeRedraw; the latch clear it asks for is the frame's ImeLatchClear
  int32_t updateGuard, compositionGuard;
};
extern ImeStateRec ImeState;

// The scripts' wishes: 1 force on, 0 force off, other values leave it.
extern int32_t ImeEnableWish;
extern int32_t ImeOpenWish;
extern int32_t ImeUiWish;
extern uint32_t ImeConvWish;
extern uint32_t ImeSentWish;
// Longest composition accepted, in Shift-JIS bytes (a double-byte character
// counts two) in either mode.
extern int32_t ImeCompLimit;

constexpr int IME_BUFFER = 4096;
constexpr int IME_SEGMENTS = 7;
enum ImeSegment {
  IME_SEG_BEFORE_TARGET = 0,
  IME_SEG_TARGET_UNCONVERTED = 1,
  IME_SEG_TARGET_CONVERTED = 2,
  IME_SEG_INPUT = 3,
  IME_SEG_AFTER_TARGET = 4,
  IME_SEG_OTHER = 5,
  IME_SEG_FIXED = 6,
};

// A part of the composition: bytes, with its length in composition units
// (bytes in narrow mode, UTF-16 units in wide mode; clauses: bytes).
struct ImePart {
  uint8_t data[IME_BUFFER];
  int32_t length;
};
struct ImeCompositionRec {
  ImePart comp, compAttr, compClause, read, readAttr, readClause;
  ImePart segment[IME_SEGMENTS];
  uint32_t changed;  // bit s: segment s changed; bit 7: a result arrived
  ImePart result;
  int32_t cursor;
};
extern ImeCompositionRec ImeComposition;

// Resets the wishes to the start-up values (the IME kept disabled).
void IMEresetWishes();

int IMEattach(void* window);
int IMEdetach();
int IMEupdate();
// Message kinds and parameters as platform/ime.h has them; 1 when handled
// here (the result then stands), 0 for the default handling.
int IMEonMessage(void** window, int* message, uint32_t* wparam, uint32_t* lparam, int32_t* result);
int IMEenable(int on);
int IMEgetEnable();
int IMEsetOpen(int open);
int IMEgetOpen();
int IMEsetThirdFlag(int on);
int IMEgetThirdFlag();
// -1 for either keeps its current value.
int IMEsetConversion(int32_t conversion, int32_t sentence);
int IMEgetConversion(uint32_t* conversion, uint32_t* sentence);
int IMEsetComposition(uint32_t index, const void* comp, int compBytes, const void* read, int readBytes);
// Length in bytes, text zero-terminated (one byte narrow, two wide), -1
// without a context.
int IMEgetComposition(uint32_t index, void* buffer, int size);
int IMEnotify(int action, int index, int value);
// Where the input method's candidate window goes (picture coordinates), for
// the text-input fields.
int IMEsetCandidateRect(int x, int y, int w, int h);
int IMEonComposition(uint32_t lparam);
int IMEonNotify(uint32_t notification);
// The conversion and sentence modes a wish mask asks for (later entries win).
uint32_t IMEconversionOfWish(uint32_t wish);
uint32_t IMEsentenceOfWish(uint32_t wish);

// Screen-saver hooks: bit 0 of functions is the suppression.
int HOOKenable(void* window, int functions, int on);
// The hook procedures' work on a system command: while the suppression is
// active, the screen-saver start (0xF140) is replaced by 0. kind 0 is the
// message hook, 1 the call hook.
void HOOKsystemCommand(int kind, int code, int32_t* command);
int HOOKactive();
