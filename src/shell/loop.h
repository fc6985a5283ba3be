// The paced message loop: process-wide values of the shell and the pacing
// that decides, before every frame, how many logic steps the frame runs.
#pragma once
#include <cstdint>

extern int32_t ScreenWidth;
extern int32_t ScreenHeight;
extern int32_t FrameIntervalMs;   // one logic step, 16 ms
extern int32_t StepCap;           // most steps per frame; CfgCtrl sets 1, 4, 8 or 16
extern int32_t OverrunRing[8];    // how late each of the last eight frames started, ms
extern int32_t OverrunIndex;
extern uint32_t LastFrameTime;    // clock time the last frame started
extern int32_t PresentWaitVBlank;
extern int32_t ArchiveSlotCount;
extern int32_t EngineLive;        // 1 until the shutdown has run
extern int32_t EngineActive;      // frames run steps and render only while 1

// Measured by the frame function, read by the pacing.
extern int32_t StepsLastFrame;
extern int32_t UpdateTimeMs;
extern int32_t RenderTimeMs;

// Pacing of one pass of the loop at clock time now. Returns the number of
// logic steps for a frame to start now, or -1 when it is not yet time; then
// *sleepMs is how long to sleep first (0: poll again).
int LOOPpace(uint32_t now, bool fastMode, int32_t* sleepMs);
// Restarts the pacing (SkipReset): the last frame is now and the ring empty.
void LOOPreset(uint32_t now);
