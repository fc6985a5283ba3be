// The main window: creation, placement, the two-phase switch between window
// and full screen, and the window procedure that handles the window's events.
#pragma once
#include <cstdint>

#include "platform/window.h"

extern int32_t FullScreen;
extern int32_t ModeSwitchBusy;
extern char SavedCursorName[260];
extern int32_t SavedMousePos[2];

// The private event that completes a display-mode switch.
constexpr int32_t WIN_MSG_MODE_SWITCHED = 0x500;

int WINcreate();
void WINproc(const WinEvent& ev);
void WINfit(int centre);
int WINsetStyle(int full);
int WINstorePos(int x, int y);
int WINclampPos(int* x, int* y);
int WINtoWindowed();
int WINtoFullScreen();
int WINresetDisplay();
// Destroys the main window and runs what its destruction runs.
void WINdestroy();

// Set once the window procedure has asked the loop to end, with the value.
extern int32_t QuitPosted;
extern int32_t QuitValue;
