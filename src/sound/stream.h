// Stream sinks: one channel's buffer as a ring of 8 equal segments that a
// producer (a decoder's thread) fills one chunk at a time. A semaphore
// counts the free segments; the mixer notifies the end of each segment and
// the sink's thread frees it; when every segment is free the buffer stops.
#pragma once
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

#include "common/sync.h"

constexpr int DSS_SEGMENTS = 8;

struct DSStreamFormat {
  uint32_t channels, bits, rate, segmentBytes;
};

class DSStreamBase {
 public:
  virtual ~DSStreamBase() = default;
  virtual int Open(int reserved, const DSStreamFormat& format) = 0;
  virtual int Close() = 0;
  // 1 once queued; 0 when interrupted (call again), -1 when cancelled or
  // the sink is closed.
  virtual int Write(const void* data, uint32_t bytes, int32_t position, int32_t loopOffset, int32_t loopStart) = 0;
  virtual int Stop() = 0;
  virtual int Pause() = 0;
  virtual int Resume() = 0;
  virtual int SetVolume(int left, int right) = 0;
  virtual int SegmentCount() = 0;
  virtual int32_t BytesToFrames(uint32_t n) = 0;
  virtual int SetWrapLength(int32_t frames) = 0;
  virtual int SetRunLoop(int32_t start, int32_t end) = 0;
  virtual int SetThreadLoop(int32_t start, int32_t end) = 0;
};

class DSStream final : public DSStreamBase {
 public:
  DSStream();
  ~DSStream() override;
  int Open(int reserved, const DSStreamFormat& format) override;
  int Close() override;
  int Write(const void* data, uint32_t bytes, int32_t position, int32_t loopOffset, int32_t loopStart) override;
  int Stop() override;
  int Pause() override { return 0; }
  int Resume() override { return 0; }
  int SetVolume(int left, int right) override;
  int SegmentCount() override { return DSS_SEGMENTS; }
  int32_t BytesToFrames(uint32_t n) override;
  int SetWrapLength(int32_t frames) override;
  int SetRunLoop(int32_t start, int32_t end) override;
  int SetThreadLoop(int32_t start, int32_t end) override;

  // Ends a Write that waits for a free segment (it returns -1), now and
  // until the next Open.
  void CancelWrites();
  // Makes a waiting Write return 0 so its thread can handle a message.
  void InterruptWrite();
  // Waits until the buffer plays or `ended` says the producer has given up.
  void WaitPlaying(const std::atomic<int>& ended);
  void WakeWaiters();
  bool IsPlaying();

  int32_t channel = -1;

 private:
  static void OnSegmentEnd(void* ctx);
  void NotifyThread();

  SyncSemaphore semaphore_{DSS_SEGMENTS, DSS_SEGMENTS, true};
  std::unique_ptr<SyncEvent> event_;
  std::atomic<int> pending_{0};  // segment ends not yet handled
  std::atomic<int> stopRequest_{0};
  std::thread thread_;
  int32_t openState_ = -1;
  std::atomic<int32_t> volumeLeft_{0}, volumeRight_{0};
  uint32_t bufferBytes_ = 0;
  std::mutex m_;  // writeOffset_ and playing_ between the producer and the sink's thread
  std::condition_variable playingCv_;
  uint32_t writeOffset_ = 0;
  bool playing_ = false;
};
