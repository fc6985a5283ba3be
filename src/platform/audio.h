// Audio output of the platform layer: a software mixer of sound buffers in
// PCM formats, mixed into one 44,100 Hz 16-bit stereo output.
//
// A buffer holds PCM frames in its own format; it plays from its position,
// once (stopping at its end and rewinding) or looping, with a volume and a
// pan in hundredths of a decibel, up to eight position notifications and an
// optional loop region. Every function may be called from any thread.
//
// The mixer's clock is the number of output frames mixed so far. The SDL
// backend advances it from the device's callback; the headless backend from
// the virtual clock (output frame n is virtual time n / 44.1 ms), mixing a
// span only when every sound worker thread waits.
#pragma once
#include <atomic>
#include <cstdint>

constexpr uint32_t AUDIO_RATE = 44100;
constexpr uint32_t AUDIO_MAX_BYTES = 512u << 20;
constexpr int AUDIO_MAX_NOTIFY = 8;
constexpr int32_t AUDIO_VOLUME_SILENT = -10000;
constexpr int32_t AUDIO_PAN_LIMIT = 10000;

// Opens the output device; 1 on success. Closing drops every buffer.
int PLATaudioOpen();
void PLATaudioClose();
int PLATaudioIsOpen();

// The parsed form of a wave format record: the 18-byte little-endian header
// (tag, channels, rate, bytes per second, block align, bits, extension size)
// and, for tag 0xFFFE, the extension (valid bits, speaker mask, sub-format).
struct AudioFormat {
  uint16_t tag = 0;
  uint16_t channels = 0;
  uint32_t rate = 0;
  uint16_t blockAlign = 0;
  uint16_t bits = 0;
  uint32_t channelMask = 0;
};
// Reads a wave format record of `bytes` bytes; 1 when it is a format the
// mixer plays: tag 1 (PCM) or 0xFFFE with the PCM sub-format, 1 to 8
// channels, 8-bit unsigned or 16-bit signed, a rate of 1 to 384,000 and a
// block align of channels x bits / 8.
int PLATaudioParseFormat(const uint8_t* record, uint32_t bytes, AudioFormat* out);

// Creates a silent, stopped buffer of `bytes` bytes (a whole number of
// frames, 1 to 512 MiB) in the given format; its handle with one reference,
// or 0 when the device is closed or the format or size is refused.
uint32_t PLATaudioCreate(const uint8_t* formatRecord, uint32_t formatBytes, uint32_t bytes);
// References: the buffer is freed when the last one is released.
void PLATaudioAddRef(uint32_t buffer);
void PLATaudioRelease(uint32_t buffer);

// Copies bytes into the buffer from a byte offset, wrapping to its start;
// safe while it plays. Returns the bytes written (at most the buffer's size),
// 0 for an unknown buffer or an offset past its end.
uint32_t PLATaudioWrite(uint32_t buffer, uint32_t offset, const void* data, uint32_t bytes);

// Plays from the current position; loop != 0 loops (the loop region when one
// is set, else the whole buffer). Stop keeps the position. 1 on success.
int PLATaudioPlay(uint32_t buffer, int loop);
int PLATaudioStop(uint32_t buffer);
// 1 when the buffer exists; *playing (may be null) tells whether it plays.
int PLATaudioStatus(uint32_t buffer, int* playing);
// Play position in frames; setting it past the end fails.
int PLATaudioGetPos(uint32_t buffer, uint32_t* frame);
int PLATaudioSetPos(uint32_t buffer, uint32_t frame);
// Volume in hundredths of a dB, -10,000 (silent) to 0; pan -10,000 to
// 10,000: below 0 lowers the right side by |pan| / 100 dB, above 0 the left.
// Values outside are clamped; they apply from the next frame mixed.
int PLATaudioSetVolume(uint32_t buffer, int32_t volume);
int PLATaudioSetPan(uint32_t buffer, int32_t pan);

// Position notifications: `fn(ctx)` is called each time the play cursor
// passes one of the frames (after the frame was mixed), on every lap, in
// order, outside the mixer's lock. Set while stopped; a count above 8 or a
// frame at or past the end fails; a count of 0 removes them.
typedef void (*AudioNotifyFn)(void* ctx);
int PLATaudioSetNotify(uint32_t buffer, const uint32_t* frames, int count, AudioNotifyFn fn, void* ctx);
// Loop region of a looping buffer: frames [0, end) first, then [start, end)
// again and again; the jump happens at the exact frame. An end past the
// buffer is cut to its end; end <= 0 (or start >= end) removes the region.
int PLATaudioSetLoop(uint32_t buffer, int32_t start, int32_t end);

// Sound worker threads. A thread that the sound code starts is counted from
// WorkerBegin (called by its creator before it starts) to WorkerEnd (called
// by the thread as it ends); while it waits it is marked idle. The headless
// backend mixes only while every worker is idle, so runs are repeatable.
void PLATaudioWorkerBegin();
void PLATaudioWorkerEnd();
// Marks the calling worker idle, or a woken one running again (its waker
// calls Leave on its behalf, before the wait returns).
void PLATaudioIdleEnter();
void PLATaudioIdleLeave();
// Waits until the output has advanced by ms milliseconds (on the audio
// clock, never the wall or virtual clock directly). Returns 0 at once or
// early when *quit is non-zero (checked when PLATaudioWake is called) or the
// device is closed, else 1.
int PLATaudioSleep(uint32_t ms, const std::atomic<int>* quit);
// Wakes every PLATaudioSleep so it checks its quit flag.
void PLATaudioWake();
// Output frames mixed since the process started.
uint64_t PLATaudioFramesMixed();
