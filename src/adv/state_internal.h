// Pieces that the capture, the check and the restore of the state block share.
#pragma once
#include <cstdint>

struct ScrCode;
struct StateBlock;
struct StateObject;

// The loaded slot holding the script of that base name (no case), 0 none.
int32_t StateSlotOfName(const char* baseName);
// 1 when a saved-object entry is exactly the image of an empty list slot.
int StateObjectEmpty(const StateObject* o);
// Loads the script of an object's base name (".trs" appended) or of a call
// frame's given name; the slot, 0 when it cannot be loaded.
int32_t StateLoadTaskScript(const char* baseName);
int32_t StateLoadFrameScript(const char* file);
// Where the system task restarts in the slot: the head page of the saved
// page's group through the page index, else the saved offset; null when
// that lies outside the code.
const ScrCode* StateHeadPage(const StateBlock* b, int32_t slot);
// The message windows, their linked objects and the hide words: into the
// block, checked (1: the restore may use them) and back into the live tables.
void StateMsgCapture(StateBlock* b);
int StateMsgValid(const StateBlock* b);
void StateMsgRestore(const StateBlock* b);
