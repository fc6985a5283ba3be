// Adventure-flow and user-interface services that the shell calls.
#pragma once
#include <cstdint>

// System voice chosen with an end-of-game request; 0 for none.
extern int32_t ExitVoice;
// Skip word restored with a saved state; non-zero selects the fast pace.
extern int32_t StateSkipWord;

// The on-screen button layer's step; bit 0 of the result holds the game.
uint32_t ButtonUiFrame();
// The user interface's per-step work.
void UIframeStep();
// Non-zero when a save thumbnail was captured into the state block.
int SaveCaptureThumb();
// Pushes the state block into the ring of recent states; the entry, or -1
// when the page was pushed already.
int SnapshotPush();
// Copies SaveThumb into the page thumbnail of the state block.
void StateThumbCopy();
// Writes the ring of recent states to its file.
int ISnapWrite();

// The mouse cursor: load by name (null or "" removes it), apply, move.
void CursorLoad(const char* name);
// The current cursor name (up to 259 bytes).
const char* CursorName();
void CursorApply(int force);
int CursorSetPos(int x, int y);

// Button-set control (adv/excmd.h): op 0 clears, 1 writes a record of 32
// words, 2 reads word *word of a record, 0x10-0x15 work on the request queue.
int32_t ExCmdCtrlCore(int operation, int set, int button, int32_t* word);
