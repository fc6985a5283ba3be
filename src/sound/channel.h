// The sound channel layer: 32 numbered channels, each holding at most one
// buffer of the platform mixer, filled from a WAV file or written by a
// caller, with a loop thread per looping channel and one monitor thread
// that keeps every playing channel's running position.
#pragma once
#include <cstdint>

constexpr int SND_CHANNELS = 32;
constexpr uint32_t SND_PLAYING = 0x1000000;

struct SoundChannel {
  char path[260];       // the file the channel was loaded from
  uint32_t buffer;      // mixer buffer, 0 for none
  uint8_t* fileImage;   // the WAV file while it is read
  uint32_t dataSize;    // bytes of PCM, the buffer's size
  uint32_t flags;       // SND_PLAYING
  uint32_t dataOffset;  // of the PCM in fileImage
  uint8_t format[40];   // wave format header (18 bytes) and up to 22 of extension
  int32_t wrapFrames;   // the running position wraps here; <= 0 never
  int32_t runningPos;   // frames, kept by the monitor (and the loop thread)
  int32_t runLoopStart, runLoopEnd;  // a loop of the running position only; end -1 none
  int32_t lastCursor;   // the play cursor at the monitor's last reading
  int32_t loopStart, loopEnd;        // the loop region; a loop thread while loopEnd > 0
  uint32_t notifyPos;   // frame of the loop end's notification
  uint32_t stopRequest; // set while the loop thread is asked to end
};
static_assert(sizeof(SoundChannel::format) == 40);

// 1 while the device exists.
extern int32_t DSLcreated;

int DSLloadTable(int channel, const char* path);
// Reads the channel's path as a WAV file into fileImage, dataOffset,
// dataSize and format; 1 on success.
int DSLloadWav(int channel);
// An empty buffer of the channel's dataSize bytes in its format (both set by
// the caller first); path is emptied.
int DSLcreateStream(int channel);
// Copies PCM into the buffer at a byte offset, wrapping; the bytes written.
uint32_t DSLwrite(int channel, uint32_t byteOffset, const void* data, uint32_t bytes);
// Starts the channel from its position; bit 0 of loopFlag loops it (between
// the loop points when loopEnd > 0, else the whole buffer).
int DSLplay(int channel, int loopFlag);
// Stops the channel and rewinds it; 1 also when it did not play.
int DSLstop(int channel);
void DSLstopAll();
void DSLreleaseAll();
// 1 when the query worked; *out (may be null) gets SND_PLAYING or 0.
int DSLgetStatus(int channel, uint32_t* out);
// Percent 0..100 (100 is 0 dB, each percent 1 dB); pan -100..100.
int DSLsetVolume(int channel, int percent);
int DSLsetPan(int channel, int pan);
// The play cursor in frames; -1 without a device or buffer, or when it does
// not play.
int DSLgetPos(int channel);
// Sets the loop points and the running-position fields of a freshly loaded
// channel: wrap at its length, no running loop.
void DSLsetLoopPoints(int channel, int32_t loopStart, int32_t loopEnd);
// Sets the format and size of the buffer the next DSLcreateStream makes.
void DSLsetStreamFormat(int channel, const uint8_t format[40], uint32_t dataSize);
// Stream channels: notifications on the buffer (while it is stopped), a
// pause after an underrun (rewound, still marked playing, the running
// position kept) and the start that follows it.
int DSLsetNotify(int channel, const uint32_t* frames, int count, void (*fn)(void*), void* ctx);
void DSLpauseStream(int channel);
int DSLplayStream(int channel);
// The running-position fields; 0x7FFFFFFF leaves a field as it is.
void DSLsetRunFields(int channel, int32_t wrapFrames, int32_t runLoopStart, int32_t runLoopEnd);
void DSLsetThreadLoop(int channel, int32_t loopStart, int32_t loopEnd);
// The path the channel was loaded from (a stream names its file here).
void DSLsetPath(int channel, const char* path);
// A copy of a channel's record (the numbers the monitor and loop thread
// keep) for tests and callers that only read it.
SoundChannel DSLchannel(int channel);
// Block align of the channel's format.
uint32_t DSLblockAlign(int channel);
