// Test clips: MPEG-1 system streams of 64 x 48 pixels at 25 frames a second,
// a solid colour changing every 10 frames (kClipColours in turn) and a
// 440 Hz tone.
#pragma once
#include <cstdint>
#include <filesystem>

constexpr int kClipFps = 25;
constexpr int kClipFramesPerColour = 10;
constexpr uint32_t kClipColours[] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF};
constexpr int kClipFrames = kClipFramesPerColour * 4;

// Writes the clip (frames: how many; colours wrap) to the path; true on success.
bool WriteTestClip(const std::filesystem::path& path, int frames = kClipFrames, int width = 64, int height = 48,
                   double toneHz = 440.0);
// The colour due at a time in milliseconds from the clip's start.
uint32_t TestClipColourAt(int64_t ms);
