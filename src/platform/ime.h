// The input method (IME) of the platform: Japanese text entry into the main
// window with a composition under way, its parts and the messages that
// report its changes.
//
// What this platform's input method can and cannot do, and what the layer
// gives instead:
// - Enable and disable: text input is started and stopped for the window.
// - Open and closed: it cannot be forced either way; the input method counts
//   as open while text input is enabled (PLATimeSetOpen reports failure).
// - Conversion and sentence modes cannot be set or read
//   (PLATimeGetConversion and PLATimeSetConversion report failure).
// - No clause attributes and no reading are reported: the selected part of
//   the editing string stands for the conversion target (attribute
//   IME_ATTR_TARGET_CONVERTED), the rest is input (IME_ATTR_INPUT); the
//   reading and the clause lists stay empty.
// - A composition cannot be written back (PLATimeSetComposition reports
//   failure); cancelling one ends it.
// - The input method always shows its own candidate window; its place follows
//   PLATimeSetCandidateRect. The status and candidate notifications do not
//   arrive.
//
// Texts are Shift-JIS in narrow mode and UTF-16 in wide mode; lengths are
// in bytes in both.
#pragma once
#include <cstdint>

// Messages, in the order the input method produces them.
enum PlatImeMessageKind {
  PIME_START_COMPOSITION = 1,
  PIME_END_COMPOSITION,
  PIME_COMPOSITION,  // lparam: the parts that changed (PIME_GCS_*), 0 when the composition was emptied
  PIME_SET_CONTEXT,  // lparam: what the input method may show (PIME_SHOW_*)
  PIME_NOTIFY,       // wparam: the notification (PIME_NOTIFY_*)
  PIME_CONTROL,
  PIME_COMPOSITION_FULL,
  PIME_SELECT,
  PIME_CHAR,
  PIME_KEYDOWN,
  PIME_KEYUP,
};

// Parts of a composition: flags of PIME_COMPOSITION and indices of
// PLATimeGetComposition / PLATimeSetComposition.
enum PlatImePart : uint32_t {
  PIME_GCS_READSTR = 0x1,
  PIME_GCS_READATTR = 0x2,
  PIME_GCS_READCLAUSE = 0x4,
  PIME_GCS_COMPSTR = 0x8,
  PIME_GCS_COMPATTR = 0x10,
  PIME_GCS_COMPCLAUSE = 0x20,
  PIME_GCS_CURSORPOS = 0x80,
  PIME_GCS_RESULTSTR = 0x800,
};

// Attributes of composition characters.
enum PlatImeAttr : uint8_t {
  IME_ATTR_INPUT = 0,
  IME_ATTR_TARGET_CONVERTED = 1,
  IME_ATTR_CONVERTED = 2,
  IME_ATTR_TARGET_NOTCONVERTED = 3,
  IME_ATTR_INPUT_ERROR = 4,
  IME_ATTR_FIXEDCONVERTED = 5,
};

// Notifications of PIME_NOTIFY.
enum PlatImeNotify {
  PIME_NOTIFY_CLOSE_STATUS = 1,
  PIME_NOTIFY_OPEN_STATUS = 2,
  PIME_NOTIFY_CHANGE_CANDIDATE = 3,
  PIME_NOTIFY_CLOSE_CANDIDATE = 4,
  PIME_NOTIFY_OPEN_CANDIDATE = 5,
  PIME_NOTIFY_GUIDELINE = 13,
};

// Flags of PIME_SET_CONTEXT: the composition window, the guideline and the
// candidate windows that the input method may show.
constexpr uint32_t PIME_SHOW_UI_ALL = 0xC000000Fu;

// Actions of PLATimeNotify on the composition.
enum PlatImeAction { PIME_ACTION_CANCEL = 1, PIME_ACTION_REVERT = 2, PIME_ACTION_COMPLETE = 3 };

struct PlatImeMessage {
  int kind;
  uint32_t wparam;
  uint32_t lparam;
};

// 1 when the window has an input context.
int PLATimeAttach();
void PLATimeDetach();
// Takes the oldest message waiting; 1 when there was one.
int PLATimeNextMessage(PlatImeMessage* out);

int PLATimeSetEnabled(int on);  // 1 on success
int PLATimeEnabled();
int PLATimeSetOpen(int open);   // 1 on success
int PLATimeOpen();
// Conversion and sentence mode bits; 1 on success.
int PLATimeGetConversion(uint32_t* conversion, uint32_t* sentence);
int PLATimeSetConversion(uint32_t conversion, uint32_t sentence);

// One part of the current composition (or the last result) into buffer, at
// most size bytes, not terminated; the part's whole length in bytes, or -1.
// Strings in wide mode are UTF-16; attributes are one byte per unit of the
// string (a byte in narrow mode, a UTF-16 unit in wide mode); clauses are
// 32-bit offsets. PIME_GCS_CURSORPOS gives the cursor as the result (in
// units) and copies nothing.
int PLATimeGetComposition(uint32_t part, int wide, void* buffer, int size);
// 1 when compositions can be written back (PLATimeSetComposition).
int PLATimeCanRewrite();
// Writes a composition part back (PIME_GCS_COMPSTR: string and reading,
// PIME_GCS_COMPATTR: attributes, PIME_GCS_COMPCLAUSE: clauses); 1 on success.
int PLATimeSetComposition(uint32_t part, int wide, const void* comp, int compBytes, const void* read,
                          int readBytes);
// Cancels, reverts or completes the composition; 1 on success.
int PLATimeNotify(int action, int index, int value);
// Where the candidate window should appear (picture coordinates).
void PLATimeSetCandidateRect(int x, int y, int w, int h);
// Asks the window to show the input method's own windows again.
void PLATimeRedraw();

// Screen-saver suppression, the work of the message hooks on this platform:
// each installed hook keeps the screen saver from starting. Install returns a
// handle (0 on failure); remove returns 1 when the hook is gone.
int PLAThookInstall(int kind);
int PLAThookRemove(int handle);
