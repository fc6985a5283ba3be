// Movie playback of the platform layer: a movie is up to four streams (video
// files with their sound) played together, each on its own clock from the
// movie's start. The video is decoded into 32-bit pixels (0xAARRGGBB in
// memory order B, G, R, A) in step with the movie's clock; the sound is
// resampled to 44,100 Hz stereo and played through the mixer (audio.h), whose
// play position is the clock while the sound lasts.
//
// The same decoding code serves both backends. Frames are decoded on demand:
// PLATmovieCompose decodes every stream up to the frame due at the clock and
// draws the composite. A movie may also show over the window's picture as a
// layer (PLATmovieSetOutput): the window draws the visible layers over the
// last presented picture. The headless backend decodes a layer's frame when
// its screen is read; the SDL backend turns on player threads, one for each
// visible movie, that keep its layer at the frame due and tell the window's
// event pump to show it again. Every function may be called from any thread.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

// Positions are in 100 ns units.
constexpr int64_t MOVIE_UNITS_PER_SECOND = 10000000;
constexpr int MOVIE_MAX_STREAMS = 4;

// Opens a movie from a file; its handle (non-zero), or 0 when the file cannot
// be read or holds no video stream that can be decoded. The movie is stopped
// at position 0. Stream 0 covers the whole output with alpha 1.
uint32_t PLATmovieOpen(const std::string& path);
// The same from bytes in memory (copied).
uint32_t PLATmovieOpenMemory(const uint8_t* data, size_t size);
// Adds a further stream from a file, drawn in the normalised rectangle
// (left, top, right, bottom; 0 to 1 spans the output) with the alpha (clamped
// to [0, 1]; not finite: 1). 1 on success; 0 for an unknown movie, a fifth
// stream, or a file that cannot be played.
int PLATmovieAddStream(uint32_t movie, const std::string& path, const float rect[4], float alpha);
int PLATmovieStreamCount(uint32_t movie);
void PLATmovieClose(uint32_t movie);

// The native picture size of stream 0; 1 for a known movie.
int PLATmovieSize(uint32_t movie, int* width, int* height);

// Run starts or resumes at the current position; pause holds the picture and
// pauses the sound; stop does the same and is the state after open. 1 for a
// known movie.
int PLATmovieRun(uint32_t movie);
int PLATmoviePause(uint32_t movie);
int PLATmovieStop(uint32_t movie);
int PLATmovieIsRunning(uint32_t movie);

// Position of the movie's clock. Set seeks every stream (to the key frame
// before, then decoding forward to the frame due); positions past a stream's
// end hold its last frame.
int PLATmovieGetPos(uint32_t movie, int64_t* pos);
int PLATmovieSetPos(uint32_t movie, int64_t pos);
// The longest stream's duration.
int PLATmovieDuration(uint32_t movie, int64_t* duration);

// Volume and balance of the sound in hundredths of a dB, as the mixer takes
// them (volume -10,000 to 0; balance -10,000 to 10,000).
int PLATmovieSetVolume(uint32_t movie, int32_t volume, int32_t balance);

// Non-blocking: 1 once, the first time it is asked after every stream has
// ended while running; 0 otherwise. A seek or a run from before the end arms
// it again.
int PLATmoviePollComplete(uint32_t movie);

// Decodes every stream up to the frame due and draws the composite into the
// rectangle (x, y, w, h) of a 32-bit picture of `width` x `height` pixels and
// `pitch` bytes a row (clipped to the picture): stream 0 first, then the
// further streams over it with their alpha. 1 when something was drawn.
int PLATmovieCompose(uint32_t movie, uint32_t* pixels, int width, int height, int pitch, int x, int y,
                     int w, int h);
// Counts frames decoded so far (for tests and the window's redraw check).
uint64_t PLATmovieFramesDecoded(uint32_t movie);

// The movie's layer over the window's picture: the composite in the
// rectangle (x, y, w, h) of the picture, shown while visible (and w, h > 0).
// 1 for a known movie.
int PLATmovieSetOutput(uint32_t movie, int x, int y, int w, int h, int visible);
// 1 while any movie's layer is visible.
int PLATmovieAnyVisible();
// Draws every visible layer over a 32-bit picture (clipped): the window
// calls it with a copy of the last presented picture. Without player threads
// the frame due is decoded first. 1 when a layer was drawn.
int PLATmovieDrawLayers(uint32_t* pixels, int width, int height, int pitch);
// 1 once after a layer got a new picture, appeared or went away since the
// last call: the window shows the picture again.
int PLATmovieLayersChanged();
// Player threads for visible movies (the SDL backend turns them on).
void PLATmovieUseThreads(int on);

// Keeps the decoding libraries' log to errors (called by open and write).
void PLATmovieQuietLog();

// Writes an MPEG-1 system stream (MPEG-1 video, MPEG audio layer II at
// 44,100 Hz stereo) of `frames` frames at `fps` frames a second: each frame a
// solid colour given by colourAt(frame, ctx) as 0xRRGGBB, and a sine tone of
// toneHz (0: silence) at the amplitude (0 to 32,767). For test clips and the
// sample game's data. 1 on success.
struct MovieClipDesc {
  int width = 64;
  int height = 48;
  int fps = 25;
  int frames = 25;
  uint32_t (*colourAt)(int frame, void* ctx) = nullptr;
  void* ctx = nullptr;
  double toneHz = 440.0;
  int amplitude = 8000;
  int bitRate = 400000;
};
int PLATmovieWriteClip(const std::string& path, const MovieClipDesc& desc);
