// Controls of the headless audio device, for tests and the headless runner.
// The device mixes on the virtual clock: whenever the clock moves, every
// output frame up to its time is mixed (output frame n is n / 44.1 ms).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// The next opens of the device fail while set.
void HLaudioSetFail(bool fail);
// Keeps every mixed frame (and silence while the device is closed) from now
// on; off drops what was kept.
void HLaudioSetCapture(bool on);
// The kept output, interleaved left and right, and the output frame of its
// first sample.
const std::vector<int16_t>& HLaudioCaptured();
uint64_t HLaudioCaptureStart();
// Writes the kept output as a 44.1 kHz 16-bit stereo WAV file; 1 on success.
int HLaudioWriteWav(const std::string& path);
// Mixes up to the virtual clock's time; the clock calls it as it moves.
void HLaudioCatchUp();
