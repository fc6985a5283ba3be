// Ogg Vorbis decoder objects: one file held whole in memory, opened through
// vorbisfile over memory callbacks, decoded whole into a channel's buffer.
// Decoders are made and destroyed only through the pool of 33.
#pragma once
#include <vorbis/vorbisfile.h>

#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

#include "common/sync.h"

class DSStream;
// The decoder's notifications: (2, 0) at the start, every further second
// and the stop, (2, frame) after a seek, (1, 0) at the natural end.
typedef void (*OggCallback)(int event, int32_t value, intptr_t user);

constexpr int OGG_POOL_SIZE = 33;
constexpr uint32_t OGG_DECODE_CAPACITY = 0x40000;
constexpr int OGG_READ_BYTES = 8192;

class OggDecoderBase {
 public:
  virtual ~OggDecoderBase() = default;
  // Sets the owner window and the caption of the file layer's boxes.
  virtual int SetOwner(void* window, const char* caption) = 0;
  virtual int SetDirs(const char* a, const char* b, const char* c) = 0;
  virtual int Reserved3(intptr_t) = 0;
  virtual intptr_t Reserved4(intptr_t) = 0;
  virtual int Reserved5(intptr_t) = 0;
  virtual intptr_t Reserved6(intptr_t) = 0;
  virtual int Reserved7(intptr_t) = 0;
  virtual int Reserved8(intptr_t) = 0;
  // Whether the file layer can open the name, archives included.
  virtual int FileExists(const char* name) = 0;
  // Only while stopped.
  virtual int SetSink(DSStream* sink) = 0;
  virtual int SetCallback(OggCallback fn, intptr_t user) = 0;
  // Reads the file whole (with the file layer's error box) and opens the
  // stream; 0 when a file is open already, it cannot be read or is not Ogg
  // Vorbis (the decoder is then closed).
  virtual int Open(const char* name) = 0;
  virtual int Close() = 0;
  virtual int GetState() = 0;
  // The decode thread: started, ended (joined), paused and resumed.
  virtual int Start() = 0;
  virtual int Stop() = 0;
  virtual int Pause() = 0;
  virtual int Resume() = 0;
  // The stream's sample frame while playing or paused, else -1.
  virtual int32_t Tell() = 0;
  virtual int Seek(int32_t frame) = 0;
  virtual int SetVolume(int left, int right) = 0;
  // Loop points in sample frames (-1: none / the end), applied at once.
  virtual int SetLoopStart(int32_t frame) = 0;
  virtual int SetLoopEnd(int32_t frame) = 0;
  // Decodes the whole stream into a new buffer of the channel; 1 on success.
  virtual int DecodeAllTo(int channel) = 0;
};

class OggDecoder final : public OggDecoderBase {
 public:
  OggDecoder();
  ~OggDecoder() override;
  int SetOwner(void* window, const char* caption) override;
  int SetDirs(const char*, const char*, const char*) override { return 1; }
  int Reserved3(intptr_t) override { return 0; }
  intptr_t Reserved4(intptr_t v) override { return v; }
  int Reserved5(intptr_t) override { return 0; }
  intptr_t Reserved6(intptr_t v) override { return v; }
  int Reserved7(intptr_t) override { return 0; }
  int Reserved8(intptr_t) override { return 0; }
  int FileExists(const char* name) override;
  int SetSink(DSStream* s) override;
  int SetCallback(OggCallback fn, intptr_t user) override;
  int Start() override;
  int Stop() override;
  int Pause() override;
  int Resume() override;
  int32_t Tell() override;
  int Seek(int32_t frame) override;
  int SetVolume(int left, int right) override;
  int Open(const char* name) override;
  int Close() override;
  // Opens the stream over a block of the file layer (FSload or MEMrealloc),
  // which the decoder then owns; 0 (block freed) when it is not Ogg Vorbis.
  int OpenImage(uint8_t* image, uint32_t size);
  int GetState() override { return state.load(); }
  int SetLoopStart(int32_t frame) override;
  int SetLoopEnd(int32_t frame) override;
  int DecodeAllTo(int channel) override;

  // The memory file of the vorbisfile callbacks.
  size_t ReadMem(void* out, size_t size, size_t count);
  int SeekMem(int64_t offset, int origin);
  long TellMem() const { return static_cast<long>(readPos); }

  int32_t poolIndex = -1;
  uint8_t* fileImage = nullptr;
  uint32_t fileSize = 0;
  uint32_t readPos = 0;
  uint32_t dataStart = 0;
  int32_t decodedBytes = 0;
  std::atomic<int32_t> state{0};  // 0 stopped, 1 playing, 2 paused
  OggCallback callback = nullptr;
  intptr_t callbackUser = 0;
  DSStream* sink = nullptr;
  uint32_t sinkOpen = 0;
  uint32_t writeAt = 0;  // bytes waiting in decodeBuffer (bufferedBytes)
  int32_t chunkBytes = 0x10000;
  int32_t samplePos = 0;
  int32_t loopByteOffset = -1, pendingLoopStart = -1;
  // 1 once the decode thread has given up or ended (for waiters).
  std::atomic<int> ended{1};
  std::vector<uint8_t> decodeBuffer;
  int32_t loopStartSample = -1, loopEndSample = -1;
  OggVorbis_File vf{};
  bool vfOpen = false;

 private:
  int64_t Length();
  void ThreadMain();
  // Handles one message; the thread then acknowledges it.
  void Handle(const SyncMsg& m);
  // Handles the waiting messages, and every message while paused.
  void HandleWaiting();
  void ApplyLoopStart(int32_t v);
  void ApplyLoopEnd(int32_t v);
  // Hands n bytes of the buffer to the sink (retrying after messages);
  // false when the sink refused them or the stream was stopped.
  bool Hand(uint32_t n);
  static void WakeWriter(void* self);

  std::thread thread_;
  int64_t previous_ = 0;
  bool seeked_ = false;   // a seek was handled while a chunk waited  // stream frame before the last read (the loop start after a loop seek)
  SyncMsgQueue messages_{true};
  std::mutex tellLock_;  // vf between the thread and Tell
};

// Wave format record of a decoded stream: PCM for up to 2 channels, the
// extensible form with the channel count's speaker mask above.
void OGGwaveFormat(int channels, int rate, uint8_t out[40]);
// The speaker mask of 3 to 8 channels (0 for 1 and 2).
uint32_t OGGspeakerMask(int channels);
// Moves the samples of `frames` frames from Vorbis channel order into the
// order of the channel count's speaker mask (in place).
void OGGreorder(int16_t* samples, int channels, uint32_t frames);

void OGGpoolInit();
OggDecoder* OGGcreate();
void OGGdestroy(OggDecoder* decoder);
void OGGdestroyAll();
