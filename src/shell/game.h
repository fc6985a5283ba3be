// Engine start-up and shutdown around the frame function.
#pragma once
#include "shell/frame.h"

// Brings every engine service up after the main window exists; 1 on success,
// 0 when the display or the start-up script could not be set up. A failure
// stops what had been started.
int GameInit(int skipScripts);
// Takes the engine down; with keepScripts the script system stays up.
void GameTerm(int keepScripts);
// Presents the current back buffer (only the rectangle when one is given).
int GamePresent(const ScreenRect* rect);

// Longest wait for the exit voice at shutdown.
constexpr int GAME_EXIT_VOICE_WAIT_MS = 5000;
