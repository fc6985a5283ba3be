// The mixer's side towards the two audio backends (and the benchmarks).
#pragma once
#include <cstdint>
#include <vector>

#include "platform/audio.h"

struct AudioFired {
  uint64_t frame;  // output frame at which the cursor passed the position
  uint32_t buffer;
  uint32_t generation;  // of the buffer's notifications when it fired
  AudioNotifyFn fn;
  void* ctx;
};

// Each backend: open and close its device (the mixer is ready before the
// open and the device is quiet after the close).
int AUDbackendOpen();
void AUDbackendClose();

// Mixes the next `frames` output frames of every playing buffer into out
// (interleaved left, right) and advances the mixer's clock; the passed
// notifications are appended to fired in the order they happened.
void AUDmixSpan(int16_t* out, uint32_t frames, std::vector<AudioFired>* fired);
// Calls the notifications collected by AUDmixSpan, except those whose buffer
// was released or given other notifications since (so once SetNotify or
// Release returns, no call for the old ones is running or still to come).
void AUDfire(const std::vector<AudioFired>& fired);
void AUDfireOne(const AudioFired& fired);
// The callback form: mix, fire, wake the sleepers that are due.
void AUDmixOutput(int16_t* out, uint32_t frames);

// Advances the clock by frames without mixing (the device is closed or
// nothing plays).
void AUDskip(uint64_t frames);
// 1 when some buffer plays.
int AUDanyPlaying();
// The earliest frame a PLATaudioSleep waits for (UINT64_MAX for none).
uint64_t AUDnextDeadline();
// Wakes the sleepers whose frame has come; the number woken.
int AUDwakeDue();
// Waits until every sound worker thread is idle.
void AUDwaitIdle();
// 1 on a thread counted as a sound worker.
int AUDonWorker();
